#include "portaudio_driver.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include <pthread.h>

#include <alsa/asoundlib.h>
#include <dlfcn.h>
#include <portaudio.h>

#include "device_choice.h"
#include "iaxc.h"

namespace iax::audio {

namespace {

// PortAudio's callback threads inherit the name of the thread that opened
// them; their own names keep per-thread figures readable.
void nameCallbackThread(const char *name)
{
    static thread_local bool named = false;
    if (!std::exchange(named, true))
        pthread_setname_np(pthread_self(), name);
}

int captureCallback(const void *input, void *, unsigned long frames, const PaStreamCallbackTimeInfo *,
                    PaStreamCallbackFlags, void *user)
{
    nameCallbackThread("pa-capture");
    auto *streams = static_cast<Streams *>(user);
    if (input != nullptr)
        streams->capture.push(std::span(static_cast<const std::int16_t *>(input), frames));
    streams->activity.signal();
    return paContinue;
}

int playbackCallback(const void *, void *output, unsigned long frames, const PaStreamCallbackTimeInfo *,
                     PaStreamCallbackFlags, void *user)
{
    nameCallbackThread("pa-playback");
    auto *rings = static_cast<PortAudioDriver::PlaybackRings *>(user);
    auto *out = static_cast<std::int16_t *>(output);
    const std::size_t got = rings->source->pop(std::span(out, frames));
    std::fill(out + got, out + frames, std::int16_t{0});
    if (rings->played != nullptr)
        rings->played->push(std::span(out, frames));
    return paContinue;
}

// ALSA reports every card configuration it cannot resolve while PortAudio
// probes, about a hundred lines per scan on a machine without sound cards;
// none of it is actionable, so it stays out of the user's terminal unless
// VESK_AUDIO_DEBUG is set.
void quietAlsa(const char *, int, const char *, int, const char *, ...) {}

// Likewise PortAudio's JACK host API: without a JACK server every scan prints
// its failed connection attempts (some fifteen lines). libjack comes with
// PortAudio, so its message hooks are looked up rather than linked to.
void quietJack(const char *) {}

void quietenJack()
{
    using MessageHook = void (*)(void (*)(const char *));
    for (const char *setter : {"jack_set_error_function", "jack_set_info_function"}) {
        if (auto hook = reinterpret_cast<MessageHook>(::dlsym(RTLD_DEFAULT, setter)))
            hook(quietJack);
    }
}

} // namespace

PortAudioDriver::PortAudioDriver()
{
    if (std::getenv("VESK_AUDIO_DEBUG") == nullptr) {
        snd_lib_error_set_handler(quietAlsa);
        quietenJack();
    }
    // Raw ALSA hardware devices rarely take 8 or 16 kHz; the plug layer converts.
    setenv("PA_ALSA_PLUGHW", "1", 0);
    initialized_ = Pa_Initialize() == paNoError;
    scan();
    freshScan_ = true;
}

PortAudioDriver::~PortAudioDriver()
{
    stop();
    if (initialized_)
        Pa_Terminate();
}

void PortAudioDriver::reinitialize()
{
    if (initialized_)
        Pa_Terminate();
    initialized_ = Pa_Initialize() == paNoError;
}

void PortAudioDriver::scan()
{
    devices_.clear();
    if (!initialized_)
        return;
    const PaDeviceIndex defaultInput = Pa_GetDefaultInputDevice();
    const PaDeviceIndex defaultOutput = Pa_GetDefaultOutputDevice();
    const PaDeviceIndex count = Pa_GetDeviceCount();
    for (PaDeviceIndex i = 0; i < count; ++i) {
        const PaDeviceInfo *info = Pa_GetDeviceInfo(i);
        if (info == nullptr)
            continue;
        long caps = 0;
        if (info->maxInputChannels > 0)
            caps |= IAXC_AD_INPUT | (i == defaultInput ? IAXC_AD_INPUT_DEFAULT : 0);
        if (info->maxOutputChannels > 0)
            caps |= IAXC_AD_OUTPUT | IAXC_AD_RING |
                    (i == defaultOutput ? IAXC_AD_OUTPUT_DEFAULT | IAXC_AD_RING_DEFAULT : 0);
        devices_.push_back({info->name != nullptr ? info->name : "", caps});
    }
}

std::vector<DeviceInfo> PortAudioDriver::devices()
{
    // A scan probes every card and takes a good fraction of a second: the
    // constructor's scan serves the first request.
    if (std::exchange(freshScan_, false))
        return devices_;
    closeStreams();
    reinitialize();
    const std::vector<DeviceInfo> before = std::exchange(devices_, {});
    scan();
    if (rings_ != nullptr) {
        choice_ = followByName(before, choice_, devices_);
        openStreams();
    }
    return devices_;
}

void PortAudioDriver::openStream(int device, bool input, void *rings)
{
    if (!initialized_ || device < 0 || device >= Pa_GetDeviceCount())
        return;
    const PaDeviceInfo *info = Pa_GetDeviceInfo(device);
    if (info == nullptr)
        return;
    PaStreamParameters params{};
    params.device = device;
    params.channelCount = 1;
    params.sampleFormat = paInt16;
    params.suggestedLatency = input ? info->defaultLowInputLatency : info->defaultLowOutputLatency;
    PaStream *stream = nullptr;
    const PaError opened = Pa_OpenStream(&stream, input ? &params : nullptr, input ? nullptr : &params, sampleRate_,
                                         periodSamples(sampleRate_), input ? paClipOff : paClipOff | paPrimeOutputBuffersUsingStreamCallback,
                                         input ? captureCallback : playbackCallback,
                                         rings);
    if (opened != paNoError)
        return;
    if (Pa_StartStream(stream) != paNoError) {
        Pa_CloseStream(stream);
        return;
    }
    streams_.push_back(stream);
}

// Only while no stream is open: the callbacks read the rings through
// speakerRings_ and ringRings_.
void PortAudioDriver::openStreams()
{
    speakerRings_ = {&rings_->speaker, &rings_->played};
    ringRings_ = {&rings_->ring, nullptr};
    openStream(choice_.input, true, rings_);
    openStream(choice_.output, false, &speakerRings_);
    if (!choice_.ringIsOutput())
        openStream(choice_.ring, false, &ringRings_);
}

bool PortAudioDriver::start(const DeviceChoice &choice, int sampleRate, Streams &streams)
{
    stop();
    choice_ = choice;
    sampleRate_ = sampleRate;
    rings_ = &streams;
    openStreams();
    return true;
}

void PortAudioDriver::closeStreams()
{
    for (void *stream : streams_) {
        Pa_AbortStream(stream);
        Pa_CloseStream(stream);
    }
    streams_.clear();
}

void PortAudioDriver::stop()
{
    closeStreams();
    rings_ = nullptr;
}

} // namespace iax::audio
