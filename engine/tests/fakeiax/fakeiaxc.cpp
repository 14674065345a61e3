/*
 * Implements the iaxc_* functions without network, audio or a processing thread. Most calls only
 * add a line to a log and return a value from Results; nothing happens by itself afterwards, so a
 * test builds an iaxc_event with the helpers and sends it through fireFromLibraryThread() to the
 * callback the engine installed. Log, callback and sound list live in one global object behind a
 * mutex, because the engine may call in from the test's thread and from the callback's thread.
 */
#include "fakeiaxc.h"

#include "audio/device_choice.h"

#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QVariant>

#include <cstring>
#include <thread>

namespace {

struct Fake
{
    QMutex mutex;
    FakeIax::Results results;
    QStringList log;
    iaxc_event_callback_t callback = nullptr;
    std::vector<const iaxc_sound *> sounds;
};

Fake &fake()
{
    // Built on first use and kept until the program ends, so state carries over from one test to
    // the next unless reset() is called.
    static Fake instance;
    return instance;
}

// A null pointer is logged as "(null)", so a test can tell it from an empty string.
QString text(const char *value)
{
    return value ? QString::fromLatin1(value) : QStringLiteral("(null)");
}

// Joins the arguments in call order: iaxc_quelch(0, 1) becomes "iaxc_quelch(0,1)", and a call
// without arguments ends in "()". It takes the mutex itself, and QMutex is not recursive, so a
// caller that also needs the lock must call record() first.
template <typename... Args>
void record(const char *function, const Args &...args)
{
    QStringList parts;
    (parts.append(QVariant::fromValue(args).toString()), ...);
    QMutexLocker locker(&fake().mutex);
    fake().log.append(QLatin1String(function) + QLatin1Char('(') + parts.join(QLatin1Char(','))
                      + QLatin1Char(')'));
}

// Pads a short text with nulls and cuts a long one, but never writes the last byte. The terminator
// of a cut text therefore comes from the e{} with which the builders create the event. The source
// must not be null.
void copyText(char (&target)[IAXC_EVENT_BUFSIZ], const char *source)
{
    std::strncpy(target, source, IAXC_EVENT_BUFSIZ - 1);
}

} // namespace

namespace FakeIax {

void reset()
{
    QMutexLocker locker(&fake().mutex);
    // Assigned in place, so a reference obtained earlier from results() stays valid and now shows
    // the defaults.
    fake().results = Results{};
    fake().log.clear();
    fake().callback = nullptr;
    fake().sounds.clear();
}

Results &results()
{
    return fake().results;
}

QStringList log()
{
    QMutexLocker locker(&fake().mutex);
    return fake().log;
}

QStringList log(const char *function)
{
    // The opening bracket is part of the match, so asking for "iaxc_dump_call" does not also
    // return "iaxc_dump_call_number(0)". The bracket has a meaning in a regular expression and has
    // to be escaped.
    const QString prefix = QLatin1String(function) + QLatin1Char('(');
    return log().filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(prefix)));
}

void clearLog()
{
    QMutexLocker locker(&fake().mutex);
    fake().log.clear();
}

// Returns a copy of the list but not of the sounds. The pointers belong to whoever played them and
// are valid only until that owner frees them.
std::vector<const iaxc_sound *> playedSounds()
{
    QMutexLocker locker(&fake().mutex);
    return fake().sounds;
}

int fireFromLibraryThread(const iaxc_event &event)
{
    iaxc_event_callback_t callback = nullptr;
    {
        // The lock covers only the copying of the pointer. The callback may call iaxc_* functions,
        // which lock the same mutex in record(), so holding it during the call would deadlock.
        QMutexLocker locker(&fake().mutex);
        callback = fake().callback;
    }
    if (!callback)
        return 0;
    int result = 0;
    // Capturing by reference is sound because join() follows at once. The calling thread is
    // blocked until then, so a callback that waits for that thread would never return.
    std::thread library([&] { result = callback(event); });
    library.join();
    return result;
}

iaxc_event netstatsEvent(int callNo, float estimate, int lossPercent, bool final)
{
    iaxc_event e{};
    e.type = IAXC_EVENT_NETSTAT;
    e.ev.netstats.callNo = callNo;
    e.ev.netstats.rtt = 40;
    // The third figure is lossPercent as a share of the 500 beside it: a loss of 2 gives 10.
    e.ev.netstats.local = {12, lossPercent, lossPercent * 5, 500, 60, 3, 1};
    e.ev.netstats.remote = {-1, -1, -1, -1, -1, -1, -1};
    e.ev.netstats.format = IAXC_FORMAT_ULAW;
    e.ev.netstats.bitrate = 64000;
    e.ev.netstats.estimate = estimate;
    e.ev.netstats.final = final ? 1 : 0;
    return e;
}

