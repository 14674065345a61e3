// The C interface over one process-wide client.
#include "iaxc.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "audio/device_choice.h"
#include "client/client.h"
#include "event_translation.h"

namespace {

using iax::client::Client;

// Choices kept outside the client so that they can be made before iaxc_initialize and outlive
// iaxc_shutdown. The port, files and application are read when a client is created; a running
// client does not see later changes to this struct by itself.
struct Settings {
    int preferredPort = 0;
    iax::AudioFiles files;
    iax::AudioApplication application;
    iaxc_event_callback_t callback = nullptr;
};

// Guards the two client pointers and the settings below. Calls made through with and withResult
// run after it is released, so a callback that enters this interface again during such a call does
// not meet a lock its own thread holds.
std::mutex globalMutex;
std::shared_ptr<Client> globalClient;
// A client shut down from its own event callback, kept until its thread has returned.
std::shared_ptr<Client> retiredClient;
Settings settings;

// Returns a counted reference, so a client in use by one thread stays alive while another thread
// shuts it down.
std::shared_ptr<Client> client()
{
    std::lock_guard lock(globalMutex);
    return globalClient;
}

// Maps a null C string to an empty one, since building a std::string from null is undefined.
std::string text(const char *s)
{
    return s ? std::string(s) : std::string();
}

// Runs f on the current client and does nothing when there is none, so setters that only use this
// have no effect before iaxc_initialize and are not remembered for later.
template <typename F>
void with(F &&f)
{
    if (auto c = client())
        f(*c);
}

// Like with, but hands back the result of f, or -1 when there is no client.
template <typename F>
int withResult(F &&f)
{
    if (auto c = client())
        return f(*c);
    return -1;
}

} // namespace

