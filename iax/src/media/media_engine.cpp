#include "media_engine.h"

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
constexpr int kFramesPerLevel = 5; // a LEVELS report every 100 ms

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
    while (ring.size() + kFrameSamples <= targetSamples) {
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
    : driver_(std::move(driver)), streams_(std::make_unique<audio::Streams>())
{
    std::lock_guard lock(driverMutex_);
    deviceList_ = driver_->devices();
    chooseDevicesLocked();
}

MediaEngine::~MediaEngine()
{
    stop();
}

void MediaEngine::chooseDevicesLocked()
{
    useChoiceLocked(audio::chooseDevices(deviceList_, requestedInput_, requestedOutput_, requestedRing_));
}

void MediaEngine::useChoiceLocked(const audio::DeviceChoice &choice)
{
    choice_ = choice;
    ringIsOutput_ = choice_.ringIsOutput();
    playbackQueueMs_ = driver_->playbackQueueMs();
}

void MediaEngine::setWakeUp(std::function<void()> wakeUp)
{
    wakeUp_ = std::move(wakeUp);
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
    // While running the driver has reopened exactly `followed`: a device that
    // is gone stays silent until the application chooses again.
    if (running_)
        useChoiceLocked(followed);
    else
        chooseDevicesLocked();
}

bool MediaEngine::start()
{
    std::lock_guard lock(driverMutex_);
    if (running_)
        return true;
    chooseDevicesLocked();
    if (!driver_->start(choice_, *streams_))
        return false;
    running_ = true;
    thread_ = std::jthread([this](const std::stop_token &token) { run(token); });
    return true;
}

void MediaEngine::stop()
{
    std::lock_guard lock(driverMutex_);
    if (!running_)
        return;
    thread_.request_stop();
    streams_->activity.signal();
    thread_.join();
    driver_->stop();
    running_ = false;
}

std::uint32_t MediaEngine::supportedFormats() const
{
    return codecFormats();
}

void MediaEngine::openCall(int callNo, std::uint32_t format)
{
    auto call = std::make_unique<CallMedia>(format);
    std::lock_guard lock(callsMutex_);
    calls_[callNo] = std::move(call);
}

void MediaEngine::setCallFormat(int callNo, std::uint32_t format)
{
    std::lock_guard lock(callsMutex_);
    if (auto it = calls_.find(callNo); it != calls_.end())
        it->second->setFormat(format);
}

void MediaEngine::closeCall(int callNo)
{
    std::unique_ptr<CallMedia> closing;
    std::lock_guard lock(callsMutex_);
    if (auto it = calls_.find(callNo); it != calls_.end()) {
        closing = std::move(it->second);
        calls_.erase(it);
    }
}

void MediaEngine::selectCall(int callNo)
{
    std::lock_guard lock(callsMutex_);
    selected_ = callNo;
}

void MediaEngine::callAnswered(int)
{
    // Without driverMutex_: a device re-scan holds it for a second, and this
    // runs on the processing thread. The driver object lives as long as we do.
    driver_->conversationStarted();
}

void MediaEngine::setCallQuelched(int callNo, bool quelched)
{
    std::lock_guard lock(callsMutex_);
    if (auto it = calls_.find(callNo); it != calls_.end())
        it->second->quelched = quelched;
}

void MediaEngine::receiveVoice(int callNo, std::uint32_t format, std::uint32_t timestampMs,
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

bool MediaEngine::takeOutgoing(int callNo, OutgoingMedia &out)
{
    std::lock_guard lock(callsMutex_);
    auto it = calls_.find(callNo);
    return it != calls_.end() && it->second->takeOutgoing(out);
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
    if (running_ && changed) {
        driver_->stop();
        // A file that worked a moment ago and fails now leaves that side silent.
        (void)driver_->start(choice_, *streams_);
    }
    return 0;
}

int MediaEngine::playSound(iaxc_sound *sound, bool ring)
{
    return sounds_.play(sound, ring);
}

int MediaEngine::stopSound(int id)
{
    return sounds_.stop(id);
}

void MediaEngine::run(const std::stop_token &stop)
{
    flushDenormalsToZero();
    streams_->capture.drain();
    echoReference_ = EchoReference();
    std::array<std::int16_t, kFrameSamples> frame{};
    auto lastCapture = Clock::now();
    auto lastSpeaker = lastCapture;
    auto lastRing = lastCapture;
    while (!stop.stop_requested()) {
        const auto now = Clock::now();
        while (streams_->capture.size() >= kFrameSamples) {
            streams_->capture.pop(frame);
            captureFrame(frame);
            lastCapture = now;
        }
        if (now - lastCapture >= kStall) {
            frame.fill(0);
            captureFrame(frame);
            lastCapture = std::max(lastCapture + kFrameTime, now - kStall + kFrameTime);
        }
        const auto target = static_cast<std::size_t>(playbackQueueMs_.load()) * kSampleRate / 1000;
        feedOutput(streams_->speaker, target, now, lastSpeaker, frame, [this](Frame f) { speakerFrame(f); });
        if (!ringIsOutput_)
            feedOutput(streams_->ring, target, now, lastRing, frame, [this](Frame f) { ringFrame(f); });
        streams_->activity.waitFor(kFrameTime);
    }
}

void MediaEngine::captureFrame(Frame frame)
{
    inputMeter_.add(frame);
    // Consumed every frame, so the reference stays aligned with the microphone.
    const ConstFrame speaker = echoReference_.next(streams_->played);
    bool queued = selectedCallListens() && sendToSelectedCall(frame, speaker);
    if (++framesSinceLevels_ == kFramesPerLevel) {
        framesSinceLevels_ = 0;
        inputDb_ = inputMeter_.take();
        outputDb_ = outputMeter_.take();
        levelsDue_ = true;
        queued = true;
    }
    if (queued && wakeUp_)
        wakeUp_();
}

bool MediaEngine::selectedCallListens()
{
    std::lock_guard lock(callsMutex_);
    return calls_.contains(selected_);
}

bool MediaEngine::sendToSelectedCall(Frame frame, ConstFrame speaker)
{
    // The filters run only for a call: nobody hears their work otherwise.
    const int filters = filters_;
    capture_.configure(filters, threshold_);
    const CapturePipeline::Decision decision = capture_.process(frame, speaker);
    std::lock_guard lock(callsMutex_);
    auto it = calls_.find(selected_);
    if (it == calls_.end())
        return false;
    if (decision.voice)
        return it->second->sendVoice(frame);
    if (decision.silenceStarted && (filters & IAXC_FILTER_CN) != 0)
        return it->second->sendComfortNoise(decision.noiseLevel);
    return false;
}

void MediaEngine::speakerFrame(Frame frame)
{
    std::fill(frame.begin(), frame.end(), std::int16_t{0});
    {
        std::array<std::int16_t, kFrameSamples> unheard{};
        std::lock_guard lock(callsMutex_);
        for (auto &[callNo, call] : calls_)
            call->playoutFrame(callNo == selected_ ? frame : Frame(unheard));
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
