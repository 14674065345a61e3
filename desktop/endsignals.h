#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (log-out, shutdown, Ctrl+C, a closed terminal)
// end the phone the way its Close button does instead of killing it
// mid-call. The handler only writes the signal's number into a pipe; the
// event loop reads it and emits `received`, where any Qt call is safe.
class EndSignals : public QObject
{
    Q_OBJECT

public:
    explicit EndSignals(QObject *parent = nullptr);
    ~EndSignals() override;

    // False when the pipe or a handler could not be set up; the signals then
    // keep their default action.
    bool installed() const { return m_notifier != nullptr; }

signals:
    void received(int signalNumber);

private:
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
};