iaxc_event levelsEvent(float input, float output)
{
    iaxc_event e{};
    e.type = IAXC_EVENT_LEVELS;
    e.ev.levels.input = input;
    e.ev.levels.output = output;
    return e;
}

iaxc_event textEvent(int type, const char *message)
{
    iaxc_event e{};
    e.type = IAXC_EVENT_TEXT;
    e.ev.text.type = type;
    e.ev.text.callNo = -1;
    copyText(e.ev.text.message, message);
    return e;
}

iaxc_event stateEvent(int callNo, int state, const char *remote, const char *remoteName, int registrationId,
                      bool autoAnswer)
{
    iaxc_event e{};
    e.type = IAXC_EVENT_STATE;
    e.ev.call.callNo = callNo;
    e.ev.call.state = state;
    copyText(e.ev.call.remote, remote);
    copyText(e.ev.call.remote_name, remoteName);
    // The registration a call belongs to, as numbered by iaxc_register; the default of -1 names
    // none.
    e.ev.call.registration_id = registrationId;
    e.ev.call.auto_answer = autoAnswer ? 1 : 0;
    return e;
}

iaxc_event registrationEvent(int id, int reply)
{
    iaxc_event e{};
    e.type = IAXC_EVENT_REGISTRATION;
    e.ev.reg.id = id;
    e.ev.reg.reply = reply;
    return e;
}

} // namespace FakeIax

