/*
 * Holds logind's delay inhibitor and turns its sleep announcements into signals. start()
 * subscribes and asks for the inhibitor; the answer comes later and is stored in m_inhibitor,
 * while m_asking marks a request under way. When goingToSleep is emitted, the receiver has to call
 * release() once it is done.
 */
#include "sleepinhibitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

const QString service = QStringLiteral("org.freedesktop.login1");
const QString path = QStringLiteral("/org/freedesktop/login1");
const QString manager = QStringLiteral("org.freedesktop.login1.Manager");

}  // namespace

SleepInhibitor::SleepInhibitor(QObject *parent) : QObject(parent) {}

void SleepInhibitor::start()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    // Subscribed before asking, so no announcement is lost while the request is under way.
    bus.connect(service, path, manager, QStringLiteral("PrepareForSleep"), this, SLOT(onPrepareForSleep(bool)));
    takeInhibitor();
}

void SleepInhibitor::takeInhibitor()
{
    // Keeps it to one request and one descriptor, also after a resume for which release() was
    // never called.
    if (m_asking || m_inhibitor.isValid())
        return;
    QDBusConnection bus = QDBusConnection::systemBus();
    // A delay inhibitor is a file descriptor: without passing one the bus cannot give it.
    if (!bus.isConnected() || !(bus.connectionCapabilities() & QDBusConnection::UnixFileDescriptorPassing))
        return;
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, manager, QStringLiteral("Inhibit"));
    message << QStringLiteral("sleep") << QStringLiteral("VeskPhone")
            << QStringLiteral("Ending calls and releasing registrations") << QStringLiteral("delay");
    m_asking = true;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *w;
        w->deleteLater();
        // Cleared before the reply is checked, so that after a failure the next resume can ask
        // again.
        m_asking = false;
        if (!reply.isValid() || !reply.value().isValid())
            return;
        m_inhibitor = reply.value();
        emit inhibiting();
    });
}

void SleepInhibitor::release()
{
    // The last copy of the descriptor closes it, and logind goes on.
    m_inhibitor = QDBusUnixFileDescriptor();
}

void SleepInhibitor::onPrepareForSleep(bool sleeping)
{
    if (sleeping) {
        emit goingToSleep();
        return;
    }
    // Only sends the request, so holding() may still be false when wokeUp is emitted; inhibiting
    // tells when the descriptor has come.
    takeInhibitor();
    emit wokeUp();
}
