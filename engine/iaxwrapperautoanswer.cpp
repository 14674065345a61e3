// Calls that answer themselves: intercom and paging calls the account's
// server marks for it, and every call after a set time of ringing.
#include "iaxwrapper.h"

#include "account.h"

#include <QTimer>

namespace {
// Two short 880 Hz beeps on the ring device say the line opens by itself.
constexpr int intercomHz = 880;
constexpr int intercomToneSamples = 1200;
constexpr int intercomSamples = 2000;
constexpr int intercomRepeat = 2;
// The answer follows once the beeps have played.
constexpr int intercomAnswerDelayMs = intercomSamples * intercomRepeat / 8 + 100;
}

// Only calls from the account's own server get here with an account: a
// stranger's call is never answered for the user.
bool IaxWrapper::answerByItself(int callNo, const Account *account, bool intercom)
{
    // The library repeats a ringing state when the selection moves: the
    // answer already planned stands.
    if (const auto planned = m_scheduledAnswers.constFind(callNo); planned != m_scheduledAnswers.cend())
        return planned->withoutRinging;
    if (!account || !connectedCalls().isEmpty())
        return false;
    if (intercom && account->intercomAnswer()) {
        playOnRingDevice(initTone(intercomHz, intercomHz, intercomToneSamples, intercomSamples, intercomRepeat));
        scheduleAnswer(callNo, intercomAnswerDelayMs, account->intercomMuted(), true);
        return true;
    }
    if (account->autoAnswerSeconds() > 0)
        scheduleAnswer(callNo, account->autoAnswerSeconds() * 1000, false, false);
    return false;
}

void IaxWrapper::scheduleAnswer(int callNo, int delayMs, bool muted, bool withoutRinging)
{
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, callNo, muted] { answerWhenDue(callNo, muted); });
    m_scheduledAnswers.insert(callNo, ScheduledAnswer{timer, withoutRinging});
    timer->start(delayMs);
}

void IaxWrapper::cancelScheduledAnswer(int callNo)
{
    const auto planned = m_scheduledAnswers.find(callNo);
    if (planned == m_scheduledAnswers.end())
        return;
    // Possibly the timer whose timeout runs now: it goes once that returns.
    planned->timer->stop();
    planned->timer->deleteLater();
    m_scheduledAnswers.erase(planned);
}

// The call may have been answered, declined or ended meanwhile, or another
// call connected: then the user has already decided.
void IaxWrapper::answerWhenDue(int callNo, bool muted)
{
    cancelScheduledAnswer(callNo);
    const auto it = m_calls.constFind(callNo);
    if (it == m_calls.cend() || !it->live() || !it->incoming() || it->answered() || !connectedCalls().isEmpty())
        return;
    // Muted before the answer opens the microphone, so not a sample leaks.
    if (muted)
        setMicrophoneMuted(true);
    answer_call(callNo);
}