extern "C" {

// Returns 0 if a client now exists, including one created earlier, in which case both arguments
// are ignored; returns -1 if creation fails.
int iaxc_initialize(int audType, int nCalls)
{
    std::shared_ptr<Client> retired;
    {
        std::lock_guard lock(globalMutex);
        retired = std::move(retiredClient);
    }
    // The retired client is released with the mutex free, so a destructor that waits for its
    // thread cannot block a callback that needs the mutex.
    retired.reset();
    // Held from the check to the assignment, so two simultaneous calls cannot create two clients.
    std::lock_guard lock(globalMutex);
    if (globalClient)
        return 0;
    auto created = Client::create(audType, nCalls, settings.files, settings.preferredPort, settings.application);
    if (!created)
        return -1;
    // The sink is in place before the client is published, so nobody can reach a client that still
    // lacks the stored callback.
    created->setEventSink(iax::api::deliverTo(settings.callback));
    globalClient = std::move(created);
    return 0;
}

void iaxc_shutdown(void)
{
    std::shared_ptr<Client> old;
    {
        std::lock_guard lock(globalMutex);
        // Taking the pointer out first makes new calls behave as if there were no client, and a
        // second shutdown finds nothing to do. Stopping then happens outside the lock.
        old = std::move(globalClient);
    }
    if (!old)
        return;
    old->stop();
    // When shutdown is called from an event callback, this thread is still inside the client's
    // code. Dropping the last reference here would destroy the client beneath it, so it is parked
    // until the next iaxc_initialize.
    if (old->onProcessingThread()) {
        std::lock_guard lock(globalMutex);
        retiredClient = std::move(old);
    }
}

// Stores the callback for clients created later and also replaces the sink of the current one. A
// null func installs an empty sink.
void iaxc_set_event_callback(iaxc_event_callback_t func)
{
    {
        std::lock_guard lock(globalMutex);
        settings.callback = func;
    }
    with([func](Client &c) { c.setEventSink(iax::api::deliverTo(func)); });
}

int iaxc_start_processing_thread(void)
{
    return withResult([](Client &c) { return c.start(); });
}

int iaxc_stop_processing_thread(void)
{
    return withResult([](Client &c) { return c.stop(); });
}

void iaxc_millisleep(long ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Only stored; a running client keeps the port it has, and the value is used by the next
// iaxc_initialize that creates a client.
void iaxc_set_preferred_source_udp_port(int port)
{
    std::lock_guard lock(globalMutex);
    settings.preferredPort = port;
}

int iaxc_get_bind_port(void)
{
    return withResult([](Client &c) { return c.boundPort(); });
}

void iaxc_set_callerid(const char *name, const char *number)
{
    with([&](Client &c) { c.setCallerId(text(name), text(number)); });
}

void iaxc_set_formats(int preferred, int allowed)
{
    with([&](Client &c) { c.setFormats(preferred, allowed); });
}

void iaxc_set_format_preference(const iaxc_format *formats, int count)
{
    // A null array or a count of zero or less passes on an empty order.
    std::vector<std::uint64_t> order;
    if (formats != nullptr && count > 0)
        order.assign(formats, formats + count);
    with([&](Client &c) { c.setFormatOrder(std::move(order)); });
}

void iaxc_set_accept_from(int who)
{
    with([&](Client &c) { c.setAcceptFrom(who); });
}

void iaxc_set_silence_timeout(int seconds)
{
    with([&](Client &c) { c.setSilenceTimeout(seconds); });
}

void iaxc_set_netstat_interval(int seconds)
{
    with([seconds](Client &c) { c.setStatisticsInterval(seconds); });
}

void iaxc_set_encryption(int mode)
{
    with([mode](Client &c) { c.setEncryption(mode); });
}

int iaxc_set_registration_encryption(int id, int mode)
{
    return withResult([&](Client &c) { return c.setRegistrationEncryption(id, mode); });
}

void iaxc_set_filters(int filters)
{
    with([&](Client &c) { c.media().setFilters(filters); });
}

// Gives 0 without a client, not the -1 of withResult, so the result can be read as a filter mask
// with nothing set.
int iaxc_get_filters(void)
{
    auto c = client();
    return c ? c->media().filters() : 0;
}

void iaxc_set_silence_threshold(float thr)
{
    with([&](Client &c) { c.media().setSilenceThreshold(thr); });
}

// Any nonzero mode mutes the output and 0 restores it.
void iaxc_set_audio_output(int mode)
{
    with([&](Client &c) { c.media().setOutputMuted(mode != 0); });
}

// Replaces all three paths together: a null argument clears that path instead of keeping the
// earlier one. The paths are read when the next client is created.
void iaxc_set_audio_files(const char *microphone_wav, const char *speaker_wav, const char *ring_wav)
{
    std::lock_guard lock(globalMutex);
    settings.files = {text(microphone_wav), text(speaker_wav), text(ring_wav)};
}

void iaxc_set_audio_application(const char *name, const char *app_id, const char *icon_name, const char *ring_role)
{
    std::lock_guard lock(globalMutex);
    // A null argument falls back to the built-in default, not to the value set before. A null
    // ring_role therefore also undoes an earlier iaxc_set_ring_role in the stored settings.
    const iax::AudioApplication defaults;
    settings.application = {name != nullptr ? name : defaults.name, app_id != nullptr ? app_id : defaults.id,
                            icon_name != nullptr ? icon_name : defaults.iconName,
                            ring_role != nullptr ? ring_role : defaults.ringRole};
}

void iaxc_set_ring_role(const char *role)
{
    const std::string wanted = text(role);
    // Any other role, including null, which text turns into an empty string, is ignored and the
    // current role stays.
    if (wanted != "phone" && wanted != "event")
        return;
    {
        std::lock_guard lock(globalMutex);
        settings.application.ringRole = wanted;
    }
    // Unlike the other application settings, the role also reaches a running client at once.
    with([&](Client &c) { c.media().setRingRole(wanted); });
}

unsigned iaxc_audio_devices_generation(void)
{
    auto c = client();
    return c ? c->media().devicesGeneration() : 0;
}

int iaxc_audio_devices_get(iaxc_audio_device **devs, int *nDevs, int *input, int *output, int *ring)
{
    if (auto c = client())
        return c->media().devices(devs, nDevs, input, output, ring);
    // Without a client the outputs are still cleared, so a caller that ignores the -1 sees an
    // empty list. Each pointer may be null.
    if (devs)
        *devs = nullptr;
    for (int *p : {nDevs, input, output, ring})
        if (p)
            *p = 0;
    return -1;
}

int iaxc_audio_devices_set(int input, int output, int ring)
{
    return withResult([&](Client &c) { return c.media().setDevices(input, output, ring); });
}

// Works purely on the caller's list, as does iaxc_audio_device_index, so neither needs a client.
int iaxc_audio_device_position(const iaxc_audio_device *devs, int nDevs, int index, long capability)
{
    return iax::audio::positionAmong(devs, nDevs, index, capability);
}

int iaxc_audio_device_index(const iaxc_audio_device *devs, int nDevs, int position, long capability)
{
    return iax::audio::indexAtPosition(devs, nDevs, position, capability);
}

int iaxc_register(const char *user, const char *pass, const char *host)
{
    return withResult([&](Client &c) { return c.registerAt(text(user), text(pass), text(host)); });
}

int iaxc_unregister(int id)
{
    return withResult([&](Client &c) { return c.unregister(id); });
}

int iaxc_call(const char *num)
{
    return withResult([&](Client &c) { return c.call(text(num)); });
}

void iaxc_answer_call(int callNo)
{
    with([&](Client &c) { c.answer(callNo); });
}

// Acts on whichever call is selected when this runs; iaxc_reject_call_number names the call
// explicitly.
void iaxc_reject_call(void)
{
    with([](Client &c) { c.reject(c.selected()); });
}

void iaxc_reject_call_number(int callNo)
{
    with([&](Client &c) { c.reject(callNo); });
}

void iaxc_reject_call_busy(int callNo)
{
    with([&](Client &c) { c.rejectBusy(callNo); });
}

void iaxc_dump_call(void)
{
    with([](Client &c) { c.hangup(c.selected()); });
}

void iaxc_dump_call_number(int callNo)
{
    with([&](Client &c) { c.hangup(callNo); });
}

void iaxc_dump_all_calls(void)
{
    with([](Client &c) { c.hangupAll(); });
}

int iaxc_select_call(int callNo)
{
    return withResult([&](Client &c) { return c.select(callNo); });
}

int iaxc_selected_call(void)
{
    return withResult([](Client &c) { return c.selected(); });
}

int iaxc_quelch(int callNo, int MOH)
{
    return withResult([&](Client &c) { return c.quelch(callNo, MOH != 0); });
}

int iaxc_unquelch(int callNo)
{
    return withResult([&](Client &c) { return c.unquelch(callNo); });
}

void iaxc_blind_transfer_call(int callNo, const char *number)
{
    with([&](Client &c) { c.transfer(callNo, text(number)); });
}

int iaxc_conference(int callA, int callB)
{
    return withResult([&](Client &c) { return c.conference(callA, callB); });
}

void iaxc_set_microphone_muted(int muted)
{
    with([muted](Client &c) { c.media().setMicrophoneMuted(muted != 0); });
}

// Returns 0 once recording has started, and -1 for a null path, no client or a refused start.
int iaxc_start_recording(int callNo, const char *path)
{
    if (!path)
        return -1;
    return withResult([&](Client &c) { return c.media().startRecording(callNo, path) ? 0 : -1; });
}

// Returns 0 whenever there is a client, whether or not the call was being recorded.
int iaxc_stop_recording(int callNo)
{
    return withResult([&](Client &c) {
        c.media().stopRecording(callNo);
        return 0;
    });
}

void iaxc_send_dtmf(char digit)
{
    with([&](Client &c) { c.sendDtmf(digit); });
}

void iaxc_send_text(const char *message)
{
    with([&](Client &c) { c.sendText(text(message)); });
}

int iaxc_play_sound(iaxc_sound *sound, int ring)
{
    if (!sound)
        return -1;
    return withResult([&](Client &c) { return c.media().playSound(sound, ring != 0); });
}

int iaxc_stop_sound(int id)
{
    return withResult([&](Client &c) { return c.media().stopSound(id); });
}

// On -1 the caller's structure is left untouched.
int iaxc_get_statistics(iaxc_statistics *stats)
{
    auto c = client();
    if (!c || !stats)
        return -1;
    *stats = c->statistics();
    return 0;
}

void iaxc_set_test_drop_every(int n)
{
    with([n](Client &c) { c.setDropEvery(n); });
}

} // extern "C"
