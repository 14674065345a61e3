#include "iaxwrapper.h"
#include "iaxwrapperevent.h"

#include "prefs.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>

#include <cstring>

namespace {

QString now()
{
    return QString::number(QDateTime::currentSecsSinceEpoch());
}

// The library promises terminated strings; a full buffer is cut rather than
// read past its end.
void terminate(char (&text)[IAXC_EVENT_BUFSIZ])
{
    text[IAXC_EVENT_BUFSIZ - 1] = '\0';
}

} // namespace

int iax_event_callback(iaxc_event e)
{
    QCoreApplication::postEvent(iaxWrapperInstance.load(), new IaxWrapperEvent(e));
    return 1;
}

bool IaxWrapper::event(QEvent *event)
{
    if (event->type() == QEvent::User) {
        dispatchEvent(static_cast<IaxWrapperEvent *>(event)->iaxEvent());
        return true;
    }
    // Qt's own events (queued slot calls, deferred deletion) still need
    // QObject; other custom events are not the engine's.
    if (event->type() < QEvent::User)
        return QObject::event(event);
    return false;
}

void IaxWrapper::handleEvent(IaxWrapperEvent *event)
{
    dispatchEvent(event->iaxEvent());
}

void IaxWrapper::dispatchEvent(iaxc_event e)
{
    switch (e.type) {
    case IAXC_EVENT_TEXT:
        terminate(e.ev.text.message);
        event_text(e.ev.text.type, e.ev.text.message);
        break;
    case IAXC_EVENT_LEVELS:
        event_levels(e.ev.levels.input, e.ev.levels.output);
        break;
    case IAXC_EVENT_STATE:
        terminate(e.ev.call.remote);
        terminate(e.ev.call.remote_name);
        event_state(e.ev.call.callNo, e.ev.call.state, e.ev.call.format, e.ev.call.remote, e.ev.call.remote_name,
                    e.ev.call.registration_id, e.ev.call.auto_answer != 0);
        break;
    case IAXC_EVENT_REGISTRATION:
        event_registration(e.ev.reg.id, e.ev.reg.reply, e.ev.reg.msgcount);
        break;
    case IAXC_EVENT_RECORDING:
        terminate(e.ev.text.message);
        event_recording(e.ev.text.callNo, e.ev.text.type, e.ev.text.message);
        break;
    case IAXC_EVENT_NETSTAT:
        event_netstats(e.ev.netstats);
        break;
    default:
        break;
    }
}

void IaxWrapper::event_text(int type, const char *message)
{
    if (type == IAXC_TEXT_TYPE_STATUS)
        emit signalTextMessage(QString::fromLatin1(message));
}

void IaxWrapper::event_levels(float input, float output)
{
    emit signalLevels(int(-input), int(-output), 0);
}

// The register keeps each call's average estimate and the loss it ended
// with; a connection that stays poor is said once in the status line.
void IaxWrapper::event_netstats(const iaxc_ev_netstats &stats)
{
    const CallQuality quality = CallQuality::fromEvent(stats);
    const auto record = m_calls.find(quality.callNo);
    if (record == m_calls.end() || !record->live())
        return;
    QualityTally &tally = m_quality[quality.callNo];
    tally.sum += quality.estimate;
    ++tally.count;
    record->setAverageEstimate(tally.sum / tally.count);
    record->setLossPercent(quality.inbound.losspct);
    const bool sayPoor = !quality.final && tally.poor.note(quality.poor(), QDateTime::currentMSecsSinceEpoch());
    if (quality.final)
        m_quality.remove(quality.callNo);
    emit signalQuality(quality.callNo, quality);
    if (sayPoor)
        emit signalTextMessage(tr("poor connection"));
}

// Every acceptance, the refreshes included, carries the mailbox's count:
// old messages in the high byte, new ones in the low byte.
void IaxWrapper::event_registration(int id, int reply, int msgcount)
{
    if (reply == IAXC_REGISTRATION_REPLY_RELEASED) {
        registrationReleased(id);
        return;
    }
    Account *account = findAccountByRegistrationId(id);
    if (!account)
        return;
    switch (reply) {
    case IAXC_REGISTRATION_REPLY_ACK:
        account->setMessageCounts(msgcount & 0xFF, (msgcount >> 8) & 0xFF);
        account->setRegistrationState(2);
        break;
    case IAXC_REGISTRATION_REPLY_REJ:
        account->setRegistrationState(3);
        break;
    case IAXC_REGISTRATION_REPLY_TIMEOUT:
        account->setRegistrationState(4);
        break;
    default:
        break;
    }
}

