/*
 * Runs one command-line call from registration to exit code. The loop in run() asks for the next
 * event with the nearest timer as its limit, gives each event to handle(), and looks at signals
 * and timers when none came. A successful registration leads handle() on to startCallPhase(), and
 * call states go to callState(), which arms the timers once the call connects. The loop ends when
 * result_ is no longer negative; settle() may then swap a timeout for a more exact reason.
 */
#include "session.h"

#include <algorithm>
#include <iostream>

#include "event_json.h"
#include "exit_code.h"

namespace vesk::iaxcall {

namespace {

// Keeps fractions: 2.5 becomes two and a half seconds in the clock's own ticks, not 2.
Clock::duration seconds(double s)
{
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
}

} // namespace

Session::Session(Options options) : o_(std::move(options)) {}

int Session::run()
{
    // One deadline covers registration and call setup together. With a timeout of 30, a
    // registration that takes 10 s leaves the call 20 s to connect.
    deadline_ = Clock::now() + seconds(o_.timeout);
    if (o_.registerFirst) {
        registrationId_ = iaxc_register(o_.user.c_str(), o_.password.c_str(), o_.server.c_str());
        if (registrationId_ < 0)
            return Usage;
    } else {
        startCallPhase();
    }
    while (result_ < 0) {
        // A timer at time_point::max() is not armed and so never wins the minimum while another
        // one is set.
        const auto until = std::min({deadline_, hangupAt_, transferAt_, holdAt_, resumeAt_});
        if (const auto event = nextEvent(until)) {
            // Waiting events go before due timers, so an answer already in the queue counts even
            // if the deadline has just passed.
            handle(*event);
            continue;
        }
        if (const int signal = takeEndSignal()) {
            // The call is hung up and the registration released on the way out.
            std::cout << nlohmann::json{{"event", "signal"}, {"signal", signal}}.dump() << std::endl;
            result_ = Ok;
            break;
        }
        // One timer fires per pass, in this order; another that is due gets its turn in a later
        // pass. Each is disarmed as it fires, or it would fire again on every pass.
        if (Clock::now() >= transferAt_) {
            transferAt_ = Clock::time_point::max();
            iaxc_blind_transfer_call(call_, o_.transferTo.c_str());
        } else if (Clock::now() >= holdAt_) {
            holdAt_ = Clock::time_point::max();
            resumeAt_ = Clock::now() + seconds(o_.holdFor);
            iaxc_quelch(call_, 0);
            std::cout << nlohmann::json{{"event", "hold"}, {"call", call_}}.dump() << std::endl;
        } else if (Clock::now() >= resumeAt_) {
            resumeAt_ = Clock::time_point::max();
            iaxc_unquelch(call_);
            std::cout << nlohmann::json{{"event", "resume"}, {"call", call_}}.dump() << std::endl;
        } else if (Clock::now() >= hangupAt_) {
            // result_ stays unset here: the loop runs on until the library reports the call
            // inactive, and callState() then picks the exit code.
            hangupAt_ = Clock::time_point::max();
            iaxc_dump_call_number(call_);
        } else if (Clock::now() >= deadline_) {
            timedOut();
        }
    }
    settle();
    return result_;
}

void Session::print(const iaxc_event &event) const
{
    if (event.type == IAXC_EVENT_LEVELS && !o_.levels)
        return;
    std::cout << eventToJson(event).dump() << std::endl;
}

void Session::startCallPhase()
{
    if (!o_.dial.empty()) {
        std::string target = o_.dial;
        // With a server and a user the target is user:password@server/600 for the number 600,
        // without a user server/600, and without a server the dial string as given.
        if (!o_.server.empty())
            target = (o_.user.empty() ? "" : o_.user + ":" + o_.password + "@") + o_.server + "/" + o_.dial;
        call_ = iaxc_call(target.c_str());
        if (call_ < 0)
            result_ = Usage;
    } else if (!o_.answer) {
        // With nothing to dial or answer, registering was the whole job. When answering, result_
        // stays unset and the loop waits for a ringing call.
        result_ = Ok;
    }
}

void Session::timedOut()
{
    // Registration is tested first, because until it succeeds no call has been started and the
    // later cases would name the wrong outcome.
    if (o_.registerFirst && !registered_) {
        result_ = RegistrationTimeout;
    } else if (!o_.dial.empty() && !connected_) {
        iaxc_dump_call_number(call_);
        result_ = NotAnswered;
    } else if (o_.answer && call_ < 0) {
        result_ = NoIncomingCall;
    } else if (!connected_) {
        // Reached in answer mode when a call was taken but never completed.
        result_ = NotAnswered;
    } else {
        deadline_ = Clock::time_point::max();
    }
}

// A registration or call the library would not send is followed at once by
// a status text that says why; it turns a timeout or an unanswered call
// into the reason.
void Session::settle()
{
    if (result_ != RegistrationTimeout && result_ != NotAnswered)
        return;
    // The 200 ms are a limit for the whole wait, not for each event, so a stream of other events
    // cannot prolong it.
    const auto until = Clock::now() + std::chrono::milliseconds(200);
    while (reason_.empty()) {
        const auto event = nextEvent(until);
        if (!event)
            break;
        handle(*event);
    }
    if (reason_.rfind("no server at", 0) == 0)
        result_ = NoServer;
    else if (reason_.rfind("cannot find the server", 0) == 0)
        result_ = UnknownServer;
}

void Session::handle(const iaxc_event &event)
{
    print(event);
    // Only replies up to the first acknowledgement count; a later one must not start the call
    // phase a second time.
    if (event.type == IAXC_EVENT_REGISTRATION && event.ev.reg.id == registrationId_ && !registered_ &&
        event.ev.reg.reply != IAXC_REGISTRATION_REPLY_RELEASED) {
        if (event.ev.reg.reply == IAXC_REGISTRATION_REPLY_ACK) {
            registered_ = true;
            startCallPhase();
        } else {
            result_ = event.ev.reg.reply == IAXC_REGISTRATION_REPLY_REJ ? RegistrationRejected
                                                                        : RegistrationTimeout;
        }
    } else if (event.type == IAXC_EVENT_TEXT && event.ev.text.type == IAXC_TEXT_TYPE_STATUS &&
               event.ev.text.callNo == call_ && std::string(event.ev.text.message) == "transfer refused") {
        // The call is still ours; a script asked to hand it on, so it ends here.
        transferRefused_ = true;
        iaxc_dump_call_number(call_);
    } else if (event.type == IAXC_EVENT_TEXT && event.ev.text.type == IAXC_TEXT_TYPE_STATUS &&
               (event.ev.text.callNo < 0 || event.ev.text.callNo == call_)) {
        // A negative call number marks text that belongs to no call. The latest text wins, and
        // "transfer refused" never gets here because the branch above takes it.
        reason_ = event.ev.text.message;
    } else if (event.type == IAXC_EVENT_TEXT && event.ev.text.type == IAXC_TEXT_TYPE_NOTICE) {
        const std::string message = event.ev.text.message;
        // Both flags stay set once seen, since the notice only explains an outcome that
        // callState() settles when the state change arrives.
        rejected_ = rejected_ || message.rfind("rejected", 0) == 0;
        busy_ = busy_ || message.find("cause 17") != std::string::npos;
    } else if (event.type == IAXC_EVENT_STATE) {
        callState(event.ev.call.callNo, event.ev.call.state);
    }
}

void Session::callState(int callNo, int state)
{
    const bool active = state & IAXC_CALL_STATE_ACTIVE;
    // Takes the first incoming call only: once call_ is set, a second ringing call fails this test
    // and is ignored below.
    if (active && o_.answer && call_ < 0 && (state & IAXC_CALL_STATE_RINGING) &&
        !(state & IAXC_CALL_STATE_OUTGOING)) {
        call_ = callNo;
        iaxc_answer_call(callNo);
        return;
    }
    if (callNo != call_)
        return;
    busy_ = busy_ || (state & IAXC_CALL_STATE_BUSY);
    // A PBX that answers BUSY or CONGESTION keeps the channel until a
    // timeout of its own; the outcome is known now, so hang up now.
    if (active && busy_ && !connected_) {
        iaxc_dump_call_number(callNo);
        result_ = CallBusy;
        return;
    }
    // The connected_ test lets this run once, so a repeated COMPLETE state neither sends the
    // digits again nor restarts the timers.
    if (active && (state & IAXC_CALL_STATE_COMPLETE) && !connected_) {
        connected_ = true;
        deadline_ = Clock::time_point::max();
        for (const char digit : o_.dtmf)
            iaxc_send_dtmf(digit);
        if (o_.hangupAfter >= 0)
            hangupAt_ = Clock::now() + seconds(o_.hangupAfter);
        if (!o_.transferTo.empty())
            transferAt_ = Clock::now() + seconds(o_.transferAfter);
        if (o_.holdAfter)
            holdAt_ = Clock::now() + seconds(*o_.holdAfter);
    }
    // The order matters: a refused transfer outranks a connected call, and busy outranks rejected,
    // so a "rejected" notice with cause 17 ends as CallBusy.
    if (!active)
        result_ = transferRefused_ ? TransferRefused
                  : connected_     ? Ok
                  : busy_          ? CallBusy
                  : rejected_      ? CallRejected
                                   : NotAnswered;
}

} // namespace vesk::iaxcall
