// The library's events, handed from its threads to iaxcall's main thread,
// and the signals that end iaxcall (SIGTERM, SIGINT, SIGHUP), which wake
// that thread too.
#pragma once

#include <chrono>
#include <optional>

#include "iaxc.h"

namespace vesk::iaxcall {

using Clock = std::chrono::steady_clock;

// The library's event callback: queues the event for nextEvent.
int queueEvent(iaxc_event event);

// Blocks the ending signals in every thread started from now on (call it
// before the library starts its threads) and takes them on a thread of
// its own. A signal ignored by whoever started iaxcall (nohup) stays ignored.
void watchEndSignals();

// The signal that asked iaxcall to end, once; 0 when none did.
[[nodiscard]] int takeEndSignal();

// An event, or none when the time is up or a signal asks to end.
[[nodiscard]] std::optional<iaxc_event> nextEvent(Clock::time_point until);

// The last quality events of calls ended on the way out (a signal, a
// timeout), printed; every other event still queued is dropped.
void printLastQuality();

} // namespace vesk::iaxcall
