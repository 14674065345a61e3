/*
 * Runs a thread that stands in for a sound card's callbacks, moving frames between the rings and
 * the derived class's capture() and play(). start() opens before the thread exists and stop()
 * joins it before closing, so those two never overlap open() or close().
 */
#include "paced_driver.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace iax::audio {

bool PacedDriver::start(const DeviceChoice &choice, int sampleRate, Streams &streams)
{
    stop();
    if (!open(choice, sampleRate)) {
        close();
        return false;
    }
    // The choice is copied but the rings are referenced: streams must live until stop() returns.
    clock_ = std::jthread([this, choice, sampleRate, &streams](const std::stop_token &token) {
        run(token, choice, sampleRate, streams);
    });
    return true;
}

void PacedDriver::stop()
{
    if (!clock_.joinable())
        return;
    clock_.request_stop();
    clock_.join();
    close();
}

void PacedDriver::run(const std::stop_token &stop, DeviceChoice choice, int sampleRate, Streams &streams)
{
    using Clock = std::chrono::steady_clock;
    constexpr auto kTick = std::chrono::milliseconds(20);
    auto deadline = Clock::now() + kTick;
    std::vector<std::int16_t> frame(periodSamples(sampleRate));
    while (!stop.stop_requested()) {
        std::this_thread::sleep_until(deadline);
        // Counted from the last deadline, not from now, so delays do not add up: a tick 3 ms late
        // is followed by the next after 17 ms.
        deadline += kTick;
        // After a stall (a suspended machine, a debugger) resume from now
        // instead of racing through the missed ticks.
        if (Clock::now() > deadline + 5 * kTick)
            deadline = Clock::now() + kTick;

        if (choice.input >= 0) {
            capture(frame);
            streams.capture.push(frame);
        }
        if (choice.output >= 0) {
            // Clears the previous frame, so whatever pop() leaves unfilled plays as silence.
            std::fill(frame.begin(), frame.end(), std::int16_t{0});
            streams.speaker.pop(frame);
            streams.played.push(frame);
            play(false, frame);
        }
        if (!choice.ringIsOutput()) {
            std::fill(frame.begin(), frame.end(), std::int16_t{0});
            streams.ring.pop(frame);
            play(true, frame);
        }
        // Sent on every tick, with or without a microphone.
        streams.activity.signal();
    }
}

} // namespace iax::audio
