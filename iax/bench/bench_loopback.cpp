// Registration round trip and 50 simultaneous calls against iax-testserver on
// loopback, through the C interface. Prints figures; asserts nothing.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "iaxc.h"
#include "test_server_process.h"

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

// Guards events: record appends to the list from the library's callback while waitUntil searches
// it for main.
std::mutex mutex;
std::condition_variable changed;
// The whole history is kept and never cleared, so an event that arrives before main starts to wait
// for it is still found. For the same reason the predicates must tell old events from new ones, by
// registration id or call number.
std::vector<iaxc_event> events;

// Level events are turned away before the lock is taken, so they neither lengthen the list nor
// wake the waiter.
int record(iaxc_event e)
{
    if (e.type == IAXC_EVENT_LEVELS)
        return 1;
    std::lock_guard lock(mutex);
    events.push_back(e);
    changed.notify_all();
    return 1;
}

// The predicate runs with the mutex held, over all events so far, once before the first sleep and
// again after each wake-up. Returns its last answer, so false means the timeout passed without it
// coming true.
template <typename Predicate>
bool waitUntil(Predicate done, std::chrono::seconds timeout)
{
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, timeout, [&] { return done(events); });
}

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main()
{
    constexpr int Calls = 50;
    constexpr int Registrations = 20;
    vesk::testing::TestServerProcess server("user bob bobpw\n");
    if (!server.running()) {
        std::fprintf(stderr, "cannot start iax-testserver\n");
        return 1;
    }
    const std::string where = "127.0.0.1:" + std::to_string(server.port());
    iaxc_set_preferred_source_udp_port(-1);
    iaxc_set_event_callback(record);
    // The short circuit matters: the processing thread is started only once initialization has
    // succeeded.
    if (iaxc_initialize(AUDIO_INTERNAL_NULL, Calls) != 0 || iaxc_start_processing_thread() != 0)
        return 1;

    double total = 0;
    for (int i = 0; i < Registrations; ++i) {
        const auto start = Clock::now();
        const int id = iaxc_register("bob", "bobpw", where.c_str());
        // The id has to match because events of earlier rounds are still in the list. The first
        // registration event with this id ends the wait, whatever its reply.
        waitUntil(
            [id](const auto &all) {
                for (const auto &e : all)
                    if (e.type == IAXC_EVENT_REGISTRATION && e.ev.reg.id == id)
                        return true;
                return false;
            },
            10s);
        total += millisecondsSince(start);
        iaxc_unregister(id);
    }
    std::printf("registration round trip (token, challenge, MD5): %.2f ms average over %d\n", total / Registrations,
                Registrations);

    const std::string dial = "bob:bobpw@" + where + "/600";
    const auto setupStart = Clock::now();
    // The calls are placed back to back without waiting for one another, so the set-up time covers
    // all 50 in progress together.
    for (int i = 0; i < Calls; ++i)
        iaxc_call(dial.c_str());
    // Counts distinct calls, not events: a call that reports the same state three times enters the
    // set once. With ended true, bits is ignored and an event without the ACTIVE bit counts;
    // otherwise every bit in bits must be set.
    auto countStates = [](const auto &all, int bits, bool ended) {
        std::set<int> calls;
        for (const auto &e : all)
            if (e.type == IAXC_EVENT_STATE &&
                (ended ? !(e.ev.call.state & IAXC_CALL_STATE_ACTIVE) : (e.ev.call.state & bits) == bits))
                calls.insert(e.ev.call.callNo);
        return static_cast<int>(calls.size());
    };
    const bool allUp = waitUntil(
        [&](const auto &all) { return countStates(all, IAXC_CALL_STATE_COMPLETE, false) == Calls; }, 60s);
    const double setupMs = millisecondsSince(setupStart);
    std::this_thread::sleep_for(1s); // all 50 calls carry voice for a second
    const auto teardownStart = Clock::now();
    iaxc_dump_all_calls();
    const bool allDown = waitUntil([&](const auto &all) { return countStates(all, 0, true) == Calls; }, 60s);
    const double teardownMs = millisecondsSince(teardownStart);
    iaxc_statistics stats{};
    iaxc_get_statistics(&stats);
    // Every hang-up must reach the server: count what it reported.
    int serverHangups = 0;
    // Polls for at most 50 * 100 ms = 5 s. The count restarts at zero each round because every
    // round goes through lines() from its beginning.
    for (int i = 0; i < 50 && serverHangups < Calls; ++i) {
        std::this_thread::sleep_for(100ms);
        serverHangups = 0;
        for (const auto &line : server.lines())
            serverHangups += line.find("\"hangup\"") != std::string::npos;
    }
    std::printf("%d simultaneous calls: set up in %.1f ms (%s), torn down in %.1f ms (%s)\n", Calls, setupMs,
                allUp ? "all answered" : "SOME MISSING", teardownMs, allDown ? "all ended" : "SOME MISSING");
    std::printf("server received %d of %d hang-ups\n", serverHangups, Calls);
    std::printf("datagrams sent %lu, received %lu, retransmitted %lu, duplicates %lu, out of window %lu\n",
                stats.sent, stats.received, stats.retransmitted, stats.duplicates, stats.out_of_window);
    iaxc_stop_processing_thread();
    iaxc_shutdown();
    // The exit status is 0 only if all calls came up, all ended and the server reported exactly 50
    // hang-ups.
    return allUp && allDown && serverHangups == Calls ? 0 : 1;
}
