#include "iaxwrapper.h"

#include "prefs.h"

#include <QDateTime>
#include <QMutexLocker>

#include <algorithm>

void IaxWrapper::dial(QString accountId, QString contactName, QString contactNumber)
{
    const CallRecord record = createCallRecord(accountId, contactName, contactNumber, true);
    const int index = accountIndexForId(record.accountId());
    const Account *account = m_prefs->account(index);
    if (!m_registered || !account)
        return;

    const QString dialString = account->username() + QLatin1Char(':') + account->password()
                               + QLatin1Char('@') + account->server() + QLatin1Char('/')
                               + contactNumber;
    configureCall(index);
    placeCall(record, account->server().isEmpty() ? contactNumber : dialString);
}

void IaxWrapper::dialDirect(QString accountId, QString peer, QString contactNumber)
{
    const CallRecord record = createCallRecord(accountId, QString(), contactNumber, true);
    const int index = accountIndexForId(record.accountId());
    if (!m_registered || !m_prefs->account(index) || peer.isEmpty())
        return;
    // The account lends its codec and caller id, never its credentials.
    configureCall(index);
    placeCall(record, peer + QLatin1Char('/') + contactNumber);
}

void IaxWrapper::placeCall(const CallRecord &record, const QString &target)
{
    // A second call on a free line puts the talking one on hold first, as a
    // desk phone does (a consultation before a transfer, too).
    if (callInProgress() && liveCalls() < m_prefs->maxCalls())
        holdOtherCalls(-1);
    // A refused call has no number of its own; storing the record under the
    // selected call would overwrite the record of a call already in progress.
    if (iaxc_call(target.toLatin1().constData()) < 0) {
        emit signalDialRefused(record.callerIdNumber());
        return;
    }

    const int callNo = iaxc_selected_call();
    m_calls[callNo] = record;
    emit signalCalling(callNo, QStringLiteral("Calling..."));
    nameFromDirectory(callNo);
}

void IaxWrapper::answer_call(int callNo)
{
    cancelScheduledAnswer(callNo);
    holdOtherCalls(callNo);
    iaxc_answer_call(callNo);
    emit signalAnsweredCall(callNo);
}

void IaxWrapper::hold_call(int callNo)
{
    leaveConference();
    iaxc_quelch(callNo, 0);
    m_calls[callNo].setProperty(QStringLiteral("isHold"), QStringLiteral("true"));
    emit signalHoldCall(callNo);
}

// The resumed call is the one the microphone and the speaker serve; any
// other talking call waits on hold meanwhile.
void IaxWrapper::resume_call(int callNo)
{
    holdOtherCalls(callNo);
    iaxc_select_call(callNo);
    iaxc_unquelch(callNo);
    m_calls[callNo].setProperty(QStringLiteral("isHold"), QStringLiteral("false"));
    emit signalResumedCall(callNo);
}

void IaxWrapper::interrupt_call()
{
    iaxc_dump_call();
    iaxc_millisleep(1000);
}

void IaxWrapper::reject_call(int callNo)
{
    iaxc_reject_call_number(callNo);
}

void IaxWrapper::select_call(int callNumber)
{
    iaxc_select_call(callNumber);
}

void IaxWrapper::transfer_call(int callNo, QString number)
{
    iaxc_blind_transfer_call(callNo, number.toLatin1().constData());
}

void IaxWrapper::send_dtmf(char digit)
{
    if (m_registered)
        iaxc_send_dtmf(digit);
}

bool IaxWrapper::selectedCallActive()
{
    if (m_calls.isEmpty())
        return false;
    return m_calls[iaxc_selected_call()].active();
}

bool IaxWrapper::callInProgress() const
{
    return liveCalls() > 0;
}

int IaxWrapper::liveCalls() const
{
    return int(std::count_if(m_calls.cbegin(), m_calls.cend(), [](const CallRecord &record) { return record.live(); }));
}

void IaxWrapper::callDuration()
{
    QMutexLocker locker(&m_mutex);
    // A receiver may remove calls while it is told about them; the walk goes
    // over the table as it was when the tick began.
    const QMap<int, CallRecord> snapshot = m_calls;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (auto it = snapshot.cbegin(); it != snapshot.cend(); ++it) {
        const qint64 elapsed = now - it->callStartTime().toLongLong();
        const qint64 rest = elapsed % 3600;
        // An ended call's time stopped with it: reported on, it would count
        // up on the display over the time of the call that is connected.
        if (it->connected())
            emit callTime(it.key(), int(elapsed / 3600), int(rest / 60), int(rest % 60));
    }
}
