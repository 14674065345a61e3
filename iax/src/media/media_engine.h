// The media engine behind the client: a media thread that keeps time by the
// audio devices (or by itself when they are silent), runs the microphone
// through the filters into the selected call's encoder, and mixes the
// selected call's decoded voice with the sounds for the speaker.
//
// The devices open when something needs them (the speaker for a sound, all of
// them for a call) and close a second after the last need ends; in between
// the media thread sleeps until a call or a sound arrives. They run at the
// selected call's rate (16 kHz for a wideband codec, 8 kHz otherwise), and
// so do the filters and the mixing: a call's audio reaches its codec
// without resampling.
//
// Locks: `driverMutex_` for devices (any thread), `callsMutex_` for the call
// table (client thread and media thread, never held across I/O), the sound
// mixer's own mutex. The device callbacks touch only the sample rings.
//
// Written in three files along those seams: the media thread and its clock
// (media_engine.cpp), the devices (media_engine_devices.cpp), and the calls,
// conference and recordings (media_engine_calls.cpp).
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "audio_driver.h"
#include "call_media.h"
#include "call_recorder.h"
#include "capture_pipeline.h"
#include "conference_voices.h"
#include "echo_reference.h"
#include "levels.h"
#include "media_port.h"
#include "sound_mixer.h"

namespace iax::media {

class MediaEngine final : public MediaPort {
public:
    explicit MediaEngine(std::unique_ptr<audio::AudioDriver> driver);
    ~MediaEngine() override;
    MediaEngine(const MediaEngine &) = delete;
    MediaEngine &operator=(const MediaEngine &) = delete;

    void setWakeUp(std::function<void()> wakeUp) override;
    void setFrameReady(std::function<void()> frameReady) override;
    bool start() override;
    void stop() override;
    std::uint64_t supportedFormats() const override;

    void openCall(int callNo, std::uint64_t format) override;
    void setCallFormat(int callNo, std::uint64_t format) override;
    void closeCall(int callNo) override;
    void selectCall(int callNo) override;
    void callAnswered(int callNo) override;
    void setCallQuelched(int callNo, bool quelched) override;
    void setConference(int callA, int callB) override;
    void setCallPeer(int callNo, const std::string &peer) override;

    void receiveVoice(int callNo, std::uint64_t format, std::uint32_t timestampMs,
                      std::span<const std::uint8_t> payload) override;
    void receiveComfortNoise(int callNo, std::uint8_t noiseLevel) override;
    PlayoutFigures playoutFigures(int callNo) override;
    bool takeOutgoing(int callNo, OutgoingMedia &out) override;
    bool takeLevels(float &inputDb, float &outputDb) override;
    bool takeDevicesAvailability(bool &available) override;
    bool startRecording(int callNo, const std::string &path) override;
    void stopRecording(int callNo) override;
    bool takeRecordingEnd(RecordingEnd &out) override;

    void setFilters(int filters) override;
    int filters() const override;
    void setSilenceThreshold(float threshold) override;
    void setOutputMuted(bool muted) override;
    void setMicrophoneMuted(bool muted) override;
    void setRingRole(const std::string &role) override;
    int devices(iaxc_audio_device **devs, int *count, int *input, int *output, int *ring) override;
    int setDevices(int input, int output, int ring) override;
    unsigned devicesGeneration() const override;
    int playSound(iaxc_sound *sound, bool ring) override;
    int stopSound(int id) override;

private:
    // What the open devices serve; ordered by how much is open.
    enum class DeviceUse { None, Speaker, Full };

