#include "media_engine.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>

#if defined(__SSE__)
#include <pmmintrin.h>
#endif

namespace iax::media {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kFrameTime = std::chrono::milliseconds(kFrameMs);
// A device that has moved nothing for this long is treated as gone: the
// media thread keeps the 20 ms beat itself, so calls go on without it.
constexpr auto kStall = std::chrono::milliseconds(120);
// Devices stay open this long after the last call or sound, so a quick
// second key press does not reopen them.
constexpr auto kLinger = std::chrono::milliseconds(1000);
// How long the ring's own stream plays on after its last sound: longer than
// the queue and the sound server's buffer, so the sound's end is heard.
constexpr auto kRingTail = std::chrono::milliseconds(200);
constexpr int kFramesPerLevel = 5; // a LEVELS report every 100 ms
// Without a call only sounds play: a short queue, so a key beep on a speaker
// that is still open does not wait behind the queued silence.
constexpr int kSoundQueueMs = 40;

// speexdsp's filters work in floating point; fed with digital silence their
// state decays into denormal numbers, which the CPU handles a hundred times
// slower. Audio never needs them.
void flushDenormalsToZero()
{
#if defined(__SSE__)
    _MM_SET_FLUSH_ZERO_MODE(_MM_FLUSH_ZERO_ON);
    _MM_SET_DENORMALS_ZERO_MODE(_MM_DENORMALS_ZERO_ON);
#endif
}

template <typename Produce>
void feedOutput(audio::SampleRing &ring, std::size_t targetSamples, Clock::time_point now, Clock::time_point &last,
                Frame frame, Produce produce)
{
    while (ring.size() + frame.size() <= targetSamples) {
        produce(frame);
        ring.push(frame);
        last = now;
    }
    if (now - last >= kStall) {
        produce(frame); // nobody listens: keep the calls' playout moving anyway
        last = std::max(last + kFrameTime, now - kStall + kFrameTime);
    }
}

} // namespace

MediaEngine::MediaEngine(std::unique_ptr<audio::AudioDriver> driver)
    : driver_(std::move(driver)), streams_(std::make_unique<audio::Streams>()),
      capture_(std::make_unique<CapturePipeline>(rate_))
{
    streams_->deviceBeat = [this] { return beatFromDevice(); };
    std::lock_guard lock(driverMutex_);
    deviceList_ = driver_->devices();
    chooseDevicesLocked();
}

MediaEngine::~MediaEngine()
{
    stop();
    // Their writer threads may still call back into the members declared
    // after them: they finish their files first.
    std::lock_guard lock(callsMutex_);
    recorders_.clear();
}

void MediaEngine::setWakeUp(std::function<void()> wakeUp)
{
    wakeUp_ = std::move(wakeUp);
}

void MediaEngine::setFrameReady(std::function<void()> frameReady)
{
    frameReady_ = std::move(frameReady);
}

bool MediaEngine::start()
{
    std::lock_guard life(lifecycleMutex_);
    {
        std::lock_guard lock(driverMutex_);
        if (running_)
            return true;
        chooseDevicesLocked();
        if (driver_->keepsDevicesOpen()) {
            if (!driver_->start(choice_, rate_, *streams_))
                return false;
            deviceUse_ = DeviceUse::Full;
        }
        running_ = true;
    }
    thread_ = std::jthread([this](const std::stop_token &token) { run(token); });
    return true;
}

// The media thread takes driverMutex_ to open and close devices: it is joined
// without holding it.
void MediaEngine::stop()
{
    std::lock_guard life(lifecycleMutex_);
    if (!thread_.joinable())
        return;
    thread_.request_stop();
    streams_->activity.signal();
    thread_.join();
    std::lock_guard lock(driverMutex_);
    closeDevicesLocked();
    running_ = false;
}

// The microphone is open only while someone listens to it: a call that is
// answered and not on hold. Ringing, key beeps and rings need the speaker
// alone (and a call's early media plays on it).
MediaEngine::DeviceUse MediaEngine::wantedUse()
{
    if (driver_->keepsDevicesOpen())
        return DeviceUse::Full;
    bool anyCall = false;
    {
        std::lock_guard lock(callsMutex_);
        for (const auto &[callNo, call] : calls_) {
            if (call->answered && !call->quelched)
                return DeviceUse::Full;
            anyCall = true;
        }
    }
    return anyCall || sounds_.playing(false) || sounds_.playing(true) ? DeviceUse::Speaker : DeviceUse::None;
}

