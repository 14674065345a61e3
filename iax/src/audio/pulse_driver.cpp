#include "pulse_driver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "iaxc.h"

namespace iax::audio {

namespace {

constexpr unsigned kPeriodMs = 20;
// The whole playback latency asked of the server. With requests every
// period, PulseAudio keeps half of what is left over two periods in the
// device (10 ms) and the rest in the stream's buffer (50 ms): enough to ride
// out a late beat of the media thread, and little enough for a call's mouth
// to ear to stay under 100 ms. Much less drives the device at a latency of a
// few milliseconds (more work for the server, and its own underruns).
constexpr unsigned kPlaybackLatencyMs = 60;

constexpr const char *kDefaultName = "Default";

std::uint32_t bytesFor(unsigned ms, unsigned rate)
{
    return static_cast<std::uint32_t>(ms * rate / 1000 * sizeof(std::int16_t));
}

unsigned msFor(std::uint32_t bytes, unsigned rate)
{
    return bytes == static_cast<std::uint32_t>(-1) ? 0 : bytes / sizeof(std::int16_t) * 1000 / rate;
}

const char *useName(PulseDriver::Use use)
{
    switch (use) {
    case PulseDriver::Use::Microphone: return "microphone";
    case PulseDriver::Use::Speaker: return "speaker";
    case PulseDriver::Use::Ring: return "ring";
    }
    return "";
}

// What the server granted can differ from what was asked (PipeWire rounds to
// its quantum; PULSE_LATENCY_MSEC overrides everything), and it is the first
// thing to know when a call sounds late or choppy.
void logGranted(const PulseDriver::Slot &slot, unsigned rate)
{
    if (std::getenv("VESK_AUDIO_DEBUG") == nullptr)
        return;
    const pa_buffer_attr *granted = pa_stream_get_buffer_attr(slot.stream);
    if (granted == nullptr)
        return;
    const char *device = pa_stream_get_device_name(slot.stream);
    if (slot.use == PulseDriver::Use::Microphone)
        std::fprintf(stderr, "audio: %s on %s: fragsize %u ms, maxlength %u ms\n", useName(slot.use),
                     device != nullptr ? device : "?", msFor(granted->fragsize, rate), msFor(granted->maxlength, rate));
    else
        std::fprintf(stderr, "audio: %s on %s: tlength %u ms, minreq %u ms, prebuf %u ms, maxlength %u ms\n",
                     useName(slot.use), device != nullptr ? device : "?", msFor(granted->tlength, rate),
                     msFor(granted->minreq, rate), msFor(granted->prebuf, rate), msFor(granted->maxlength, rate));
}

} // namespace

PulseDriver::PulseDriver(std::shared_ptr<PulseContext> context, std::string ringRole)
    : context_(std::move(context)), ringRole_(std::move(ringRole))
{
    const Use uses[] = {Use::Microphone, Use::Speaker, Use::Ring};
    for (std::size_t i = 0; i < slots_.size(); ++i)
        slots_[i] = {this, uses[i], nullptr, {}, false};
    context_->addListener(this, [this](bool ready) { onConnection(ready); });
}

PulseDriver::~PulseDriver()
{
    stop();
    context_->removeListener(this);
}

std::vector<DeviceInfo> PulseDriver::devices()
{
    const PulseDeviceList list = context_->devices();
    std::vector<DeviceInfo> infos;
    listedNames_.clear();
    infos.push_back({kDefaultName, IAXC_AD_INPUT | IAXC_AD_OUTPUT | IAXC_AD_RING | IAXC_AD_INPUT_DEFAULT |
                                       IAXC_AD_OUTPUT_DEFAULT | IAXC_AD_RING_DEFAULT});
    listedNames_.emplace_back();
    for (const PulseDevice &device : list.devices) {
        infos.push_back({device.description, device.input ? IAXC_AD_INPUT : IAXC_AD_OUTPUT | IAXC_AD_RING});
        listedNames_.push_back(device.name);
    }
    return infos;
}

std::string PulseDriver::listedName(int index) const
{
    return index >= 0 && index < static_cast<int>(listedNames_.size()) ? listedNames_[static_cast<std::size_t>(index)]
                                                                        : std::string();
}

bool PulseDriver::start(const DeviceChoice &choice, int sampleRate, Streams &streams)
{
    stop();
    PulseContext::Lock lock(*context_);
    rate_ = static_cast<unsigned>(sampleRate);
    rings_ = &streams;
    const int wanted[] = {choice.input, choice.output, choice.ring};
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        slots_[i].open = wanted[i] >= 0;
        slots_[i].device = listedName(wanted[i]);
    }
    openStreams();
    return true;
}

bool PulseDriver::switchMicrophone(int input)
{
    PulseContext::Lock lock(*context_);
    Slot &microphone = slots_[0];
    closeStream(microphone);
    microphone.open = input >= 0;
    microphone.device = listedName(input);
    openStreams();
    return true;
}

