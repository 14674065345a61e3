// One run of iaxcall against the started library: register, dial or answer,
// then follow the call through its events and timers to an exit code.
#pragma once

#include <string>

#include "event_queue.h"
#include "options.h"

namespace vesk::iaxcall {

class Session {
public:
    explicit Session(Options options);

    // Prints every event as it comes; ends with the outcome's exit code.
    [[nodiscard]] int run();

    [[nodiscard]] bool registered() const { return registered_; }
    // The library's status text on why nothing was sent, if it gave one.
    [[nodiscard]] const std::string &reason() const { return reason_; }
    [[nodiscard]] int registrationId() const { return registrationId_; }

private:
    void print(const iaxc_event &event) const;
    void startCallPhase();
    void timedOut();
    void settle();
    void handle(const iaxc_event &event);
    void callState(int callNo, int state);

    Options o_;
    Clock::time_point deadline_;
    Clock::time_point hangupAt_ = Clock::time_point::max();
    Clock::time_point transferAt_ = Clock::time_point::max();
    Clock::time_point holdAt_ = Clock::time_point::max();
    Clock::time_point resumeAt_ = Clock::time_point::max();
    bool transferRefused_ = false;
    int registrationId_ = -1;
    bool registered_ = false;
    int call_ = -1;
    bool connected_ = false;
    bool rejected_ = false;
    bool busy_ = false;
    int result_ = -1;
    std::string reason_;
};

} // namespace vesk::iaxcall
