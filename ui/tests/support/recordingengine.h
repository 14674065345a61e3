#pragma once

#include "iaxwrapper.h"

#include <QStringList>

// The real engine over the library stand-in (whose selected call is -1),
// with every request the window makes written down. Hold, resume and answer
// still run, so the window sees their signals; the rest only records.
class RecordingEngine : public IaxWrapper
{
    Q_OBJECT

public:
    QStringList requests;
    // init_iax_client's answer; a failure also reports the fatal error, as
    // the engine does.
    bool initSucceeds = true;

    void dial(QString accountId, QString contactName, QString contactNumber) override
    {
        requests << QStringLiteral("dial %1|%2|%3").arg(accountId, contactName, contactNumber);
    }
    void answer_call(int callNo) override
    {
        requests << QStringLiteral("answer %1").arg(callNo);
        IaxWrapper::answer_call(callNo);
    }
    void hold_call(int callNo) override
    {
        requests << QStringLiteral("hold %1").arg(callNo);
        IaxWrapper::hold_call(callNo);
    }
    void resume_call(int callNo) override
    {
        requests << QStringLiteral("resume %1").arg(callNo);
        IaxWrapper::resume_call(callNo);
    }
    void interrupt_call() override { requests << QStringLiteral("interrupt"); }
    void reject_call(int callNo) override { requests << QStringLiteral("reject %1").arg(callNo); }
    void send_dtmf(char digit) override { requests << QStringLiteral("dtmf %1").arg(QLatin1Char(digit)); }
    void startRing() override { requests << QStringLiteral("startRing"); }
    void stopRing() override { requests << QStringLiteral("stopRing"); }
    void playUserTone(int F1, int F2, int Dur, int Len, int Repeat) override
    {
        requests << QStringLiteral("tone %1 %2 %3 %4 %5").arg(F1).arg(F2).arg(Dur).arg(Len).arg(Repeat);
    }
    bool init_iax_client() override
    {
        requests << QStringLiteral("init");
        if (!initSucceeds)
            emit fatalError(QStringLiteral("cannot initialize iaxclient!\n"));
        return initSucceeds;
    }
    void registerWithServer() override { requests << QStringLiteral("register"); }
    void unregisterFromServer() override { requests << QStringLiteral("unregister"); }

    // The requests since the last look, and a fresh start.
    QStringList takeRequests() { return std::exchange(requests, {}); }
};
