// Sound through the desktop's sound server with libpulse (PulseAudio, and
// PipeWire through its pulse server). The server's own threaded main loop
// runs the streams: its callbacks move samples straight between the server
// and the sample rings, 20 ms at a time, with no thread of ours in between.
//
// The list starts with "Default", which follows the desktop's default device
// as it changes; then the speakers and the microphones by the names the
// desktop shows. The ring always plays on a stream of its own, so the mixer
// shows it apart from the call and it carries its own role.
#pragma once

#include <pulse/pulseaudio.h>

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "audio_driver.h"
#include "pulse_context.h"

namespace iax::audio {

class PulseDriver final : public AudioDriver {
public:
    PulseDriver(std::shared_ptr<PulseContext> context, std::string ringRole);
    ~PulseDriver() override;
    PulseDriver(const PulseDriver &) = delete;
    PulseDriver &operator=(const PulseDriver &) = delete;

    // The server keeps the list current: this returns its latest state at once.
    std::vector<DeviceInfo> devices() override;
    unsigned devicesGeneration() const override { return context_->generation(); }
    bool start(const DeviceChoice &choice, int sampleRate, Streams &streams) override;
    void stop() override;
    void setCallPeer(const std::string &peer) override;
    bool switchMicrophone(int input) override;
    // Nothing ahead: each request of the server is served by a beat run for
    // it (see onWrite), and the server's own buffer rides out the rest.
    int playbackQueueMs() const override { return 0; }
    bool ringHasOwnStream() const override { return true; }
    bool reachable() const override { return reachable_.load(); }
    void setRingRole(const std::string &role) override;
    void setRingPlaying(bool playing) override;

    enum class Use { Microphone, Speaker, Ring };
    // One open stream and what its callbacks need; addresses stay fixed.
    struct Slot {
        PulseDriver *driver = nullptr;
        Use use = Use::Speaker;
        pa_stream *stream = nullptr;
        std::string device; // the server's name; empty: the desktop's default
        bool open = false;  // wanted between start() and stop()
    };

private:
    [[nodiscard]] std::string listedName(int index) const;
    // All under the main loop's lock.
    void openStreams();
    void openStream(Slot &slot);
    void closeStream(Slot &slot);
    void closeStreams();
    // Corks or uncorks the ring stream as ringResting_ says.
    void applyRingRest(Slot &ring);
    // Writes what the server has room for and is not yet given (it asks only once for it).
    void writeOwed(Slot &slot);
    [[nodiscard]] std::string mediaName(Use use) const;
    void onConnection(bool ready);

    static void onWrite(pa_stream *stream, std::size_t bytes, void *slot);
    static void onRead(pa_stream *stream, std::size_t bytes, void *slot);
    static void onStreamState(pa_stream *stream, void *slot);
    // Logged with VESK_AUDIO_DEBUG: the server ran out of what to play.
    static void onUnderflow(pa_stream *stream, void *slot);

    std::shared_ptr<PulseContext> context_;
    std::string ringRole_; // under the main loop's lock
    std::atomic<bool> reachable_{true};
    unsigned rate_ = kNarrowbandRate;
    // The server's device names behind the last list handed out, by index;
    // empty for "Default".
    std::vector<std::string> listedNames_;
    // Under the main loop's lock from here on.
    Streams *rings_ = nullptr;
    std::string peer_;
    bool ringResting_ = true; // corked: nothing plays on the ring stream
    std::array<Slot, 3> slots_;
};

} // namespace iax::audio
