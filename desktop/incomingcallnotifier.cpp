/*
 * Shows a desktop notification for a ringing call when the window is not in front, and carries the
 * button pressed there back to the engine. m_ringing holds announced calls that have not been
 * settled, and m_shown maps a call to its notification id once the service has reported one. The
 * two are separate because that id arrives later than the call, which may be over by then.
 */
#include "incomingcallnotifier.h"

#include "calllauncher.h"
#include "desktopnotifications.h"
#include "iaxwrapper.h"
#include "prefs.h"

#include <QWidget>

namespace {

// The caller's name and number come from the network.
constexpr qsizetype maxShownLength = 80;

}  // namespace

IncomingCallNotifier::IncomingCallNotifier(IaxWrapper *engine, QWidget *window, DesktopNotifications *notifications)
    : m_engine(engine), m_window(window), m_notifications(notifications)
{
    connect(engine, &IaxWrapper::signalIncomingRinging, this, &IncomingCallNotifier::ringing);
    connect(engine, &IaxWrapper::signalAnsweredCall, this, &IncomingCallNotifier::settled);
    connect(engine, &IaxWrapper::signalComplete, this, &IncomingCallNotifier::settled);
    connect(engine, &IaxWrapper::signalInactive, this, &IncomingCallNotifier::settled);
    connect(notifications, &DesktopNotifications::actionInvoked, this, &IncomingCallNotifier::actionInvoked);
    // The notification is gone, so its id is forgotten and settled() will not try to close it. An
    // id that is not ours gives -1, which matches no entry as call numbers are not negative.
    connect(notifications, &DesktopNotifications::closed, this, [this](uint id) {
        const int callNo = m_shown.key(id, -1);
        m_shown.remove(callNo);
    });
}

void IncomingCallNotifier::ringing(int callNo)
{
    // With the window active on screen, no notification is made and the call never enters
    // m_ringing.
    if (!m_window->isHidden() && !m_window->isMinimized() && m_window->isActiveWindow())
        return;
    if (m_engine->prefs()->raiseWindow())
        bringToFront(m_window);

    const CallRecord record = m_engine->calls().value(callNo);
    const QString name = record.callerIdName().left(maxShownLength);
    const QString number = record.callerIdNumber().left(maxShownLength);
    DesktopNotifications::Notice notice;
    notice.summary = tr("Incoming call");
    // With several accounts the user needs to know which one is called.
    const Prefs *prefs = m_engine->prefs();
    if (const Account *account = prefs->findAccount(record.accountId()); account && prefs->accounts().size() > 1)
        notice.summary = tr("Incoming call on %1")
                             .arg(prefs->accountLabel(*account).left(maxShownLength));
    // The name gets a line of its own only when it adds something: an empty name, or one equal to
    // the number, leaves just the number.
    notice.body = name.isEmpty() || name == number ? number : name + QLatin1Char('\n') + number;
    // Pairs of key and label. The keys are what actionInvoked() compares, so they stay
    // untranslated and must change together with it.
    notice.actions = {QStringLiteral("answer"), tr("Answer"), QStringLiteral("decline"),
                      tr("Decline"), QStringLiteral("default"), tr("Show")};
    notice.urgent = true;
    // Must be recorded before the reply comes in, since the callback closes the notification of
    // any call it does not find here.
    m_ringing << callNo;
    m_notifications->show(notice, [this, callNo](uint id) {
        // The call may have been answered or ended while the service was
        // still showing the notification.
        if (m_ringing.contains(callNo))
            m_shown.insert(callNo, id);
        else
            m_notifications->close(id);
    });
}

void IncomingCallNotifier::settled(int callNo)
{
    // Covers the case where the id has not arrived yet: the callback in ringing() then misses the
    // call and closes the notification itself. More than one signal may settle the same call; a
    // repeat finds nothing to do.
    m_ringing.removeAll(callNo);
    if (const auto shown = m_shown.constFind(callNo); shown != m_shown.constEnd()) {
        m_notifications->close(*shown);
        m_shown.erase(shown);
    }
}

void IncomingCallNotifier::actionInvoked(uint id, const QString &actionKey)
{
    // Looks the call up by its notification id. An id without an entry, from another program or
    // from a call already settled, is ignored.
    const int callNo = m_shown.key(id, -1);
    if (callNo < 0)
        return;
    if (actionKey == QLatin1String("answer"))
        m_engine->answer_call(callNo);
    else if (actionKey == QLatin1String("decline"))
        m_engine->reject_call(callNo);
    else
        bringToFront(m_window);
}
