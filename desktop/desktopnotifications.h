#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// A client of the desktop's notification service
// (org.freedesktop.Notifications on the session bus). Every call is
// asynchronous, so a missing bus or service costs nothing but the message.
class DesktopNotifications : public QObject
{
    Q_OBJECT

public:
    explicit DesktopNotifications(QObject *parent = nullptr);

    struct Notice {
        QString summary;
        QString body;         // plain text; escaped here for servers that read markup
        QStringList actions;  // key, label, key, label, ...
        bool urgent = false;
    };

    // `shown` gets the notification's id once the service has shown it; it
    // is not called when no service answers.
    void show(const Notice &notice, std::function<void(uint id)> shown);
    void close(uint id);

signals:
    void actionInvoked(uint id, const QString &actionKey);
    void closed(uint id);

private slots:
    void onActionInvoked(uint id, const QString &actionKey);
    void onNotificationClosed(uint id, uint reason);
};
