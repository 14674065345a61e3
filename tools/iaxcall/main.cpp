// iaxcall: a command-line IAX2 phone on the VeskPhone library.
//
// Prints every library event as one JSON line on standard output.
// --play and --record drive the call from files: the microphone reads the WAV
// from the moment the call is answered (silence after its end) and the
// speaker is recorded from then on, so both files share one time line.
// Otherwise the call talks through the machine's audio devices, by the
// desktop's sound server when one answers and PortAudio otherwise (silence
// when there are none; --audio or VESK_AUDIO_DRIVER choose the driver), or
// through none with --audio null.
// Exit codes:
//   0  done: registered, or the call was answered and ended
//   1  bad arguments, unreadable password or --play file, unwritable --record
//      file, or the library failed to start
//   2  registration rejected
//   3  registration timed out
//   4  call rejected
//   5  call busy or congested (hung up as soon as the far end says so)
//   6  call not answered (ended or timed out before answer)
//   7  no incoming call before the timeout (--answer)
//   8  the server refused --transfer (the call was hung up)
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>

#include "codec_names.h"
#include "event_json.h"
#include "iaxc.h"

namespace {

enum Exit { Ok = 0, Usage = 1, RegistrationRejected = 2, RegistrationTimeout = 3, CallRejected = 4, CallBusy = 5,
            NotAnswered = 6, NoIncomingCall = 7, TransferRefused = 8 };

using Clock = std::chrono::steady_clock;

std::mutex queueMutex;
std::condition_variable queueReady;
std::deque<iaxc_event> queue;

int onEvent(iaxc_event event)
{
    {
        std::lock_guard lock(queueMutex);
        queue.push_back(event);
    }
    queueReady.notify_one();
    return 1;
}

std::optional<iaxc_event> nextEvent(Clock::time_point until)
{
    std::unique_lock lock(queueMutex);
    if (!queueReady.wait_until(lock, until, [] { return !queue.empty(); }))
        return std::nullopt;
    iaxc_event event = queue.front();
    queue.pop_front();
    return event;
}

struct Options {
    std::string server;
    std::string user;
    std::string passwordFile;
    bool registerFirst = false;
    std::string dial;
    bool answer = false;
    double hangupAfter = -1;
    std::string dtmf;
    std::string transferTo;
    double transferAfter = 0;
    std::optional<int> port;
    double timeout = 30;
    bool levels = false;
    std::string play;
    std::string record;
    std::string codecs;
    std::string acceptFrom = "servers";
    std::optional<int> silenceTimeout;
    std::string encryption = "offered";
    std::string audio = "devices";
    bool listDevices = false;
    std::optional<int> input;
    std::optional<int> output;
    std::optional<int> ring;
};

class Session {
public:
    explicit Session(Options options, std::string password)
        : o_(std::move(options)), password_(std::move(password))
    {
    }

    int run()
    {
        deadline_ = Clock::now() + seconds(o_.timeout);
        if (o_.registerFirst) {
            registrationId_ = iaxc_register(o_.user.c_str(), password_.c_str(), o_.server.c_str());
            if (registrationId_ < 0)
                return Usage;
        } else {
            startCallPhase();
        }
        while (result_ < 0) {
            const auto until = std::min({deadline_, hangupAt_, transferAt_});
            if (const auto event = nextEvent(until)) {
                handle(*event);
                continue;
            }
            if (Clock::now() >= transferAt_) {
                transferAt_ = Clock::time_point::max();
                iaxc_blind_transfer_call(call_, o_.transferTo.c_str());
            } else if (Clock::now() >= hangupAt_) {
                hangupAt_ = Clock::time_point::max();
                iaxc_dump_call_number(call_);
            } else if (Clock::now() >= deadline_) {
                timedOut();
            }
        }
        return result_;
    }

    [[nodiscard]] bool registered() const { return registered_; }
    [[nodiscard]] int registrationId() const { return registrationId_; }

private:
    static Clock::duration seconds(double s)
    {
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
    }

    void print(const iaxc_event &event)
    {
        if (event.type == IAXC_EVENT_LEVELS && !o_.levels)
            return;
        std::cout << vesk::iaxcall::eventToJson(event).dump() << std::endl;
    }

    void startCallPhase()
    {
        if (!o_.dial.empty()) {
            std::string target = o_.dial;
            if (!o_.server.empty())
                target = (o_.user.empty() ? "" : o_.user + ":" + password_ + "@") + o_.server + "/" + o_.dial;
            call_ = iaxc_call(target.c_str());
            if (call_ < 0)
                result_ = Usage;
        } else if (!o_.answer) {
            result_ = Ok;
        }
    }

