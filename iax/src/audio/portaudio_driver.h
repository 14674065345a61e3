// Sound cards through PortAudio: one stream per device and direction (a
// single full-duplex stream stalls on some back ends), mono 16-bit at the
// rate start() names.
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

    // Re-scans the system, so devices plugged in since show up. PortAudio can
    // only re-scan by terminating, so open streams are closed for the scan and
    // reopened on the same devices, found again by name (followByName) since
    // a device plugged in ahead of them shifts their indices; the media engine
    // follows its choice by the same rule, so both agree on what is in use.
    std::vector<DeviceInfo> devices() override;
    bool start(const DeviceChoice &choice, int sampleRate, Streams &streams) override;
    void stop() override;
    // The media thread tops the queue up after every microphone period, so two
    // periods cover its scheduling delay; each millisecond more is heard as
    // delay in the conversation (the device's own buffer comes on top).
    int playbackQueueMs() const override { return 40; }

    struct PlaybackRings {
        SampleRing *source = nullptr;
        SampleRing *played = nullptr; // the echo reference; none for the ring device
    };

private:
    void reinitialize();
    void scan();
    void openStreams();
    // `rings`: the Streams for input, a PlaybackRings for output.
    void openStream(int device, bool input, void *rings);
    void closeStreams();

    bool initialized_ = false;
    bool freshScan_ = false;
    std::vector<DeviceInfo> devices_;
    // Between start() and stop(): the devices in use and the rings they feed.
    DeviceChoice choice_;
    int sampleRate_ = kNarrowbandRate;
    Streams *rings_ = nullptr;
    std::vector<void *> streams_;
    PlaybackRings speakerRings_;
    PlaybackRings ringRings_;
};

} // namespace iax::audio
