// The media engine's devices: which ones the application chose and how the
// choice follows a new listing, opening and closing them for the media
// thread, and whether they are still within reach. driverMutex_ guards them.
#include "media_engine.h"

#include <array>
#include <chrono>

#include "device_choice.h"

namespace iax::media {

namespace {

using Clock = std::chrono::steady_clock;
// A sound server that restarts is back well within this; one gone longer is
// reported, so the user knows why the call went silent.
constexpr auto kUnreachableGrace = std::chrono::milliseconds(3000);

} // namespace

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

} // namespace iax::media
