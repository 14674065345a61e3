#include "event_queue.h"

#include <pthread.h>

#include <condition_variable>
#include <csignal>
#include <deque>
#include <iostream>
#include <mutex>
#include <thread>

#include "event_json.h"

namespace vesk::iaxcall {

namespace {

std::mutex queueMutex;
std::condition_variable queueReady;
std::deque<iaxc_event> queue;
int endSignal = 0; // guarded by queueMutex: a signal asked iaxcall to end

constexpr int endSignals[] = {SIGTERM, SIGINT, SIGHUP};

} // namespace

int queueEvent(iaxc_event event)
{
    {
        std::lock_guard lock(queueMutex);
        queue.push_back(event);
    }
    queueReady.notify_one();
    return 1;
}

// The library's threads inherit the signal mask, so one thread of our own
// takes the signals and can wake the event loop safely.
void watchEndSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : endSignals) {
        struct sigaction inherited = {};
        if (::sigaction(signal, nullptr, &inherited) != 0 || inherited.sa_handler != SIG_IGN)
            sigaddset(&set, signal);
    }
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread([set] {
        int signal = 0;
        if (::sigwait(&set, &signal) != 0)
            return;
        // Notified under the lock: once main sees the signal it may end and
        // destroy the condition variable, which must not be in use by then.
        std::lock_guard lock(queueMutex);
        endSignal = signal;
        queueReady.notify_one();
    }).detach();
}

int takeEndSignal()
{
    std::lock_guard lock(queueMutex);
    return std::exchange(endSignal, 0);
}

std::optional<iaxc_event> nextEvent(Clock::time_point until)
{
    std::unique_lock lock(queueMutex);
    if (!queueReady.wait_until(lock, until, [] { return !queue.empty() || endSignal != 0; }) || queue.empty())
        return std::nullopt;
    iaxc_event event = queue.front();
    queue.pop_front();
    return event;
}

void printLastQuality()
{
    std::lock_guard lock(queueMutex);
    for (const iaxc_event &event : queue)
        if (event.type == IAXC_EVENT_NETSTAT)
            std::cout << eventToJson(event).dump() << std::endl;
    queue.clear();
}

} // namespace vesk::iaxcall