int MediaEngine::wantedRate()
{
    std::lock_guard lock(callsMutex_);
    const auto selected = calls_.find(selected_);
    // Without a call the rate stays: reopening the devices only for the
    // sounds between calls would cut short what a file driver records.
    return selected != calls_.end() ? selected->second->sampleRate() : rate_;
}

std::size_t MediaEngine::outputTarget() const
{
    const int queueMs = deviceUse_ == DeviceUse::Full ? playbackQueueMs_.load()
                                                       : std::min(playbackQueueMs_.load(), kSoundQueueMs);
    return static_cast<std::size_t>(queueMs) * static_cast<std::size_t>(rate_) / 1000;
}

void MediaEngine::feedOutputs(Clock::time_point now, Frame frame)
{
    const std::size_t target = outputTarget();
    feedOutput(streams_->speaker, target + streams_->speakerShortfall, now, lastSpeaker_, frame,
               [this](Frame f) { speakerFrame(f); });
    if (!ringIsOutput_ && ringPlaying_)
        feedOutput(streams_->ring, target + streams_->ringShortfall, now, lastRing_, frame,
                   [this](Frame f) { ringFrame(f); });
}

bool MediaEngine::ringPlayingChanges(Clock::time_point now)
{
    if (ringIsOutput_)
        return false;
    if (sounds_.playing(true))
        lastRingSound_ = now;
    const bool playing = now - lastRingSound_ < kRingTail;
    if (playing == ringPlaying_)
        return false;
    ringPlaying_ = playing;
    if (playing) {
        // A resting stream asked for nothing; and its time did not run, so
        // the stall catch-up must not eat the new sound's first frame.
        streams_->ringShortfall = 0;
        lastRing_ = now;
    }
    return true;
}

std::uint64_t MediaEngine::supportedFormats() const
{
    return codecFormats();
}

bool MediaEngine::takeLevels(float &inputDb, float &outputDb)
{
    if (!levelsDue_.exchange(false))
        return false;
    inputDb = inputDb_;
    outputDb = outputDb_;
    return true;
}

void MediaEngine::setFilters(int filters)
{
    filters_ = filters;
}

int MediaEngine::filters() const
{
    return filters_;
}

void MediaEngine::setSilenceThreshold(float threshold)
{
    threshold_ = threshold;
}

void MediaEngine::setOutputMuted(bool muted)
{
    outputMuted_ = muted;
}

void MediaEngine::setMicrophoneMuted(bool muted)
{
    microphoneMuted_ = muted;
}

int MediaEngine::playSound(iaxc_sound *sound, bool ring)
{
    const int id = sounds_.play(sound, ring);
    soundStarted_ = true;
    streams_->activity.signal(); // the speaker opens for it
    return id;
}

int MediaEngine::stopSound(int id)
{
    return sounds_.stop(id);
}

void MediaEngine::run(const std::stop_token &stop)
{
    pthread_setname_np(pthread_self(), "iax-media");
    flushDenormalsToZero();
    auto lastNeeded = Clock::now();
    {
        std::lock_guard beat(beatMutex_);
        streams_->capture.drain();
        echoReference_ = EchoReference();
        lastCapture_ = lastSpeaker_ = lastRing_ = lastReachable_ = lastNeeded;
    }
    while (!stop.stop_requested()) {
        std::unique_lock beat(beatMutex_);
        auto now = Clock::now();
        const DeviceUse wanted = wantedUse();
        if (wanted != DeviceUse::None)
            lastNeeded = now;
        // Down from Full at once: the microphone closes the moment nobody
        // listens; the speaker lingers for a next sound. Another rate (a
        // wideband call selected) reopens everything at it.
        const int rate = wantedRate();
        const bool rateChanges = deviceUse_ != DeviceUse::None && rate != rate_;
        if (wanted > deviceUse_ || (deviceUse_ == DeviceUse::Full && wanted < DeviceUse::Full) || rateChanges) {
            const DeviceUse use = std::max(wanted, DeviceUse::Speaker);
            if (rateChanges || !switchMicrophone(use))
                openDevices(use, rate);
            now = Clock::now();
            lastCapture_ = lastSpeaker_ = lastRing_ = now;
        } else if (deviceUse_ != DeviceUse::None && wanted == DeviceUse::None && now - lastNeeded >= kLinger) {
            closeDevices();
        }
        noteReachable(now);
        if (deviceUse_ == DeviceUse::None) {
            beat.unlock();
            streams_->activity.wait();
            continue;
        }
        const bool ringChanges = ringPlayingChanges(now);
        beatLocked(now);
        // After the beat: a waking stream then finds the sound already queued.
        if (ringChanges) {
            std::lock_guard lock(driverMutex_);
            driver_->setRingPlaying(ringPlaying_);
        }
        // While the microphone delivers, its frames set the beat and the
        // outputs have a queue to spare: the timeout is only the fallback,
        // and a short one would add a wake-up whenever a frame comes late.
        // When the device's own thread does the work, this one only stands
        // by in case the device stalls.
        const bool microphoneFlows = now - lastCapture_ < kFrameTime;
        const bool deviceBeats = microphoneFlows && now - lastDeviceBeat_ < kFrameTime;
        beat.unlock();
        streams_->activity.waitFor(deviceBeats ? kStall : microphoneFlows ? 2 * kFrameTime : kFrameTime);
    }
}