void IaxWrapper::event_state(int callNo, int state, iaxc_format format, const char *remote, const char *remoteName,
                             int registrationId, bool autoAnswer)
{
    if (!(state & IAXC_CALL_STATE_ACTIVE)) {
        enterCallInactive(callNo);
    } else {
        const bool outgoing = state & IAXC_CALL_STATE_OUTGOING;
        const bool ringing = state & IAXC_CALL_STATE_RINGING;
        if (outgoing && ringing) {
            CallRecord &record = m_calls[callNo];
            record.setOutgoing(true);
            record.setIncoming(false);
            record.setActive(true);
            emit signalOutgoingRinging(callNo);
        } else if (ringing) {
            enterIncomingRinging(callNo, remote, remoteName, registrationId, autoAnswer);
        }
        if (state & IAXC_CALL_STATE_COMPLETE)
            enterCallComplete(callNo);
        if ((state & IAXC_CALL_STATE_ENCRYPTED) && !m_calls[callNo].encrypted()) {
            m_calls[callNo].setEncrypted(true);
            emit signalEncrypted(callNo);
        }
        noteCodec(callNo, format);
    }
    if (state & IAXC_CALL_STATE_BUSY)
        emit signalBusy(callNo);
    if (state & IAXC_CALL_STATE_TRANSFER)
        emit signalTransfer(callNo);
}

// The register keeps the codec the call ran with; a wideband one shows the HD mark.
void IaxWrapper::noteCodec(int callNo, iaxc_format format)
{
    const QString codec = codecName(format);
    if (codec.isEmpty() || codec == m_calls[callNo].codec())
        return;
    const bool wasWideband = isWideband(m_calls[callNo].codec());
    m_calls[callNo].setCodec(codec);
    if (isWideband(codec) && !wasWideband)
        emit signalWideband(callNo);
}

// Only a call that was set up reaches the call register, and only once: the
// end of a call number nobody dialled or answered is no call at all.
void IaxWrapper::enterCallInactive(int callNo)
{
    m_quality.remove(callNo);
    cancelScheduledAnswer(callNo);
    const auto it = m_calls.find(callNo);
    bool wasAnswered = false;
    if (it != m_calls.end()) {
        if (it->live()) {
            wasAnswered = it->answered();
            if (it->answered())
                it->setCallEndTime(now());
            it->save();
            it->setLive(false);
        }
        it->setActive(false);
    }
    // The table keeps every call number it has seen, so its size says nothing
    // about calls still up; the tick would otherwise wake an idle phone forever.
    if (connectedCalls().isEmpty())
        m_callDurationTimer->stop();
    afterCallEnded(callNo, wasAnswered);
    emit signalInactive(callNo);
    if (wasAnswered)
        ringCallLeftWaiting();
}

// A call belongs to the account registered with the server it came from; one
// from elsewhere (a peer calling directly) to the account the window works with.
void IaxWrapper::enterIncomingRinging(int callNo, const char *remote, const char *remoteName, int registrationId,
                                      bool autoAnswer)
{
    const Account *account = findAccountByRegistrationId(registrationId);
    CallRecord &record = m_calls[callNo];
    record = createCallRecord(account ? account->id() : m_prefs->defaultAccountId(), QString::fromLatin1(remoteName),
                              QString::fromLatin1(remote), false);
    if (m_prefs->doNotDisturb()) {
        record.setProperty(QStringLiteral("refusedBusy"), QStringLiteral("true"));
        reject_busy(callNo);
        emit signalRefusedBusy(callNo);
        return;
    }
    configureCall(accountIndexForId(record.accountId()));
    nameFromDirectory(callNo);
    if (answerByItself(callNo, account, autoAnswer))
        return;
    if (!connectedCalls().isEmpty()) {
        // The library repeats a ringing state when the selection moves.
        if (!m_callWaitingTimer->isActive())
            playCallWaitingTone();
        emit signalCallWaiting(callNo);
        return;
    }
    emit signalIncomingRinging(callNo);
}

// The library repeats a connected call's state whenever the selection moves
// (an answer, a swap, the end of the other call). For a call on hold that is
// no news: announced, it would show as talking while the server still holds
// it quelched.
void IaxWrapper::enterCallComplete(int callNo)
{
    CallRecord &record = m_calls[callNo];
    if (record.answered() && onHold(callNo))
        return;
    if (!record.answered())
        record.setCallStartTime(now());
    if (!m_callDurationTimer->isActive())
        m_callDurationTimer->start(1000);
    record.setAnswered(true);
    record.setActive(true);
    emit signalComplete(callNo);
}
