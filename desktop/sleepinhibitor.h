#pragma once

#include <QDBusUnixFileDescriptor>
#include <QObject>

// The phone's say in the machine going to sleep, through logind
// (org.freedesktop.login1 on the system bus): a delay inhibitor held while
// the phone runs, so that before the machine sleeps the phone can end its
// calls and tell its servers it is leaving. `goingToSleep` asks for that;
// `release()` then lets the sleep go on. After the resume the inhibitor is
// taken again and `wokeUp` is emitted. Without a system bus or logind
// nothing is ever emitted. Every call to logind is asynchronous.
class SleepInhibitor : public QObject
{
    Q_OBJECT

public:
    explicit SleepInhibitor(QObject *parent = nullptr);

    // Subscribes to logind's announcements and takes the inhibitor.
    void start();
    bool holding() const { return m_inhibitor.isValid(); }

public slots:
    // The phone is ready: the sleep may go on.
    void release();

signals:
    void goingToSleep();
    void wokeUp();
    // The inhibitor is held (again): logind will wait for `release()`.
    void inhibiting();

private slots:
    void onPrepareForSleep(bool sleeping);

private:
    void takeInhibitor();

    QDBusUnixFileDescriptor m_inhibitor;
    bool m_asking = false;
};