void PulseDriver::setRingRole(const std::string &role)
{
    PulseContext::Lock lock(*context_);
    ringRole_ = role;
}

void PulseDriver::setRingPlaying(bool playing)
{
    PulseContext::Lock lock(*context_);
    ringResting_ = !playing;
    applyRingRest(slots_[2]);
}

void PulseDriver::applyRingRest(Slot &ring)
{
    pa_stream *stream = ring.stream;
    if (stream == nullptr || pa_stream_get_state(stream) != PA_STREAM_READY)
        return; // once ready it is brought to the state asked last
    if ((pa_stream_is_corked(stream) == 1) == ringResting_)
        return;
    if (pa_operation *op = pa_stream_cork(stream, ringResting_ ? 1 : 0, nullptr, nullptr))
        pa_operation_unref(op);
    // What silence the server still holds would only delay the next sound.
    if (ringResting_) {
        if (pa_operation *op = pa_stream_flush(stream, nullptr, nullptr))
            pa_operation_unref(op);
        return;
    }
    // The server need not ask again after a flush: what it has room for goes at once.
    writeOwed(ring);
}

void PulseDriver::writeOwed(Slot &slot)
{
    pa_stream *stream = slot.stream;
    if (stream == nullptr || pa_stream_get_state(stream) != PA_STREAM_READY)
        return;
    if (const std::size_t room = pa_stream_writable_size(stream); room != static_cast<std::size_t>(-1) && room > 0)
        onWrite(stream, room, &slot);
}

void PulseDriver::stop()
{
    PulseContext::Lock lock(*context_);
    closeStreams();
    for (Slot &slot : slots_)
        slot.open = false;
    rings_ = nullptr;
}

void PulseDriver::setCallPeer(const std::string &peer)
{
    PulseContext::Lock lock(*context_);
    peer_ = peer;
    for (Slot &slot : slots_) {
        if (slot.stream == nullptr || slot.use == Use::Ring)
            continue;
        pa_proplist *props = pa_proplist_new();
        pa_proplist_sets(props, PA_PROP_MEDIA_NAME, mediaName(slot.use).c_str());
        if (pa_operation *op = pa_stream_proplist_update(slot.stream, PA_UPDATE_REPLACE, props, nullptr, nullptr))
            pa_operation_unref(op);
        pa_proplist_free(props);
    }
}

std::string PulseDriver::mediaName(Use use) const
{
    if (use == Use::Ring)
        return "Ringing and key tones";
    const std::string call = peer_.empty() ? std::string("Call") : "Call with " + peer_;
    return use == Use::Microphone ? call + " (microphone)" : call;
}

void PulseDriver::openStreams()
{
    for (Slot &slot : slots_)
        if (slot.open && slot.stream == nullptr)
            openStream(slot);
}

void PulseDriver::openStream(Slot &slot)
{
    pa_context *context = context_->context();
    if (context == nullptr || rings_ == nullptr)
        return; // the server is away: the media thread keeps time, and the streams return with it
    const pa_sample_spec spec{PA_SAMPLE_S16LE, rate_, 1};
    pa_proplist *props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, slot.use == Use::Ring ? ringRole_.c_str() : "phone");
    const std::string name = mediaName(slot.use);
    slot.stream = pa_stream_new_with_proplist(context, name.c_str(), &spec, nullptr, props);
    pa_proplist_free(props);
    if (slot.stream == nullptr)
        return;
    pa_stream_set_state_callback(slot.stream, &PulseDriver::onStreamState, &slot);
    const char *device = slot.device.empty() ? nullptr : slot.device.c_str();
    // Without DONT_MOVE: when its device goes, the server moves the stream to
    // the default instead of ending it.
    const bool resting = slot.use == Use::Ring && ringResting_;
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | (resting ? PA_STREAM_START_CORKED : 0));
    const auto none = static_cast<std::uint32_t>(-1);
    int connected = 0;
    if (slot.use == Use::Microphone) {
        const pa_buffer_attr attr{none, none, none, none, bytesFor(kPeriodMs, rate_)};
        pa_stream_set_read_callback(slot.stream, &PulseDriver::onRead, &slot);
        connected = pa_stream_connect_record(slot.stream, device, &attr, flags);
    } else {
        // No pre-buffering: the stream plays from the first sample and never
        // pauses to refill. After an underrun the server drops what comes too
        // late, so the call stays on time rather than falling behind.
        const pa_buffer_attr attr{none, bytesFor(kPlaybackLatencyMs, rate_), 0, bytesFor(kPeriodMs, rate_), none};
        pa_stream_set_write_callback(slot.stream, &PulseDriver::onWrite, &slot);
        connected = pa_stream_connect_playback(slot.stream, device, &attr, flags, nullptr, nullptr);
    }
    if (connected < 0)
        closeStream(slot);
}

