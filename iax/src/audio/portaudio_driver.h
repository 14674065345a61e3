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

private:
    void rescan();
    void openStream(int device, bool input, SampleRing &ring);

    bool initialized_ = false;
    bool freshScan_ = false;
    std::vector<DeviceInfo> devices_;
    std::vector<void *> streams_;
};

} // namespace iax::audio
