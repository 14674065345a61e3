/*
 * Sends notification requests over the session bus and turns the service's D-Bus signals into Qt
 * signals. show() returns before the service has answered; the id arrives later through the
 * callback, and that id is what close() and the two signals use. Ids are passed on without
 * checking that they came from show(), so listeners must match them against the ones they hold.
 */
#include "desktopnotifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");

}  // namespace

DesktopNotifications::DesktopNotifications(QObject *parent) : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // The string-based SLOT form is looked up at run time, so the slot names and argument types
    // must stay in step with the declarations in the header; a mismatch still compiles.
    bus.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                SLOT(onActionInvoked(uint, QString)));
    bus.connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
                SLOT(onNotificationClosed(uint, uint)));
}

void DesktopNotifications::show(const Notice &notice, std::function<void(uint id)> shown)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QVariantMap hints;
    // The service expects the urgency as a single byte, hence uchar: 2 is critical, 1 is normal.
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(notice.urgent ? 2 : 1));
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("com.vesk_software.VeskPhone"));
    hints.insert(QStringLiteral("category"), QStringLiteral("call.incoming"));
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    // Order and types must match the Notify signature. The uint 0 asks for a new notification
    // instead of replacing one, and the int 0 at the end asks that it not expire by itself.
    message << QStringLiteral("VeskPhone") << uint(0) << QStringLiteral("veskphone") << notice.summary
            << notice.body.toHtmlEscaped() << notice.actions << hints << int(0);
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), this);
    // The watcher is released with deleteLater() because it is still emitting the signal that runs
    // this lambda. Being a child of this object, it also goes away if the object is destroyed
    // before the reply.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [shown = std::move(shown)](QDBusPendingCallWatcher *w) {
        const QDBusPendingReply<uint> reply = *w;
        w->deleteLater();
        if (reply.isValid())
            shown(reply.value());
    });
}

void DesktopNotifications::close(uint id)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("CloseNotification"));
    message << id;
    bus.asyncCall(message);
}

void DesktopNotifications::onActionInvoked(uint id, const QString &actionKey)
{
    emit actionInvoked(id, actionKey);
}

void DesktopNotifications::onNotificationClosed(uint id, uint /*reason*/)
{
    emit closed(id);
}