    void timedOut()
    {
        if (o_.registerFirst && !registered_) {
            result_ = RegistrationTimeout;
        } else if (!o_.dial.empty() && !connected_) {
            iaxc_dump_call_number(call_);
            result_ = NotAnswered;
        } else if (o_.answer && call_ < 0) {
            result_ = NoIncomingCall;
        } else if (!connected_) {
            result_ = NotAnswered;
        } else {
            deadline_ = Clock::time_point::max();
        }
    }

    void handle(const iaxc_event &event)
    {
        print(event);
        if (event.type == IAXC_EVENT_REGISTRATION && event.ev.reg.id == registrationId_ && !registered_) {
            if (event.ev.reg.reply == IAXC_REGISTRATION_REPLY_ACK) {
                registered_ = true;
                startCallPhase();
            } else {
                result_ = event.ev.reg.reply == IAXC_REGISTRATION_REPLY_REJ ? RegistrationRejected
                                                                            : RegistrationTimeout;
            }
        } else if (event.type == IAXC_EVENT_TEXT && event.ev.text.type == IAXC_TEXT_TYPE_NOTICE) {
            const std::string message = event.ev.text.message;
            rejected_ = rejected_ || message.rfind("rejected", 0) == 0;
            busy_ = busy_ || message.find("cause 17") != std::string::npos;
        } else if (event.type == IAXC_EVENT_TEXT && event.ev.text.type == IAXC_TEXT_TYPE_STATUS &&
                   event.ev.text.callNo == call_ && std::string(event.ev.text.message) == "transfer refused") {
            // The call is still ours; a script asked to hand it on, so it ends here.
            transferRefused_ = true;
            iaxc_dump_call_number(call_);
        } else if (event.type == IAXC_EVENT_STATE) {
            callState(event.ev.call.callNo, event.ev.call.state);
        }
    }

    void callState(int callNo, int state)
    {
        const bool active = state & IAXC_CALL_STATE_ACTIVE;
        if (active && o_.answer && call_ < 0 && (state & IAXC_CALL_STATE_RINGING) &&
            !(state & IAXC_CALL_STATE_OUTGOING)) {
            call_ = callNo;
            iaxc_answer_call(callNo);
            return;
        }
        if (callNo != call_)
            return;
        busy_ = busy_ || (state & IAXC_CALL_STATE_BUSY);
        // A PBX that answers BUSY or CONGESTION keeps the channel until a
        // timeout of its own; the outcome is known now, so hang up now.
        if (active && busy_ && !connected_) {
            iaxc_dump_call_number(callNo);
            result_ = CallBusy;
            return;
        }
        if (active && (state & IAXC_CALL_STATE_COMPLETE) && !connected_) {
            connected_ = true;
            deadline_ = Clock::time_point::max();
            for (const char digit : o_.dtmf)
                iaxc_send_dtmf(digit);
            if (o_.hangupAfter >= 0)
                hangupAt_ = Clock::now() + seconds(o_.hangupAfter);
            if (!o_.transferTo.empty())
                transferAt_ = Clock::now() + seconds(o_.transferAfter);
        }
        if (!active)
            result_ = transferRefused_ ? TransferRefused
                      : connected_     ? Ok
                      : busy_          ? CallBusy
                      : rejected_      ? CallRejected
                                       : NotAnswered;
    }

