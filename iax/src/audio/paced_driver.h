// Base of the drivers without a sound card: a thread that plays the part of
// the device clock, moving one 20 ms frame each way every 20 ms of real time,
// so calls behave as they would with a device.
#pragma once

#include <cstdint>
#include <span>
#include <thread>

#include "audio_driver.h"

namespace iax::audio {

// Derived classes call stop() in their destructor: the clock thread calls
// their overrides.
class PacedDriver : public AudioDriver {
public:
    bool start(const DeviceChoice &choice, int sampleRate, Streams &streams) override;
    void stop() override;
    int playbackQueueMs() const override { return 20; }

protected:
    // Called before the clock starts and after it stops.
    [[nodiscard]] virtual bool open(const DeviceChoice &, int /*sampleRate*/) { return true; }
    virtual void close() {}
    // Once per tick, on the clock thread, with one period (periodSamples) of samples.
    virtual void capture(std::span<std::int16_t> out) = 0;
    virtual void play(bool ringDevice, std::span<const std::int16_t> samples) = 0;

private:
    void run(const std::stop_token &stop, DeviceChoice choice, int sampleRate, Streams &streams);
    std::jthread clock_;
};

} // namespace iax::audio