bool MediaEngine::beatFromDevice()
{
    std::unique_lock beat(beatMutex_, std::try_to_lock);
    if (!beat.owns_lock() || deviceUse_ == DeviceUse::None)
        return false;
    thread_local const bool denormalsFlushed = (flushDenormalsToZero(), true);
    (void)denormalsFlushed;
    const auto now = Clock::now();
    lastDeviceBeat_ = now;
    beatLocked(now);
    return true;
}

void MediaEngine::beatLocked(Clock::time_point now)
{
    const Frame frame = std::span(beatBuffer_).first(frameSamples(rate_));
    // Without a call the queue holds only sounds and silence: a new sound
    // replaces it instead of waiting behind it.
    if (soundStarted_.exchange(false) && deviceUse_ == DeviceUse::Speaker) {
        streams_->speaker.dropQueued();
        streams_->ring.dropQueued();
    }
    // The outputs before the microphone: what this beat sends to a peer
    // close by (a LAN echo answers within a millisecond) would otherwise race
    // this beat's take from the jitter buffer, and the first frames of a call
    // would come in time or too late by chance. After it, they wait one beat.
    feedOutputs(now, frame);
    while (streams_->capture.size() >= frame.size()) {
        streams_->capture.pop(frame);
        captureFrame(frame);
        lastCapture_ = now;
    }
    if (now - lastCapture_ >= kStall) {
        std::fill(frame.begin(), frame.end(), std::int16_t{0});
        captureFrame(frame);
        lastCapture_ = std::max(lastCapture_ + kFrameTime, now - kStall + kFrameTime);
    }
}

void MediaEngine::captureFrame(Frame frame)
{
    // Muted, the calls get the silence the meter shows: the peer's jitter
    // buffer and any recording on the way keep an unbroken stream.
    if (microphoneMuted_)
        std::fill(frame.begin(), frame.end(), std::int16_t{0});
    inputMeter_.add(frame);
    // Consumed every frame, so the reference stays aligned with the microphone.
    const ConstFrame speaker = echoReference_.next(streams_->played, frame.size());
    const bool listened = selectedCallListens();
    const bool queued = listened && sendToSelectedCall(frame, speaker);
    {
        std::lock_guard lock(callsMutex_);
        if (!recorders_.empty())
            recordMicrophoneLocked(frame, listened);
    }
    if (++framesSinceLevels_ == kFramesPerLevel) {
        framesSinceLevels_ = 0;
        inputDb_ = inputMeter_.take();
        outputDb_ = outputMeter_.take();
        levelsDue_ = true;
        if (wakeUp_)
            wakeUp_();
    } else if (queued) {
        if (const auto &ready = frameReady_ ? frameReady_ : wakeUp_)
            ready();
    }
}

void MediaEngine::speakerFrame(Frame frame)
{
    std::fill(frame.begin(), frame.end(), std::int16_t{0});
    {
        std::array<std::int16_t, kMaxFrameSamples> buffer{};
        const Frame voice = std::span(buffer).first(frame.size());
        std::lock_guard lock(callsMutex_);
        for (auto &[callNo, call] : calls_) {
            call->playoutFrame(voice);
            if (const auto recorder = recorders_.find(callNo); recorder != recorders_.end())
                recorder->second->heard(voice);
            if (inConferenceLocked(callNo)) {
                conferenceVoices_.heard(conference_[0] == callNo ? 0 : 1, voice);
                mixSaturating(frame, voice);
            } else if (callNo == selected_) {
                mixSaturating(frame, voice);
            }
        }
    }
    if (outputMuted_)
        std::fill(frame.begin(), frame.end(), std::int16_t{0});
    sounds_.mixInto(false, frame);
    if (ringIsOutput_)
        sounds_.mixInto(true, frame);
    outputMeter_.add(frame);
}

void MediaEngine::ringFrame(Frame frame)
{
    std::fill(frame.begin(), frame.end(), std::int16_t{0});
    sounds_.mixInto(true, frame);
}

} // namespace iax::media
