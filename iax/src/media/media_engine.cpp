#include "media_engine.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>

#if defined(__SSE__)
#include <pmmintrin.h>
#endif

#include "device_choice.h"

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
// A sound server that restarts is back well within this; one gone longer is
// reported, so the user knows why the call went silent.
constexpr auto kUnreachableGrace = std::chrono::milliseconds(3000);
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

void MediaEngine::chooseDevicesLocked()
{
    useChoiceLocked(audio::chooseDevices(deviceList_, requestedInput_, requestedOutput_, requestedRing_));
}

void MediaEngine::useChoiceLocked(const audio::DeviceChoice &choice)
{
    choice_ = choice;
    ringIsOutput_ = choice_.ringIsOutput() && !driver_->ringHasOwnStream();
    playbackQueueMs_ = driver_->playbackQueueMs();
}

void MediaEngine::setWakeUp(std::function<void()> wakeUp)
{
    wakeUp_ = std::move(wakeUp);
}

void MediaEngine::setFrameReady(std::function<void()> frameReady)
{
    frameReady_ = std::move(frameReady);
}

void MediaEngine::adoptListingLocked(std::vector<audio::DeviceInfo> listed)
{
    const audio::DeviceChoice followed = audio::followByName(deviceList_, choice_, listed);
    deviceList_ = std::move(listed);
    // The application's positions meant these devices: keep meaning them, or
    // the system default once they are gone.
    requestedInput_ = audio::positionAmong(deviceList_, followed.input, IAXC_AD_INPUT);
    requestedOutput_ = audio::positionAmong(deviceList_, followed.output, IAXC_AD_OUTPUT);
    requestedRing_ = audio::positionAmong(deviceList_, followed.ring, IAXC_AD_RING);
    // With devices open the driver has reopened exactly `followed`: a device
    // that is gone stays silent until the application chooses again.
    if (deviceUse_ != DeviceUse::None)
        useChoiceLocked(followed);
    else
        chooseDevicesLocked();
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

audio::DeviceChoice MediaEngine::choiceFor(DeviceUse use) const
{
    audio::DeviceChoice choice = choice_;
    if (use != DeviceUse::Full)
        choice.input = -1; // a sound needs no microphone
    return choice;
}

// Only while the driver is stopped: then the media thread is the only side
// of every ring.
void MediaEngine::drainRings()
{
    streams_->capture.drain();
    streams_->speaker.drain();
    streams_->ring.drain();
    streams_->played.drain();
    streams_->speakerShortfall = 0;
    streams_->ringShortfall = 0;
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

void MediaEngine::openDevices(DeviceUse use, int rate)
{
    std::lock_guard lock(driverMutex_);
    driver_->stop();
    drainRings();
    echoReference_ = EchoReference();
    if (rate != rate_) {
        rate_ = rate;
        capture_ = std::make_unique<CapturePipeline>(rate);
    }
    deviceUse_ = use;
    soundStarted_ = false; // what is queued now starts with it
    std::array<std::int16_t, kMaxFrameSamples> buffer{};
    const Frame frame = std::span(buffer).first(frameSamples(rate_));
    const auto now = Clock::now();
    lastSpeaker_ = lastRing_ = now;
    feedOutputs(now, frame);
    // A sound card that fails to open stays silent; the media thread keeps time.
    (void)driver_->start(choiceFor(use), rate_, *streams_);
}

// Media thread: between the speaker alone and a full call, only the
// microphone changes; drivers that can, leave the outputs playing (a
// reopened speaker would click, and music paused for the call would
// resume for a moment).
bool MediaEngine::switchMicrophone(DeviceUse use)
{
    std::lock_guard lock(driverMutex_);
    if (deviceUse_ == DeviceUse::None || use == DeviceUse::None)
        return false;
    // No microphone stream runs now: the media thread is the only side of the ring.
    streams_->capture.drain();
    if (!driver_->switchMicrophone(use == DeviceUse::Full ? choice_.input : -1))
        return false;
    deviceUse_ = use;
    return true;
}

void MediaEngine::closeDevicesLocked()
{
    driver_->stop();
    drainRings();
    deviceUse_ = DeviceUse::None;
}

void MediaEngine::closeDevices()
{
    {
        std::lock_guard lock(driverMutex_);
        closeDevicesLocked();
    }
    // The meters fall back to silence with the devices, instead of showing
    // the last sound for as long as the phone stays idle.
    (void)inputMeter_.take();
    (void)outputMeter_.take();
    framesSinceLevels_ = 0;
    inputDb_ = kSilenceDb;
    outputDb_ = kSilenceDb;
    levelsDue_ = true;
    if (wakeUp_)
        wakeUp_();
}

std::uint64_t MediaEngine::supportedFormats() const
{
    return codecFormats();
}

void MediaEngine::openCall(int callNo, std::uint64_t format)
{
    auto call = std::make_unique<CallMedia>(format);
    {
        std::lock_guard lock(callsMutex_);
        calls_[callNo] = std::move(call);
    }
    streams_->activity.signal(); // the devices open for it
}

void MediaEngine::setCallFormat(int callNo, std::uint64_t format)
{
    {
        std::lock_guard lock(callsMutex_);
        if (auto it = calls_.find(callNo); it != calls_.end())
            it->second->setFormat(format);
    }
    streams_->activity.signal(); // the devices may change rate with it
}

void MediaEngine::closeCall(int callNo)
{
    {
        std::unique_ptr<CallMedia> closing;
        std::lock_guard lock(callsMutex_);
        if (auto it = calls_.find(callNo); it != calls_.end()) {
            closing = std::move(it->second);
            calls_.erase(it);
        }
        if (inConferenceLocked(callNo))
            conference_ = {-1, -1};
    }
    endRecording(callNo);
}

bool MediaEngine::startRecording(int callNo, const std::string &path)
{
    int rate = 0;
    {
        std::lock_guard lock(callsMutex_);
        const auto it = calls_.find(callNo);
        if (it == calls_.end()) {
            reportRecordingEnd({callNo, true, "no such call"});
            return false;
        }
        if (recorders_.contains(callNo))
            return true;
        rate = it->second->sampleRate();
    }
    // Created here, not on the media thread: opening a file may wait on the disk.
    auto recorder = std::make_unique<CallRecorder>(path, rate, [this] {
        recordingFailed_ = true;
        if (wakeUp_)
            wakeUp_();
    });
    if (!recorder->isOpen()) {
        reportRecordingEnd({callNo, true, recorder->error()});
        return false;
    }
    std::unique_ptr<CallRecorder> late;
    {
        std::lock_guard lock(callsMutex_);
        if (calls_.contains(callNo) && !recorders_.contains(callNo)) {
            recorders_[callNo] = std::move(recorder);
            return true;
        }
        late = std::move(recorder);
    }
    reportRecordingEnd({callNo, true, "the call has ended"});
    return false;
}

void MediaEngine::stopRecording(int callNo)
{
    endRecording(callNo);
}

void MediaEngine::endRecording(int callNo)
{
    std::unique_ptr<CallRecorder> ending;
    {
        std::lock_guard lock(callsMutex_);
        const auto it = recorders_.find(callNo);
        if (it == recorders_.end())
            return;
        ending = std::move(it->second);
        recorders_.erase(it);
    }
    const bool failed = ending->failed();
    std::string error = failed ? ending->error() : std::string();
    ending.reset(); // the rest of the file is written outside the lock
    reportRecordingEnd({callNo, failed, std::move(error)});
}

void MediaEngine::reportRecordingEnd(RecordingEnd end)
{
    {
        std::lock_guard lock(endsMutex_);
        recordingEnds_.push_back(std::move(end));
    }
    if (wakeUp_)
        wakeUp_();
}

bool MediaEngine::takeRecordingEnd(RecordingEnd &out)
{
    if (recordingFailed_.exchange(false)) {
        std::vector<int> failing;
        {
            std::lock_guard lock(callsMutex_);
            for (const auto &[callNo, recorder] : recorders_)
                if (recorder->failed())
                    failing.push_back(callNo);
        }
        for (const int callNo : failing)
            endRecording(callNo);
    }
    std::lock_guard lock(endsMutex_);
    if (recordingEnds_.empty())
        return false;
    out = std::move(recordingEnds_.front());
    recordingEnds_.erase(recordingEnds_.begin());
    return true;
}

void MediaEngine::selectCall(int callNo)
{
    std::string peer;
    {
        std::lock_guard lock(callsMutex_);
        selected_ = callNo;
        if (auto it = peers_.find(callNo); it != peers_.end())
            peer = it->second;
    }
    driver_->setCallPeer(peer);
    streams_->activity.signal(); // the devices may change rate with it
}

void MediaEngine::callAnswered(int callNo)
{
    {
        std::lock_guard lock(callsMutex_);
        if (auto it = calls_.find(callNo); it != calls_.end())
            it->second->answered = true;
    }
    streams_->activity.signal(); // the microphone opens for it
    // Without driverMutex_: a device re-scan holds it for a second, and this
    // runs on the processing thread. The driver object lives as long as we do.
    driver_->conversationStarted();
}

void MediaEngine::setConference(int callA, int callB)
{
    std::lock_guard lock(callsMutex_);
    conference_ = callA >= 0 && callB >= 0 && callA != callB ? std::array{callA, callB} : std::array{-1, -1};
    conferenceVoices_.clear();
}

bool MediaEngine::inConferenceLocked(int callNo) const
{
    return callNo >= 0 && (conference_[0] == callNo || conference_[1] == callNo);
}

void MediaEngine::setCallQuelched(int callNo, bool quelched)
{
    {
        std::lock_guard lock(callsMutex_);
        if (auto it = calls_.find(callNo); it != calls_.end())
            it->second->quelched = quelched;
    }
    streams_->activity.signal(); // the microphone closes or opens with it
}

void MediaEngine::setCallPeer(int callNo, const std::string &peer)
{
    bool selected = false;
    {
        std::lock_guard lock(callsMutex_);
        if (peer.empty())
            peers_.erase(callNo);
        else
            peers_[callNo] = peer;
        selected = callNo == selected_;
    }
    if (selected)
        driver_->setCallPeer(peer); // as callAnswered: without driverMutex_
}

void MediaEngine::receiveVoice(int callNo, std::uint64_t format, std::uint32_t timestampMs,
                               std::span<const std::uint8_t> payload)
{
    std::lock_guard lock(callsMutex_);
    if (auto it = calls_.find(callNo); it != calls_.end())
        it->second->receiveVoice(format, timestampMs, payload);
}

void MediaEngine::receiveComfortNoise(int callNo, std::uint8_t noiseLevel)
{
    std::lock_guard lock(callsMutex_);
    if (auto it = calls_.find(callNo); it != calls_.end())
        it->second->receiveComfortNoise(noiseLevel);
}

PlayoutFigures MediaEngine::playoutFigures(int callNo)
{
    std::lock_guard lock(callsMutex_);
    const auto it = calls_.find(callNo);
    return it == calls_.end() ? PlayoutFigures{} : it->second->playoutFigures();
}

bool MediaEngine::takeOutgoing(int callNo, OutgoingMedia &out)
{
    std::lock_guard lock(callsMutex_);
    auto it = calls_.find(callNo);
    return it != calls_.end() && it->second->takeOutgoing(out);
}

void MediaEngine::noteReachable(Clock::time_point now)
{
    // Closed devices cannot be missed; they start the count afresh when they open.
    if (deviceUse_ == DeviceUse::None || driver_->reachable())
        lastReachable_ = now;
    const bool available = now - lastReachable_ < kUnreachableGrace;
    if (available == devicesAvailable_)
        return;
    devicesAvailable_ = available;
    availabilityChanged_ = true;
    if (wakeUp_)
        wakeUp_();
}

bool MediaEngine::takeDevicesAvailability(bool &available)
{
    if (!availabilityChanged_.exchange(false))
        return false;
    available = devicesAvailable_;
    return true;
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

void MediaEngine::setRingRole(const std::string &role)
{
    std::lock_guard lock(driverMutex_);
    driver_->setRingRole(role);
}

int MediaEngine::devices(iaxc_audio_device **devs, int *count, int *input, int *output, int *ring)
{
    std::lock_guard lock(driverMutex_);
    adoptListingLocked(driver_->devices());
    deviceRecords_.clear();
    for (std::size_t i = 0; i < deviceList_.size(); ++i)
        deviceRecords_.push_back({deviceList_[i].name.c_str(), deviceList_[i].capabilities, static_cast<int>(i)});
    if (devs != nullptr)
        *devs = deviceRecords_.empty() ? nullptr : deviceRecords_.data();
    if (count != nullptr)
        *count = static_cast<int>(deviceRecords_.size());
    if (input != nullptr)
        *input = audio::positionAmong(deviceList_, choice_.input, IAXC_AD_INPUT);
    if (output != nullptr)
        *output = audio::positionAmong(deviceList_, choice_.output, IAXC_AD_OUTPUT);
    if (ring != nullptr)
        *ring = audio::positionAmong(deviceList_, choice_.ring, IAXC_AD_RING);
    return 0;
}

int MediaEngine::setDevices(int input, int output, int ring)
{
    std::lock_guard lock(driverMutex_);
    requestedInput_ = input;
    requestedOutput_ = output;
    requestedRing_ = ring;
    const audio::DeviceChoice before = choice_;
    chooseDevicesLocked();
    const bool changed =
        before.input != choice_.input || before.output != choice_.output || before.ring != choice_.ring;
    if (deviceUse_ != DeviceUse::None && changed) {
        driver_->stop();
        // A file that worked a moment ago and fails now leaves that side silent.
        (void)driver_->start(choiceFor(deviceUse_), rate_, *streams_);
    }
    return 0;
}

// Without driverMutex_: a PortAudio re-scan holds it for a second, and the
// answer is one atomic read in the driver.
unsigned MediaEngine::devicesGeneration() const
{
    return driver_->devicesGeneration();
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

bool MediaEngine::selectedCallListens()
{
    std::lock_guard lock(callsMutex_);
    return calls_.contains(selected_) || conference_[0] >= 0;
}

bool MediaEngine::sendToSelectedCall(Frame frame, ConstFrame speaker)
{
    // The filters run only for a call: nobody hears their work otherwise.
    const int filters = filters_;
    capture_->configure(filters, threshold_);
    const CapturePipeline::Decision decision = capture_->process(frame, speaker);
    std::lock_guard lock(callsMutex_);
    if (conference_[0] >= 0) {
        if (!decision.voice)
            std::fill(frame.begin(), frame.end(), std::int16_t{0});
        return sendToConference(frame);
    }
    auto it = calls_.find(selected_);
    if (it == calls_.end())
        return false;
    if (decision.voice)
        return it->second->sendVoice(frame);
    if (decision.silenceStarted && (filters & IAXC_FILTER_CN) != 0)
        return it->second->sendComfortNoise(decision.noiseLevel);
    return false;
}

void MediaEngine::recordMicrophoneLocked(ConstFrame sent, bool listened)
{
    std::array<std::int16_t, kMaxFrameSamples> silence{};
    for (auto &[callNo, recorder] : recorders_) {
        const auto call = calls_.find(callNo);
        const bool heardUs = listened && call != calls_.end() && !call->second->quelched &&
                             (conference_[0] >= 0 ? inConferenceLocked(callNo) : callNo == selected_);
        recorder->spoke(heardUs ? sent : ConstFrame(std::span(silence).first(sent.size())));
    }
}

// Members of a conference always speak with each other, even when quiet:
// silence suppression would cut the other member's voice with ours.
bool MediaEngine::sendToConference(ConstFrame microphone)
{
    bool queued = false;
    for (int member = 0; member < 2; ++member) {
        const auto it = calls_.find(conference_[static_cast<std::size_t>(member)]);
        if (it == calls_.end())
            continue;
        std::array<std::int16_t, kMaxFrameSamples> buffer{};
        const Frame mix = std::span(buffer).first(microphone.size());
        std::copy(microphone.begin(), microphone.end(), mix.begin());
        conferenceVoices_.mixOldestInto(1 - member, mix);
        queued = it->second->sendVoice(mix) || queued;
    }
    return queued;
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