    void run(const std::stop_token &stop);
    // Media thread: whether the open devices have been out of reach too long.
    void noteReachable(std::chrono::steady_clock::time_point now);
    [[nodiscard]] DeviceUse wantedUse();
    // The selected call's rate; the current one without a selected call.
    [[nodiscard]] int wantedRate();
    [[nodiscard]] audio::DeviceChoice choiceFor(DeviceUse use) const;
    // Media thread: opens the devices at `rate` with the outputs already
    // queued, so a sound reaches the device with its first buffer.
    void openDevices(DeviceUse use, int rate);
    void closeDevices();
    [[nodiscard]] bool switchMicrophone(DeviceUse use);
    void closeDevicesLocked();
    void drainRings();
    // Media thread: how many samples to keep queued for each output.
    [[nodiscard]] std::size_t outputTarget() const;
    // beatMutex_ held: the microphone's frames (or silence for them when it
    // stalls) to the calls, and the outputs topped up.
    void beatLocked(std::chrono::steady_clock::time_point now);
    // A device callback, after it delivered microphone samples: does the
    // beat on its own thread, sparing a hand-off per period. False when the
    // media thread holds the beat (it is then signalled instead). Takes no
    // lock that a call into the driver is made under.
    [[nodiscard]] bool beatFromDevice();
    // beatMutex_ held: tops up the outputs to the target plus what each device
    // last found missing.
    void feedOutputs(std::chrono::steady_clock::time_point now, Frame frame);
    void captureFrame(Frame frame);
    [[nodiscard]] bool selectedCallListens();
    // Returns true when a frame was queued for the client.
    bool sendToSelectedCall(Frame frame, ConstFrame speaker);
    // callsMutex_ held: the microphone plus the other member, for each member.
    bool sendToConference(ConstFrame microphone);
    [[nodiscard]] bool inConferenceLocked(int callNo) const;
    // callsMutex_ held: what each recorded call heard from us. `sent` went
    // to the selected call (or the conference) when `listened`; the others
    // heard silence.
    void recordMicrophoneLocked(ConstFrame sent, bool listened);
    // Ends the call's recording, if any, and reports it.
    void endRecording(int callNo);
    void reportRecordingEnd(RecordingEnd end);
    void speakerFrame(Frame frame);
    void ringFrame(Frame frame);
    // Media thread, beatMutex_ held: whether the ring's own stream is to play
    // (a sound on it, or its tail) changes now; the driver lets it rest
    // while it is not.
    [[nodiscard]] bool ringPlayingChanges(std::chrono::steady_clock::time_point now);
    void chooseDevicesLocked();
    void useChoiceLocked(const audio::DeviceChoice &choice);
    // A new scan can shift the devices in use: the choice follows them by name.
    void adoptListingLocked(std::vector<audio::DeviceInfo> listed);

    std::mutex driverMutex_;
    std::unique_ptr<audio::AudioDriver> driver_;
    std::unique_ptr<audio::Streams> streams_;
    std::vector<audio::DeviceInfo> deviceList_;
    std::vector<iaxc_audio_device> deviceRecords_;
    int requestedInput_ = -1;
    int requestedOutput_ = -1;
    int requestedRing_ = -1;
    audio::DeviceChoice choice_;
    bool running_ = false;
    // Written under driverMutex_ by the media thread (by start/stop while it
    // does not run), so that thread may also read it without the lock.
    DeviceUse deviceUse_ = DeviceUse::None;
    int rate_ = kNarrowbandRate; // of the devices, and of every frame on the media thread
    std::mutex lifecycleMutex_;
    std::atomic<bool> ringIsOutput_{true};
    std::atomic<int> playbackQueueMs_{40};

    std::mutex callsMutex_;
    std::map<int, std::unique_ptr<CallMedia>> calls_;
    int selected_ = -1;
    // Under callsMutex_: the joined calls, and what each member said in its
    // last frames, for the other member to hear with the microphone.
    std::array<int, 2> conference_{-1, -1};
    ConferenceVoices conferenceVoices_;
    std::map<int, std::string> peers_; // whom each call is with, for the desktop's mixer
    std::map<int, std::unique_ptr<CallRecorder>> recorders_;

    std::mutex endsMutex_;
    std::vector<RecordingEnd> recordingEnds_;
    std::atomic<bool> recordingFailed_{false};

    std::atomic<int> filters_{0};
    std::atomic<float> threshold_{kSilenceThresholdOff};
    std::atomic<bool> outputMuted_{false};
    std::atomic<bool> microphoneMuted_{false};
    SoundMixer sounds_;

    // The beat's state: whoever holds beatMutex_ (the media thread, or a
    // device callback doing the beat) uses it; the devices open and close
    // under it too.
    std::mutex beatMutex_;
    std::array<std::int16_t, kMaxFrameSamples> beatBuffer_{};
    std::chrono::steady_clock::time_point lastCapture_;
    std::chrono::steady_clock::time_point lastSpeaker_;
    std::chrono::steady_clock::time_point lastRing_;
    std::chrono::steady_clock::time_point lastDeviceBeat_;
    std::unique_ptr<CapturePipeline> capture_;
    LevelMeter inputMeter_;
    LevelMeter outputMeter_;
    EchoReference echoReference_;
    int framesSinceLevels_ = 0;
    bool ringPlaying_ = false;
    std::chrono::steady_clock::time_point lastRingSound_;

    std::atomic<float> inputDb_{kSilenceDb};
    std::atomic<float> outputDb_{kSilenceDb};
    std::atomic<bool> levelsDue_{false};
    std::atomic<bool> soundStarted_{false};
    std::chrono::steady_clock::time_point lastReachable_; // media thread
    std::atomic<bool> devicesAvailable_{true};
    std::atomic<bool> availabilityChanged_{false};
    std::function<void()> wakeUp_;
    std::function<void()> frameReady_;

    std::jthread thread_;
};

} // namespace iax::media