void PulseDriver::closeStream(Slot &slot)
{
    if (slot.stream == nullptr)
        return;
    pa_stream_set_state_callback(slot.stream, nullptr, nullptr);
    pa_stream_set_write_callback(slot.stream, nullptr, nullptr);
    pa_stream_set_read_callback(slot.stream, nullptr, nullptr);
    pa_stream_set_underflow_callback(slot.stream, nullptr, nullptr);
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(slot.stream)))
        pa_stream_disconnect(slot.stream);
    pa_stream_unref(slot.stream);
    slot.stream = nullptr;
}

void PulseDriver::closeStreams()
{
    for (Slot &slot : slots_)
        closeStream(slot);
}

void PulseDriver::onConnection(bool ready)
{
    // A lost server takes its streams with it; a returning one gets them back.
    reachable_ = ready;
    closeStreams();
    if (ready)
        openStreams();
}

void PulseDriver::onStreamState(pa_stream *stream, void *user)
{
    auto &slot = *static_cast<Slot *>(user);
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY:
        logGranted(slot, slot.driver->rate_);
        if (slot.use == Use::Ring)
            slot.driver->applyRingRest(slot);
        if (std::getenv("VESK_AUDIO_DEBUG") != nullptr && slot.use != Use::Microphone)
            pa_stream_set_underflow_callback(stream, &PulseDriver::onUnderflow, &slot);
        break;
    case PA_STREAM_FAILED: {
        // Its device vanished without the server moving it: go on with the
        // desktop's default. A default that fails too stays silent.
        slot.driver->closeStream(slot);
        if (slot.device.empty() || pa_context_get_state(pa_stream_get_context(stream)) != PA_CONTEXT_READY)
            break;
        slot.device.clear();
        slot.driver->openStream(slot);
        break;
    }
    default: break;
    }
}

void PulseDriver::onWrite(pa_stream *stream, std::size_t bytes, void *user)
{
    const auto &slot = *static_cast<const Slot *>(user);
    Streams &rings = *slot.driver->rings_;
    const bool speaker = slot.use == Use::Speaker;
    SampleRing &source = speaker ? rings.speaker : rings.ring;
    std::atomic<std::size_t> &shortfall = speaker ? rings.speakerShortfall : rings.ringShortfall;
    std::size_t wanted = bytes / sizeof(std::int16_t);
    // Pulled: the media work for what the server asks runs now, on this
    // thread, so what it gets was taken from the jitter buffer this moment
    // and at the device's own pace, not at the microphone's.
    if (source.size() < wanted && rings.deviceBeat) {
        shortfall = wanted - source.size();
        (void)rings.deviceBeat();
    }
    // Only what is queued, never padding: the server plays on from its own
    // buffer, and silence written here would push everything after it later
    // for the rest of the call. What is still missing (the media thread had
    // the beat) is queued at the next beat and written after it.
    while (wanted > 0 && source.size() > 0) {
        void *data = nullptr;
        std::size_t granted = wanted * sizeof(std::int16_t);
        if (pa_stream_begin_write(stream, &data, &granted) < 0 || data == nullptr)
            break;
        const std::span room(static_cast<std::int16_t *>(data), std::min(wanted, granted / sizeof(std::int16_t)));
        const auto samples = room.first(source.pop(room));
        if (samples.empty()) {
            pa_stream_cancel_write(stream);
            break;
        }
        if (speaker)
            rings.played.push(samples);
        if (pa_stream_write(stream, data, samples.size_bytes(), nullptr, 0, PA_SEEK_RELATIVE) < 0)
            break;
        wanted -= samples.size();
    }
    shortfall = wanted;
}

void PulseDriver::onUnderflow(pa_stream *, void *user)
{
    std::fprintf(stderr, "audio: %s underrun\n", useName(static_cast<const Slot *>(user)->use));
}

void PulseDriver::onRead(pa_stream *stream, std::size_t, void *user)
{
    const auto &slot = *static_cast<const Slot *>(user);
    Streams &rings = *slot.driver->rings_;
    const void *data = nullptr;
    std::size_t bytes = 0;
    // Empty: no data and no bytes; a hole: no data but bytes, dropped like data.
    while (pa_stream_peek(stream, &data, &bytes) == 0 && bytes > 0) {
        const std::size_t samples = bytes / sizeof(std::int16_t);
        if (data != nullptr) {
            rings.capture.push(std::span(static_cast<const std::int16_t *>(data), samples));
        } else {
            // A hole in the recording (the server dropped data): silence keeps the time line.
            static constexpr std::array<std::int16_t, 160> kSilence{};
            for (std::size_t left = samples, pushed = 1; left > 0 && pushed > 0; left -= pushed)
                pushed = rings.capture.push(std::span(kSilence).first(std::min(left, kSilence.size())));
        }
        pa_stream_drop(stream);
    }
    if (!(rings.deviceBeat && rings.deviceBeat())) {
        rings.activity.signal();
        return;
    }
    // A request the media thread kept from its beat was made up for just now.
    if (rings.speaker.size() > 0)
        slot.driver->writeOwed(slot.driver->slots_[1]);
}

} // namespace iax::audio
