#pragma once

#include <QMap>
#include <QObject>

class DesktopNotifications;
class IaxWrapper;
class QWidget;

// Makes an incoming call reach a user who is not looking at the handset:
// when the window is minimised, hidden or not active, a ringing call raises
// it (the stored "raiseWindow" preference) and shows a desktop notification
// with the caller and Answer / Decline, which goes away when the call is
// answered, declined or ends.
class IncomingCallNotifier : public QObject
{
    Q_OBJECT

public:
    IncomingCallNotifier(IaxWrapper *engine, QWidget *window, DesktopNotifications *notifications);

private:
    void ringing(int callNo);
    void settled(int callNo);
    void actionInvoked(uint id, const QString &actionKey);

    IaxWrapper *m_engine;
    QWidget *m_window;
    DesktopNotifications *m_notifications;
    QMap<int, uint> m_shown;  // call number -> notification id
    QList<int> m_ringing;     // calls whose notification is on its way or shown
};
