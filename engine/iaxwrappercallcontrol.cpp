// Call control of a desk phone: a second call waiting, hold and swap,
// conference, transfer, mute and do not disturb.
#include "iaxwrapper.h"

#include "dualtone.h"
#include "prefs.h"

#include <QTimer>

namespace {
// Two short beeps of 440 Hz into the call's audio, again every ten seconds
// while the call waits.
constexpr int waitingHz = 440;
constexpr int waitingToneSamples = 2400;
// At the 8 samples per millisecond PlayedSounds counts with, one pass of 4000 lasts 500 ms and the
// two passes one second.
constexpr int waitingSamples = 4000;
constexpr int waitingRepeat = 2;
constexpr int waitingIntervalMs = 10000;
constexpr int speakerDevice = 0;

const QString holdProperty = QStringLiteral("isHold");
}

QList<int> IaxWrapper::connectedCalls() const
{
    // m_calls is a QMap, so the numbers come out ascending; the result is a separate list, so
    // callers may change records while walking it.
    QList<int> connected;
    for (auto it = m_calls.cbegin(); it != m_calls.cend(); ++it)
        if (it->connected())
            connected.append(it.key());
    return connected;
}

bool IaxWrapper::onHold(int callNo) const
{
    return m_calls.value(callNo).property(holdProperty) == QLatin1String("true");
}

int IaxWrapper::talkingCall() const
{
    // In a conference neither call is held, and the lower number is returned.
    for (int callNo : connectedCalls())
        if (!onHold(callNo))
            return callNo;
    return -1;
}

int IaxWrapper::waitingCall() const
{
    // Without a connected call an incoming one simply rings, so nothing counts as waiting.
    if (connectedCalls().isEmpty())
        return -1;
    for (auto it = m_calls.cbegin(); it != m_calls.cend(); ++it)
        if (it->live() && it->incoming() && !it->answered())
            return it.key();
    return -1;
}

void IaxWrapper::leaveConference()
{
    if (!m_conference)
        return;
    iaxc_conference(-1, -1);
    m_conference = false;
    emit signalConference(false);
}

// A callNo of -1, as placeCall passes, matches no call, so every talking one is held.
void IaxWrapper::holdOtherCalls(int callNo)
{
    leaveConference();
    for (int other : connectedCalls())
        if (other != callNo && !onHold(other))
            hold_call(other);
}

void IaxWrapper::playCallWaitingTone()
{
    if (waitingCall() < 0) {
        m_callWaitingTimer->stop();
        return;
    }
    iaxc_sound *tone = initTone(waitingHz, waitingHz, waitingToneSamples, waitingSamples, waitingRepeat);
    // keep() takes ownership even when the library refuses the sound, so the tone must not be
    // deleted here.
    m_playedSounds.keep(tone, iaxc_play_sound(tone, speakerDevice));
    m_playedSounds.releaseFinished({m_userTone, m_ringSound});
    if (!m_callWaitingTimer->isActive())
        m_callWaitingTimer->start(waitingIntervalMs);
}

void IaxWrapper::afterCallEnded(int callNo, bool wasAnswered)
{
    // An unanswered caller who gives up must not unmute the talk in progress; the conference check
    // below uses wasAnswered likewise.
    if (wasAnswered && m_microphoneMuted)
        setMicrophoneMuted(false);
    // The call left over becomes the selected one, so the keys act on it
    // (after a conference, the library has already ended the conference).
    const QList<int> remaining = connectedCalls();
    if (iaxc_selected_call() == callNo && !remaining.isEmpty())
        iaxc_select_call(remaining.first());
    if (m_conference && wasAnswered) {
        m_conference = false;
        emit signalConference(false);
    }
    if (waitingCall() < 0)
        m_callWaitingTimer->stop();
}

void IaxWrapper::ringCallLeftWaiting()
{
    if (!connectedCalls().isEmpty())
        return;
    // waitingCall() cannot serve here: it returns -1 once no call is connected, which is just the
    // case handled.
    for (auto it = m_calls.cbegin(); it != m_calls.cend(); ++it) {
        if (it->live() && it->incoming() && !it->answered()) {
            iaxc_select_call(it.key());
            emit signalIncomingRinging(it.key());
            return;
        }
    }
}

void IaxWrapper::complete_transfer()
{
    // With call 0 held and call 1 talking to 204, call 1 is hung up and call 0 transferred to 204.
    // Without both calls nothing happens.
    const int consultation = talkingCall();
    int held = -1;
    for (int callNo : connectedCalls())
        if (onHold(callNo))
            held = callNo;
    if (consultation < 0 || held < 0)
        return;
    const QString target = m_calls.value(consultation).callerIdNumber();
    // The target's line must be free before the server brings the call to it.
    iaxc_dump_call_number(consultation);
    transfer_call(held, target);
}

void IaxWrapper::reject_busy(int callNo)
{
    iaxc_reject_call_busy(callNo);
}

void IaxWrapper::setMicrophoneMuted(bool muted)
{
    iaxc_set_microphone_muted(muted ? 1 : 0);
    // The library is told every time, the receivers only of a change.
    if (m_microphoneMuted == muted)
        return;
    m_microphoneMuted = muted;
    emit signalMuted(muted);
}

void IaxWrapper::swap_calls()
{
    // resume_call puts the talking call on hold itself; returning at once keeps a further held
    // call from taking over in turn.
    for (int callNo : connectedCalls()) {
        if (onHold(callNo)) {
            resume_call(callNo);
            return;
        }
    }
}

void IaxWrapper::join_calls()
{
    const QList<int> connected = connectedCalls();
    if (connected.size() != 2 || m_conference)
        return;
    for (int callNo : connected) {
        if (onHold(callNo)) {
            // resume_call would not do: its holdOtherCalls would put the other party on hold.
            iaxc_unquelch(callNo);
            m_calls[callNo].setProperty(holdProperty, QStringLiteral("false"));
        }
    }
    if (iaxc_conference(connected.at(0), connected.at(1)) < 0)
        return;
    m_conference = true;
    emit signalConference(true);
}