    Options o_;
    std::string password_;
    Clock::time_point deadline_;
    Clock::time_point hangupAt_ = Clock::time_point::max();
    Clock::time_point transferAt_ = Clock::time_point::max();
    bool transferRefused_ = false;
    int registrationId_ = -1;
    bool registered_ = false;
    int call_ = -1;
    bool connected_ = false;
    bool rejected_ = false;
    bool busy_ = false;
    int result_ = -1;
};

struct Formats {
    int preferred = 0;
    int allowed = 0;
};

// "gsm,ulaw": the first is preferred, all of them are allowed.
std::optional<Formats> parseCodecs(const std::string &list)
{
    Formats formats;
    std::istringstream names(list);
    std::string name;
    while (std::getline(names, name, ',')) {
        const auto format = vesk::tools::codecNamed(name);
        if (!format)
            return std::nullopt;
        if (formats.preferred == 0)
            formats.preferred = static_cast<int>(*format);
        formats.allowed |= static_cast<int>(*format);
    }
    if (formats.allowed == 0)
        return std::nullopt;
    return formats;
}

// Device numbers are positions in the whole list, as --list-devices prints
// them; the library counts only the devices that can serve the role.
std::optional<int> rolePosition(const iaxc_audio_device *devices, int count, int number, long capability)
{
    if (number < 0 || number >= count || (devices[number].capabilities & capability) == 0)
        return std::nullopt;
    int position = 0;
    for (int i = 0; i < number; ++i)
        position += (devices[i].capabilities & capability) != 0 ? 1 : 0;
    return position;
}

void listDevices()
{
    iaxc_audio_device *devices = nullptr;
    int count = 0;
    iaxc_audio_devices_get(&devices, &count, nullptr, nullptr, nullptr);
    for (int i = 0; i < count; ++i) {
        const long caps = devices[i].capabilities;
        std::cout << nlohmann::json{{"device", i},
                                    {"name", devices[i].name != nullptr ? devices[i].name : ""},
                                    {"input", (caps & IAXC_AD_INPUT) != 0},
                                    {"output", (caps & IAXC_AD_OUTPUT) != 0},
                                    {"ring", (caps & IAXC_AD_RING) != 0}}
                         .dump()
                  << std::endl;
    }
}

// Keeps the library's own choice for every role not given.
bool chooseDevices(const Options &o)
{
    if (!o.input && !o.output && !o.ring)
        return true;
    iaxc_audio_device *devices = nullptr;
    int count = 0;
    int input = -1;
    int output = -1;
    int ring = -1;
    iaxc_audio_devices_get(&devices, &count, &input, &output, &ring);
    const struct { const std::optional<int> &number; long capability; int &position; const char *option; } roles[] = {
        {o.input, IAXC_AD_INPUT, input, "--input"},
        {o.output, IAXC_AD_OUTPUT, output, "--output"},
        {o.ring, IAXC_AD_RING, ring, "--ring"}};
    for (const auto &role : roles) {
        if (!role.number)
            continue;
        const auto position = rolePosition(devices, count, *role.number, role.capability);
        if (!position) {
            std::cerr << "iaxcall: " << role.option << " " << *role.number
                      << " is no such device (see --list-devices)\n";
            return false;
        }
        role.position = *position;
    }
    return iaxc_audio_devices_set(input, output, ring) == 0;
}

std::optional<std::string> readPassword(const std::string &path)
{
    if (path.empty())
        return std::string();
    std::ifstream in(path);
    if (!in)
        return std::nullopt;
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    return line;
}

} // namespace

