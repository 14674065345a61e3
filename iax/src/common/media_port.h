// The seam between the signalling client and the media engine.
//
// The client owns calls and the network; the media engine owns audio devices,
// codecs, jitter buffers, filters, levels and sounds. The client drives the
// data path from its processing thread; configuration calls may come from any
// thread, so implementations guard their settings themselves.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "iaxc.h"
#include "playout_figures.h"

namespace iax {

// One frame the media engine wants sent for a call. Fixed storage: the audio
// path never allocates per frame.
struct OutgoingMedia {
    enum class Kind { Voice, ComfortNoise };
    Kind kind = Kind::Voice;
    std::uint64_t format = 0;      // one IAXC_FORMAT_* bit (Voice)
    std::uint32_t durationMs = 0;  // what this frame covers (the client advances its clock by it)
    std::uint8_t noiseLevel = 0;   // -dBov (ComfortNoise)
    std::size_t size = 0;          // bytes used in payload (Voice)
    std::array<std::uint8_t, 640> payload{};
};

struct AudioFiles {
    std::string microphone; // WAV read as the microphone; empty: silence
    std::string speaker;    // WAV written with what the speaker plays; empty: discarded
    std::string ring;       // WAV written with what the ring device plays; empty: discarded
};

// How the phone presents itself to the desktop's sound server (its mixer
// shows these), and the role of the stream that rings: "phone" pauses music
// like a call does, "event" follows the system-sounds volume.
struct AudioApplication {
    std::string name = "VeskPhone";
    std::string id;       // the desktop file's id
    std::string iconName;
    std::string ringRole = "phone";
};

// A recording that ended: its call ended, it was stopped, or it failed
// (`error` says why: the file could not be created, or a write failed).
struct RecordingEnd {
    int callNo = -1;
    bool failed = false;
    std::string error;
};

class MediaPort {
public:
    virtual ~MediaPort() = default;

    // Called from the media thread whenever takeOutgoing or takeLevels has
    // something, so the client can sleep until then. Set before start().
    virtual void setWakeUp(std::function<void()> wakeUp) = 0;
    // Called instead of the wake-up when the only thing due is a frame for
    // takeOutgoing: from the beat (the media thread or a device's callback),
    // never from the client's own calls into the engine. The client may take
    // and send it right there. Set before start().
    virtual void setFrameReady(std::function<void()> frameReady) = 0;

    // Devices open with the processing thread and close with it.
    virtual bool start() = 0;
    virtual void stop() = 0;

    // IAXC_FORMAT_* bits this build can really encode and decode.
    [[nodiscard]] virtual std::uint64_t supportedFormats() const = 0;

    // Call media lifecycle. A call may carry media before it is answered (early media).
    virtual void openCall(int callNo, std::uint64_t format) = 0;
    virtual void setCallFormat(int callNo, std::uint64_t format) = 0;
    virtual void closeCall(int callNo) = 0;
    // Only the selected call hears the microphone and reaches the speaker; -1: none.
    virtual void selectCall(int callNo) = 0;
    // The call was answered (reported again on later state changes).
    virtual void callAnswered(int callNo) = 0;
    // A quelched call sends nothing of ours.
    virtual void setCallQuelched(int callNo, bool quelched) = 0;
    // Two calls joined: each hears the microphone and the other, the speaker
    // plays both. Ends when either call closes, or with -1, -1.
    virtual void setConference(int callA, int callB) = 0;
    // Whom the call is with (shown by the desktop's mixer); empty: forget it.
    virtual void setCallPeer(int callNo, const std::string &peer) = 0;

    // Data path, processing thread only.
    // timestampMs is the frame's full 32-bit timestamp as the client reconstructed it.
    virtual void receiveVoice(int callNo, std::uint64_t format, std::uint32_t timestampMs,
                              std::span<const std::uint8_t> payload) = 0;
    virtual void receiveComfortNoise(int callNo, std::uint8_t noiseLevel) = 0;
    // The call's jitter-buffer figures; zeros for a call without media.
    [[nodiscard]] virtual PlayoutFigures playoutFigures(int callNo) = 0;
    // Fills `out` and returns true while the call has a frame ready to send.
    virtual bool takeOutgoing(int callNo, OutgoingMedia &out) = 0;
    // Returns true when a LEVELS event is due (several times a second), in dB.
    virtual bool takeLevels(float &inputDb, float &outputDb) = 0;
    // Returns true once when the open devices became unreachable (their sound
    // server gone for seconds: calls go on, silent) or reachable again.
    virtual bool takeDevicesAvailability(bool &available) = 0;

    // Recording, any thread. startRecording creates the file (a stereo WAV:
    // left the microphone as sent, right the call as heard); when it cannot,
    // it returns false and a failed RecordingEnd follows. A recording ends
    // with its call.
    virtual bool startRecording(int callNo, const std::string &path) = 0;
    virtual void stopRecording(int callNo) = 0;
    // Processing thread: one recording that has ended since the last call.
    virtual bool takeRecordingEnd(RecordingEnd &out) = 0;

    // Configuration, any thread.
    virtual void setFilters(int filters) = 0;
    [[nodiscard]] virtual int filters() const = 0;
    virtual void setSilenceThreshold(float threshold) = 0;
    virtual void setOutputMuted(bool muted) = 0;
    // A muted microphone is heard as silence by every call and by the level meter.
    virtual void setMicrophoneMuted(bool muted) = 0;
    // The role of the ringing stream opened next ("phone" or "event").
    virtual void setRingRole(const std::string &role) = 0;
    virtual int devices(iaxc_audio_device **devs, int *count, int *input, int *output,
                        int *ring) = 0;
    virtual int setDevices(int input, int output, int ring) = 0;
    [[nodiscard]] virtual unsigned devicesGeneration() const = 0;
    virtual int playSound(iaxc_sound *sound, bool ring) = 0;
    virtual int stopSound(int id) = 0;
};

// audioType is the iaxc_initialize argument (AUDIO_INTERNAL, AUDIO_INTERNAL_NULL,
// AUDIO_INTERNAL_FILE). The environment variable VESK_AUDIO_DRIVER ("null",
// "file", "pulse", "portaudio") overrides AUDIO_INTERNAL, so headless runs of
// the unchanged application need no sound card.
std::unique_ptr<MediaPort> makeMediaPort(int audioType, const AudioFiles &files,
                                         const AudioApplication &application = {});

} // namespace iax
