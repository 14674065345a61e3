// Audio drivers move mono 16-bit samples, at the rate start() names, between
// devices and the sample rings; everything else (mixing, filters, codecs)
// happens on the media thread on the other side of the rings.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "media_port.h"
#include "spsc_ring.h"

namespace iax::audio {

// The rate of narrowband calls, and of the devices while no call needs more.
inline constexpr int kNarrowbandRate = 8000;
// The device period: one 20 ms frame at any rate.
[[nodiscard]] constexpr std::size_t periodSamples(int sampleRate)
{
    return static_cast<std::size_t>(sampleRate) / 50;
}

struct DeviceInfo {
    std::string name;
    long capabilities = 0; // IAXC_AD_* bits
};

// Indices into the device list; -1: no device for that role.
struct DeviceChoice {
    int input = -1;
    int output = -1;
    int ring = -1;
    [[nodiscard]] bool ringIsOutput() const { return ring < 0 || ring == output; }
};

// Wakes the media thread when a device has moved samples, so it works at the
// device's pace instead of polling. Safe to signal from a device callback:
// it is one non-blocking write to an eventfd, no lock and no spinning.
class DeviceActivity {
public:
    DeviceActivity();
    ~DeviceActivity();
    DeviceActivity(const DeviceActivity &) = delete;
    DeviceActivity &operator=(const DeviceActivity &) = delete;

    void signal();
    // Returns after a signal or the timeout; signals that piled up meanwhile count as one.
    void waitFor(std::chrono::milliseconds timeout);
    // Returns after a signal only.
    void wait();

private:
    int fd_;
};

struct Streams {
    // Signalled after every push to capture. The outputs keep a queue, so
    // the media thread's own 20 ms beat serves them without a signal.
    DeviceActivity activity;
    SampleRing capture; // driver → media thread
    SampleRing speaker; // media thread → driver
    SampleRing ring;    // media thread → driver, unused when the ring device is the output
    // driver → media thread: what the speaker device took, as it took it; the
    // echo canceller's reference, on the device's own clock.
    SampleRing played;
    // What an output device asked for at its last request beyond what its
    // ring held (samples). A driver whose device plays on from a buffer of
    // its own takes only what is queued and says how much was missing; the
    // media thread queues that much more at its next beat, so a late beat is
    // made up for instead of leaving the device's buffer shorter for good.
    std::atomic<std::size_t> speakerShortfall{0};
    std::atomic<std::size_t> ringShortfall{0};
    // Set before any driver starts. A driver whose callbacks may do the
    // media work on their own thread calls this after each push to capture,
    // sparing a thread hand-off per period, and when an output asks for more
    // than its ring holds (its shortfall set first), so the output is served
    // at its own pace. When it returns false (or is unset) the media thread
    // has the beat: after a push to capture the driver signals `activity`.
    std::function<bool()> deviceBeat;
};

class AudioDriver {
public:
    virtual ~AudioDriver() = default;
    // In a stable order. Drivers that can re-scan do so here, open streams or
    // not, so a device plugged in during a call can be chosen at once. Open
    // streams stay on their devices, which the new list may hold at other
    // indices: the interface does not carry the choice back, because callers
    // find the devices again with followByName (device_choice.h) exactly as
    // the driver does, and drivers whose list never changes need do nothing.
    [[nodiscard]] virtual std::vector<DeviceInfo> devices() = 0;
    // Moves when the list devices() would return has changed (any thread,
    // cheap); drivers that only learn of changes by scanning keep it at 0.
    [[nodiscard]] virtual unsigned devicesGeneration() const { return 0; }
    // Opens the chosen devices at `sampleRate` (8000, 16000 or 48000: the
    // rate of the call's codec, so nothing is resampled on the way). A sound
    // card that cannot be opened stays silent (the media thread keeps time by
    // itself, so calls go on without it); false only for a named file that
    // cannot be read or written.
    [[nodiscard]] virtual bool start(const DeviceChoice &choice, int sampleRate, Streams &streams) = 0;
    virtual void stop() = 0;
    // A call was answered (any thread; may come more than once). Devices that
    // play a recording start it here, so the peer hears it from the start.
    virtual void conversationStarted() {}
    // Whom the call on the devices is with, for drivers whose streams carry a
    // name the desktop shows (any thread).
    virtual void setCallPeer(const std::string &) {}
    // Between start() and stop(): opens the microphone on `input` (-1: closes
    // it) while the outputs play on undisturbed. False from drivers that can
    // only reopen everything, which the caller then does.
    [[nodiscard]] virtual bool switchMicrophone(int /*input*/) { return false; }
    // Drivers that play the ring on a stream of its own, even on the
    // speaker's device, read the ring ring always.
    [[nodiscard]] virtual bool ringHasOwnStream() const { return false; }
    // How much audio the media thread keeps queued for each output.
    [[nodiscard]] virtual int playbackQueueMs() const = 0;
    // Sound cards are opened only while a call or a sound needs them (a
    // microphone held open shows as "in use" on the desktop, and every open
    // stream wakes the machine 50 times a second). Drivers that record one
    // time line from start to stop keep their devices open all along.
    [[nodiscard]] virtual bool keepsDevicesOpen() const { return false; }
    // False while the devices cannot be reached at all (their sound server is
    // gone); the streams come back by themselves when it returns. Any thread.
    [[nodiscard]] virtual bool reachable() const { return true; }
    // The role of the ringing stream opened next, for drivers that give it one.
    virtual void setRingRole(const std::string & /*role*/) {}
    // Whether anything plays on the ring's own stream (media thread; holds
    // across stop and start). While nothing does, drivers that can let the
    // stream rest: running, it asks for silence 50 times a second all
    // through a call.
    virtual void setRingPlaying(bool /*playing*/) {}
};

// audioType: AUDIO_INTERNAL, AUDIO_INTERNAL_NULL or AUDIO_INTERNAL_FILE.
// driverOverride ("null", "file", "pulse", "portaudio"; empty: none) replaces
// AUDIO_INTERNAL, which otherwise means the desktop's sound server when one
// answers and PortAudio when none does. nullptr for an unknown audio type.
[[nodiscard]] std::unique_ptr<AudioDriver> makeAudioDriver(int audioType, const AudioFiles &files,
                                                           const AudioApplication &application,
                                                           const std::string &driverOverride);

} // namespace iax::audio