int main(int argc, char **argv)
{
    CLI::App app{"Command-line IAX2 phone: register, dial or answer, send DTMF, print events as JSON lines"};
    Options o;
    int port = 0;
    app.add_option("--server", o.server, "IAX2 server HOST[:PORT]");
    app.add_option("--user", o.user, "user name for registration and calls");
    app.add_option("--password-file", o.passwordFile, "file whose first line is the password")
        ->check(CLI::ExistingFile);
    app.add_flag("--register", o.registerFirst, "register with the server first");
    app.add_option("--dial", o.dial, "number to call (through --server when given)");
    app.add_flag("--answer", o.answer, "answer the first incoming call");
    app.add_option("--hangup-after", o.hangupAfter, "hang up SECONDS after the call is answered");
    app.add_option("--dtmf", o.dtmf, "DTMF digits to send once the call is answered");
    app.add_option("--transfer", o.transferTo,
                   "blind-transfer the connected call to NUMBER (the server takes it over and ends our call; "
                   "a refused transfer hangs up, exit code 8)");
    app.add_option("--transfer-after", o.transferAfter, "seconds after the answer before --transfer (default 0)")
        ->check(CLI::NonNegativeNumber);
    auto *portOption = app.add_option("--port", port, "local UDP port (0: any free port)")->check(CLI::Range(0, 65535));
    app.add_option("--timeout", o.timeout, "seconds to wait for registration, answer or an incoming call");
    app.add_flag("--levels", o.levels, "also print audio level events");
    app.add_option("--play", o.play, "WAV file played as the microphone from the answer on (mono; resampled to 8 kHz)")
        ->check(CLI::ExistingFile);
    app.add_option("--record", o.record, "WAV file that records what the speaker plays from the answer on (8 kHz, 16-bit mono)");
    app.add_option("--accept-from", o.acceptFrom,
                   "who may call in: servers (those registered with, the default) or anyone proving its address")
        ->check(CLI::IsMember({"servers", "anyone"}));
    app.add_option("--silence-timeout", o.silenceTimeout, "seconds without a frame from the peer before a call is lost")
        ->check(CLI::Range(1, 86400));
    app.add_option("--codec", o.codecs,
                   "codecs the call may use, preferred first: ulaw, alaw, gsm, speex (e.g. gsm,ulaw); default: all");
    app.add_option("--encryption", o.encryption,
                   "encrypt the call: off, offered (when the server agrees; default) or required "
                   "(a call the server will not encrypt ends, exit code 4)")
        ->check(CLI::IsMember({"off", "offered", "required"}));
    app.add_option("--audio", o.audio,
                   "devices: the machine's microphone and speaker through the desktop's sound server, else "
                   "PortAudio (silence when there are none); pulse or portaudio: that driver; null: no audio; "
                   "file: the --play and --record files (silence without them)")
        ->check(CLI::IsMember({"devices", "pulse", "portaudio", "null", "file"}));
    app.add_flag("--list-devices", o.listDevices,
                 "print one JSON line per audio device (number, name, input/output/ring) and exit");
    app.add_option("--input", o.input, "microphone: a device number from --list-devices");
    app.add_option("--output", o.output, "speaker: a device number from --list-devices");
    app.add_option("--ring", o.ring, "ring device: a device number from --list-devices");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &error) {
        // Help prints and succeeds; every other parse failure is a usage error.
        return app.exit(error) == 0 ? 0 : 1;
    }
    if (*portOption)
        o.port = port;

    if (!o.listDevices &&
        ((o.registerFirst && (o.server.empty() || o.user.empty())) || (o.dial.empty() && !o.answer && !o.registerFirst))) {
        std::cerr << "iaxcall: give --register with --server and --user, and/or --dial or --answer\n";
        return Usage;
    }
    std::optional<Formats> formats;
    if (!o.codecs.empty() && !(formats = parseCodecs(o.codecs))) {
        std::cerr << "iaxcall: --codec takes a comma-separated list of ulaw, alaw, gsm, speex\n";
        return Usage;
    }
    // The library would only stop recording quietly; say so before any call is made.
    if (!o.record.empty() && !std::ofstream(o.record)) {
        std::cerr << "iaxcall: cannot write " << o.record << "\n";
        return Usage;
    }
    const auto password = readPassword(o.passwordFile);
    if (!password) {
        std::cerr << "iaxcall: cannot read the password file\n";
        return Usage;
    }

    iaxc_set_preferred_source_udp_port(!o.port ? 0 : *o.port == 0 ? -1 : *o.port);
    iaxc_set_event_callback(onEvent);
    const bool files = !o.play.empty() || !o.record.empty() || o.audio == "file";
    if (files)
        iaxc_set_audio_files(o.play.empty() ? nullptr : o.play.c_str(), o.record.empty() ? nullptr : o.record.c_str(),
                             nullptr);
    const int audioType = files ? AUDIO_INTERNAL_FILE : o.audio == "null" ? AUDIO_INTERNAL_NULL : AUDIO_INTERNAL;
    if (o.audio == "pulse" || o.audio == "portaudio")
        setenv("VESK_AUDIO_DRIVER", o.audio.c_str(), 1);
    iaxc_set_audio_application("iaxcall", nullptr, nullptr, nullptr);
    if (iaxc_initialize(audioType, 1) != 0) {
        std::cerr << "iaxcall: cannot initialise the IAX library\n";
        return Usage;
    }
    if (o.listDevices) {
        listDevices();
        iaxc_shutdown();
        return Ok;
    }
    if (!chooseDevices(o)) {
        iaxc_shutdown();
        return Usage;
    }
    iaxc_set_callerid(o.user.c_str(), o.user.c_str());
    if (formats)
        iaxc_set_formats(formats->preferred, formats->allowed);
    iaxc_set_accept_from(o.acceptFrom == "anyone" ? IAXC_ACCEPT_FROM_ANYONE : IAXC_ACCEPT_FROM_SERVERS);
    if (o.silenceTimeout)
        iaxc_set_silence_timeout(*o.silenceTimeout);
    iaxc_set_encryption(o.encryption == "off"        ? IAXC_ENCRYPTION_OFF
                        : o.encryption == "required" ? IAXC_ENCRYPTION_REQUIRED
                                                     : IAXC_ENCRYPTION_OFFERED);
    if (iaxc_start_processing_thread() != 0) {
        iaxc_shutdown();
        return Usage;
    }
    std::cout << nlohmann::json{{"event", "started"}, {"port", iaxc_get_bind_port()}}.dump() << std::endl;

    Session session(o, *password);
    const int result = session.run();
    iaxc_dump_all_calls();
    if (session.registered())
        iaxc_unregister(session.registrationId());
    iaxc_millisleep(300);
    iaxc_statistics stats{};
    if (iaxc_get_statistics(&stats) == 0)
        std::cout << vesk::iaxcall::statisticsToJson(stats).dump() << std::endl;
    iaxc_stop_processing_thread();
    iaxc_shutdown();
    std::cout << nlohmann::json{{"event", "exit"}, {"code", result}}.dump() << std::endl;
    return result;
}