extern "C" {

int iaxc_initialize(int audType, int nCalls)
{
    record("iaxc_initialize", audType, nCalls);
    return fake().results.initialize;
}

// Only logs. The callback stays installed, and events still reach it, until it is replaced or
// reset() runs.
void iaxc_shutdown(void)
{
    record("iaxc_shutdown");
}

// The pointer is left out of the log, so installing and removing a callback give the same entry.
void iaxc_set_event_callback(iaxc_event_callback_t func)
{
    record("iaxc_set_event_callback");
    QMutexLocker locker(&fake().mutex);
    fake().callback = func;
}

// Starts no thread even when it reports success; events come only from fireFromLibraryThread().
int iaxc_start_processing_thread(void)
{
    record("iaxc_start_processing_thread");
    return fake().results.startProcessingThread;
}

int iaxc_stop_processing_thread(void)
{
    record("iaxc_stop_processing_thread");
    return 0;
}

// Returns at once, so waits in the engine cost the tests no time.
void iaxc_millisleep(long ms)
{
    record("iaxc_millisleep", qint64(ms));
}

void iaxc_set_preferred_source_udp_port(int port)
{
    record("iaxc_set_preferred_source_udp_port", port);
}

// Not logged, so a test that compares the whole log does not see this query. The same goes for the
// filter getter and the device generation.
int iaxc_get_bind_port(void)
{
    return -1;
}

void iaxc_set_callerid(const char *name, const char *number)
{
    record("iaxc_set_callerid", text(name), text(number));
}

void iaxc_set_formats(int preferred, int allowed)
{
    record("iaxc_set_formats", preferred, allowed);
}

void iaxc_set_format_preference(const iaxc_format *formats, int count)
{
    QStringList order;
    for (int i = 0; i < count; ++i)
        order.append(QString::number(formats[i]));
    // Joined with spaces, so the whole list stays one argument among the comma-separated ones:
    // formats 4 and 2 are logged as "4 2".
    record("iaxc_set_format_preference", order.join(QLatin1Char(' ')));
}

void iaxc_set_accept_from(int who)
{
    record("iaxc_set_accept_from", who);
}

void iaxc_set_netstat_interval(int seconds)
{
    record("iaxc_set_netstat_interval", seconds);
}

void iaxc_set_encryption(int mode)
{
    record("iaxc_set_encryption", mode);
}

int iaxc_set_registration_encryption(int id, int mode)
{
    record("iaxc_set_registration_encryption", id, mode);
    return 0;
}

void iaxc_set_filters(int filters)
{
    record("iaxc_set_filters", filters);
}

int iaxc_get_filters(void)
{
    return 0;
}

void iaxc_set_silence_threshold(float thr)
{
    record("iaxc_set_silence_threshold", QStringLiteral("float:") + QString::number(thr));
}

void iaxc_set_audio_output(int mode)
{
    record("iaxc_set_audio_output", mode);
}

void iaxc_set_audio_files(const char *microphone, const char *speaker, const char *ring)
{
    record("iaxc_set_audio_files", text(microphone), text(speaker), text(ring));
}

void iaxc_set_audio_application(const char *name, const char *appId, const char *iconName, const char *ringRole)
{
    record("iaxc_set_audio_application", text(name), text(appId), text(iconName), text(ringRole));
}

void iaxc_set_ring_role(const char *role)
{
    record("iaxc_set_ring_role", text(role));
}

int iaxc_audio_devices_get(iaxc_audio_device **devs, int *nDevs, int *input, int *output, int *ring)
{
    // Reports success with an empty list, so the caller must cope with a null array and a count of
    // zero.
    record("iaxc_audio_devices_get");
    *devs = nullptr;
    *nDevs = 0;
    *input = *output = *ring = 0;
    return 0;
}

// Counted as the library counts them.
int iaxc_audio_device_position(const iaxc_audio_device *devs, int nDevs, int index, long capability)
{
    // Works on the list passed in, not on the empty one above, so tests can supply devices of
    // their own.
    return iax::audio::positionAmong(devs, nDevs, index, capability);
}

int iaxc_audio_device_index(const iaxc_audio_device *devs, int nDevs, int position, long capability)
{
    return iax::audio::indexAtPosition(devs, nDevs, position, capability);
}

unsigned iaxc_audio_devices_generation(void)
{
    return 0;
}

int iaxc_audio_devices_set(int input, int output, int ring)
{
    record("iaxc_audio_devices_set", input, output, ring);
    return 0;
}

int iaxc_register(const char *user, const char *pass, const char *host)
{
    record("iaxc_register", text(user), text(pass), text(host));
    // Returns the number before counting on: the first two registrations after a reset get 0 and
    // 1, the ids to use in registrationEvent().
    return fake().results.nextRegistrationId++;
}

int iaxc_unregister(int id)
{
    record("iaxc_unregister", id);
    return fake().results.unregister;
}

// No state event follows; a test has to deliver the call's progress itself.
int iaxc_call(const char *num)
{
    record("iaxc_call", text(num));
    return fake().results.call;
}

void iaxc_answer_call(int callNo)
{
    record("iaxc_answer_call", callNo);
}

void iaxc_reject_call(void)
{
    record("iaxc_reject_call");
}

void iaxc_reject_call_number(int callNo)
{
    record("iaxc_reject_call_number", callNo);
}

void iaxc_reject_call_busy(int callNo)
{
    record("iaxc_reject_call_busy", callNo);
}

int iaxc_conference(int callA, int callB)
{
    record("iaxc_conference", callA, callB);
    return 0;
}

void iaxc_set_microphone_muted(int muted)
{
    record("iaxc_set_microphone_muted", muted);
}

void iaxc_dump_call(void)
{
    record("iaxc_dump_call");
}

void iaxc_dump_call_number(int callNo)
{
    record("iaxc_dump_call_number", callNo);
}

void iaxc_dump_all_calls(void)
{
    record("iaxc_dump_all_calls");
}

int iaxc_select_call(int callNo)
{
    record("iaxc_select_call", callNo);
    return 0;
}

int iaxc_selected_call(void)
{
    record("iaxc_selected_call");
    // Independent of iaxc_select_call(), which is only logged: the answer changes only when a test
    // sets it.
    return fake().results.selectedCall;
}

int iaxc_quelch(int callNo, int MOH)
{
    record("iaxc_quelch", callNo, MOH);
    return 0;
}

int iaxc_unquelch(int callNo)
{
    record("iaxc_unquelch", callNo);
    return 0;
}

void iaxc_blind_transfer_call(int callNo, const char *number)
{
    record("iaxc_blind_transfer_call", callNo, text(number));
}

void iaxc_send_dtmf(char digit)
{
    // Logged as the character itself, so the digit 5 appears as "iaxc_send_dtmf(5)".
    record("iaxc_send_dtmf", QString(QLatin1Char(digit)));
}

void iaxc_send_text(const char *message)
{
    record("iaxc_send_text", text(message));
}

int iaxc_play_sound(iaxc_sound *sound, int ring)
{
    record("iaxc_play_sound", ring);
    QMutexLocker locker(&fake().mutex);
    // Stored before the refusal is checked, so refused sounds are listed too. Only an accepted
    // sound gets an id written into it.
    fake().sounds.push_back(sound);
    if (fake().results.playSound < 0)
        return -1;
    sound->id = fake().results.nextSoundId++;
    return sound->id;
}

int iaxc_stop_sound(int id)
{
    record("iaxc_stop_sound", id);
    return 0;
}

int iaxc_start_recording(int callNo, const char *path)
{
    // Paths are decoded with the local 8-bit encoding, unlike the Latin-1 used by text().
    record("iaxc_start_recording", callNo, QString::fromLocal8Bit(path));
    return 0;
}

int iaxc_stop_recording(int callNo)
{
    record("iaxc_stop_recording", callNo);
    return 0;
}

} // extern "C"
