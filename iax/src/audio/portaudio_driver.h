// Sound cards through PortAudio: one stream per device and direction (a
// single full-duplex stream stalls on some back ends), 8 kHz mono 16-bit.
#pragma once

#include <mutex>
#include <vector>

#include "audio_driver.h"

namespace iax::audio {

class PortAudioDriver final : public AudioDriver {
public:
    PortAudioDriver();
    ~PortAudioDriver() override;
    PortAudioDriver(const PortAudioDriver &) = delete;
    PortAudioDriver &operator=(const PortAudioDriver &) = delete;

    // Re-scans the system when no stream is open, so devices plugged in since
    // show up; while streams are open the list of the last scan stands.
    std::vector<DeviceInfo> devices() override;
    bool start(const DeviceChoice &choice, Streams &streams) override;
    void stop() override;
    // Streams start late and back ends buffer unevenly: keep ~120 ms queued.
    int playbackQueueMs() const override { return 120; }

    struct PlaybackRings {
        SampleRing *source = nullptr;
        SampleRing *played = nullptr; // the echo reference; none for the ring device
        DeviceActivity *activity = nullptr;
    };

private:
    void rescan();
    // `rings`: the Streams for input, a PlaybackRings for output.
    void openStream(int device, bool input, void *rings);

    bool initialized_ = false;
    bool freshScan_ = false;
    std::vector<DeviceInfo> devices_;
    std::vector<void *> streams_;
    PlaybackRings speakerRings_;
    PlaybackRings ringRings_;
};

} // namespace iax::audio
