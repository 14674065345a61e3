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
// SIGTERM, SIGINT and SIGHUP hang the call up and release the registration,
// then iaxcall exits 0.
// Exit codes (every one but 0 with one line on standard error; also in the
// manual page):
//   0  done: registered, or the call was answered and ended, or ended by a signal
//   1  usage error: bad or missing options, an unreadable password or --play
//      file, an unwritable --record file
//   2  registration rejected
//   3  registration timed out
//   4  call rejected
//   5  call busy or congested (hung up as soon as the far end says so)
//   6  call not answered (ended or timed out before answer)
//   7  no incoming call before the timeout (--answer)
//   8  the server's host name cannot be looked up
//   9  no server at that address: it is iaxcall's own port
//  10  the library or its audio devices failed to start
//  11  the server refused --transfer (the call was hung up)
#include <CLI/CLI.hpp>

#include <netdb.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "codec_names.h"
#include "event_json.h"
#include "iaxc.h"

namespace {

enum Exit { Ok = 0, Usage = 1, RegistrationRejected = 2, RegistrationTimeout = 3, CallRejected = 4, CallBusy = 5,
            NotAnswered = 6, NoIncomingCall = 7, UnknownServer = 8, NoServer = 9, CannotStart = 10,
            TransferRefused = 11 };

// The line on standard error for an outcome that is not success.
const char *outcomeText(int code)
{
    switch (code) {
    case RegistrationRejected: return "the server rejected the registration";
    case RegistrationTimeout: return "the server did not answer the registration";
    case CallRejected: return "the call was rejected";
    case CallBusy: return "the line is busy";
    case NotAnswered: return "the call was not answered";
    case NoIncomingCall: return "no call came in before the timeout";
    case TransferRefused: return "the server refused the transfer";
    default: return "the library refused the server or the number";
    }
}

using Clock = std::chrono::steady_clock;

std::mutex queueMutex;
std::condition_variable queueReady;
std::deque<iaxc_event> queue;
int endSignal = 0; // guarded by queueMutex: a signal asked iaxcall to end

int onEvent(iaxc_event event)
{
    {
        std::lock_guard lock(queueMutex);
        queue.push_back(event);
    }
    queueReady.notify_one();
    return 1;
}

constexpr int endSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The signals that end iaxcall are blocked in every thread (the library's
// threads inherit the mask) and taken by one thread of their own, which can
// wake the event loop safely. A signal ignored by whoever started iaxcall
// (nohup) stays ignored.
void watchEndSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : endSignals) {
        struct sigaction inherited = {};
        if (::sigaction(signal, nullptr, &inherited) != 0 || inherited.sa_handler != SIG_IGN)
            sigaddset(&set, signal);
    }
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread([set] {
        int signal = 0;
        if (::sigwait(&set, &signal) != 0)
            return;
        // Notified under the lock: once main sees the signal it may end and
        // destroy the condition variable, which must not be in use by then.
        std::lock_guard lock(queueMutex);
        endSignal = signal;
        queueReady.notify_one();
    }).detach();
}

int takeEndSignal()
{
    std::lock_guard lock(queueMutex);
    return std::exchange(endSignal, 0);
}

// An event, or none when the time is up or a signal asks to end.
std::optional<iaxc_event> nextEvent(Clock::time_point until)
{
    std::unique_lock lock(queueMutex);
    if (!queueReady.wait_until(lock, until, [] { return !queue.empty() || endSignal != 0; }) || queue.empty())
        return std::nullopt;
    iaxc_event event = queue.front();
    queue.pop_front();
    return event;
}

// The last quality events of calls ended on the way out (a signal, a timeout).
void printLastQuality()
{
    std::lock_guard lock(queueMutex);
    for (const iaxc_event &event : queue)
        if (event.type == IAXC_EVENT_NETSTAT)
            std::cout << vesk::iaxcall::eventToJson(event).dump() << std::endl;
    queue.clear();
}

struct Options {
    std::string server;
    std::string user;
    std::string passwordFile;
    bool noPassword = false;
    bool registerFirst = false;
    std::string dial;
    bool answer = false;
    double hangupAfter = -1;
    std::string dtmf;
    std::string transferTo;
    double transferAfter = 0;
    std::optional<double> holdAfter;
    double holdFor = 1;
    std::optional<int> port;
    double timeout = 30;
    bool levels = false;
    std::string play;
    std::string record;
    std::string codecs;
    std::string acceptFrom = "servers";
    std::optional<int> silenceTimeout;
    int statsInterval = 5;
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
            const auto until = std::min({deadline_, hangupAt_, transferAt_, holdAt_, resumeAt_});
            if (const auto event = nextEvent(until)) {
                handle(*event);
                continue;
            }
            if (const int signal = takeEndSignal()) {
                // The call is hung up and the registration released on the way out.
                std::cout << nlohmann::json{{"event", "signal"}, {"signal", signal}}.dump() << std::endl;
                result_ = Ok;
                break;
            }
            if (Clock::now() >= transferAt_) {
                transferAt_ = Clock::time_point::max();
                iaxc_blind_transfer_call(call_, o_.transferTo.c_str());
            } else if (Clock::now() >= holdAt_) {
                holdAt_ = Clock::time_point::max();
                resumeAt_ = Clock::now() + seconds(o_.holdFor);
                iaxc_quelch(call_, 0);
                std::cout << nlohmann::json{{"event", "hold"}, {"call", call_}}.dump() << std::endl;
            } else if (Clock::now() >= resumeAt_) {
                resumeAt_ = Clock::time_point::max();
                iaxc_unquelch(call_);
                std::cout << nlohmann::json{{"event", "resume"}, {"call", call_}}.dump() << std::endl;
            } else if (Clock::now() >= hangupAt_) {
                hangupAt_ = Clock::time_point::max();
                iaxc_dump_call_number(call_);
            } else if (Clock::now() >= deadline_) {
                timedOut();
            }
        }
        settle();
        return result_;
    }

    [[nodiscard]] bool registered() const { return registered_; }
    [[nodiscard]] const std::string &reason() const { return reason_; }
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

    // A registration or call the library would not send is followed at once by
    // a status text that says why; it turns a timeout or an unanswered call
    // into the reason.
    void settle()
    {
        if (result_ != RegistrationTimeout && result_ != NotAnswered)
            return;
        const auto until = Clock::now() + std::chrono::milliseconds(200);
        while (reason_.empty()) {
            const auto event = nextEvent(until);
            if (!event)
                break;
            handle(*event);
        }
        if (reason_.rfind("no server at", 0) == 0)
            result_ = NoServer;
        else if (reason_.rfind("cannot find the server", 0) == 0)
            result_ = UnknownServer;
    }

    void handle(const iaxc_event &event)
    {
        print(event);
        if (event.type == IAXC_EVENT_REGISTRATION && event.ev.reg.id == registrationId_ && !registered_ &&
            event.ev.reg.reply != IAXC_REGISTRATION_REPLY_RELEASED) {
            if (event.ev.reg.reply == IAXC_REGISTRATION_REPLY_ACK) {
                registered_ = true;
                startCallPhase();
            } else {
                result_ = event.ev.reg.reply == IAXC_REGISTRATION_REPLY_REJ ? RegistrationRejected
                                                                            : RegistrationTimeout;
            }
        } else if (event.type == IAXC_EVENT_TEXT && event.ev.text.type == IAXC_TEXT_TYPE_STATUS &&
                   event.ev.text.callNo == call_ && std::string(event.ev.text.message) == "transfer refused") {
            // The call is still ours; a script asked to hand it on, so it ends here.
            transferRefused_ = true;
            iaxc_dump_call_number(call_);
        } else if (event.type == IAXC_EVENT_TEXT && event.ev.text.type == IAXC_TEXT_TYPE_STATUS &&
                   (event.ev.text.callNo < 0 || event.ev.text.callNo == call_)) {
            reason_ = event.ev.text.message;
        } else if (event.type == IAXC_EVENT_TEXT && event.ev.text.type == IAXC_TEXT_TYPE_NOTICE) {
            const std::string message = event.ev.text.message;
            rejected_ = rejected_ || message.rfind("rejected", 0) == 0;
            busy_ = busy_ || message.find("cause 17") != std::string::npos;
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
            if (o_.holdAfter)
                holdAt_ = Clock::now() + seconds(*o_.holdAfter);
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
    Clock::time_point holdAt_ = Clock::time_point::max();
    Clock::time_point resumeAt_ = Clock::time_point::max();
    bool transferRefused_ = false;
    int registrationId_ = -1;
    bool registered_ = false;
    int call_ = -1;
    bool connected_ = false;
    bool rejected_ = false;
    bool busy_ = false;
    int result_ = -1;
    std::string reason_; // the library's status text on why nothing was sent
};

// "g722,ulaw": the codecs the call may use, most wanted first.
std::optional<std::vector<iaxc_format>> parseCodecs(const std::string &list)
{
    std::vector<iaxc_format> formats;
    std::istringstream names(list);
    std::string name;
    while (std::getline(names, name, ',')) {
        const auto format = vesk::tools::codecNamed(name);
        if (!format)
            return std::nullopt;
        formats.push_back(*format);
    }
    if (formats.empty())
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

// HOST, HOST:PORT or [IPv6]:PORT as --server takes it: the host, or why not.
std::optional<std::string> serverHost(const std::string &server, std::string &problem)
{
    std::string host = server;
    std::string port;
    if (!server.empty() && server.front() == '[') {
        const auto close = server.find(']');
        if (close == std::string::npos || (close + 1 < server.size() && server[close + 1] != ':')) {
            problem = "an IPv6 address goes in brackets: [ADDRESS]:PORT";
            return std::nullopt;
        }
        host = server.substr(1, close - 1);
        port = close + 1 < server.size() ? server.substr(close + 2) : "";
        if (close + 1 < server.size() && port.empty()) {
            problem = "the port after ':' is missing";
            return std::nullopt;
        }
    } else if (const auto colon = server.find(':'); colon != std::string::npos) {
        host = server.substr(0, colon);
        port = server.substr(colon + 1);
        if (port.empty() || port.find(':') != std::string::npos) {
            problem = "give HOST:PORT, or an IPv6 address as [ADDRESS]:PORT";
            return std::nullopt;
        }
    }
    if (host.empty()) {
        problem = "the host is missing";
        return std::nullopt;
    }
    if (!port.empty() && (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
                          std::stoi(port) < 1 || std::stoi(port) > 65535)) {
        problem = "the port must be a number from 1 to 65535";
        return std::nullopt;
    }
    return host;
}

bool resolvable(const std::string &host)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0)
        return false;
    ::freeaddrinfo(found);
    return true;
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
    app.add_option("--password-file", o.passwordFile, "file whose first line is the password (needed with --user)");
    app.add_flag("--no-password", o.noPassword,
                 "the server takes --user without a password (instead of --password-file)");
    app.add_flag("--register", o.registerFirst, "register with the server first");
    app.add_option("--dial", o.dial, "number to call (through --server when given)");
    app.add_flag("--answer", o.answer, "answer the first incoming call");
    app.add_option("--hangup-after", o.hangupAfter, "hang up SECONDS after the call is answered");
    app.add_option("--dtmf", o.dtmf, "DTMF digits to send once the call is answered");
    app.add_option("--transfer", o.transferTo,
                   "blind-transfer the connected call to NUMBER (the server takes it over and ends our call; "
                   "a refused transfer hangs up, exit code 11)");
    app.add_option("--transfer-after", o.transferAfter, "seconds after the answer before --transfer (default 0)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--hold-after", o.holdAfter,
                   "put the answered call on hold SECONDS after the answer (the far end stops sending sound)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--hold-for", o.holdFor, "seconds on hold before the call is taken back (default 1)")
        ->check(CLI::NonNegativeNumber);
    auto *portOption = app.add_option("--port", port, "local UDP port (0: any free port)")->check(CLI::Range(0, 65535));
    app.add_option("--timeout", o.timeout, "seconds to wait for registration, answer or an incoming call");
    app.add_flag("--levels", o.levels, "also print audio level events");
    app.add_option("--play", o.play, "WAV file played as the microphone from the answer on (mono; resampled to the call's rate)")
        ->check(CLI::ExistingFile);
    app.add_option("--record", o.record, "WAV file that records what the speaker plays from the answer on (16-bit mono at the call's rate: 16 kHz for g722, speex16 and opus, else 8 kHz)");
    app.add_option("--accept-from", o.acceptFrom,
                   "who may call in: servers (those registered with, the default) or anyone proving its address")
        ->check(CLI::IsMember({"servers", "anyone"}));
    app.add_option("--silence-timeout", o.silenceTimeout, "seconds without a frame from the peer before a call is lost")
        ->check(CLI::Range(1, 86400));
    app.add_option("--stats-interval", o.statsInterval,
                   "seconds between quality events during a call (default 5; 0: none, not even the last one)")
        ->check(CLI::Range(0, 86400));
    app.add_option("--codec", o.codecs,
                   "codecs the call may use, preferred first: opus, g722, speex16, ulaw, alaw, gsm, speex (e.g. g722,ulaw); default: all, in that order");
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
    app.set_version_flag("--version", "iaxcall " VESK_VERSION);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &error) {
        // --help and --version print and succeed; any other failure is one line.
        if (error.get_exit_code() == 0)
            return app.exit(error);
        std::cerr << "iaxcall: " << error.what() << " (see iaxcall --help)\n";
        return Usage;
    }
    if (*portOption)
        o.port = port;

    const auto usage = [](const std::string &problem) {
        std::cerr << "iaxcall: " << problem << " (see iaxcall --help)\n";
        return Usage;
    };
    if (!o.listDevices) {
        if (o.dial.empty() && !o.answer && !o.registerFirst)
            return usage("give --register, --dial NUMBER or --answer");
        if (o.registerFirst && (o.server.empty() || o.user.empty()))
            return usage("--register needs --server and --user");
        if (!o.dial.empty() && o.server.empty())
            return usage("--dial needs --server");
        if (!o.user.empty() && !o.server.empty() && o.passwordFile.empty() && !o.noPassword)
            return usage("--user needs --password-file, or --no-password for a server that asks for none");
        if (!o.passwordFile.empty() && o.noPassword)
            return usage("give --password-file or --no-password, not both");
    }
    if (!o.server.empty() && !o.listDevices) {
        std::string problem;
        const auto host = serverHost(o.server, problem);
        if (!host)
            return usage("--server " + o.server + ": " + problem);
        if (!resolvable(*host)) {
            std::cerr << "iaxcall: cannot find the server " << *host << "\n";
            return UnknownServer;
        }
    }
    std::optional<std::vector<iaxc_format>> formats;
    if (!o.codecs.empty() && !(formats = parseCodecs(o.codecs))) {
        std::cerr << "iaxcall: --codec takes a comma-separated list of opus, g722, speex16, ulaw, alaw, gsm, speex\n";
        return Usage;
    }
    // The library would only stop recording quietly; say so before any call is made.
    if (!o.record.empty() && !std::ofstream(o.record)) {
        std::cerr << "iaxcall: cannot write " << o.record << "\n";
        return Usage;
    }
    const auto password = readPassword(o.passwordFile);
    if (!password) {
        std::cerr << "iaxcall: cannot read the password file " << o.passwordFile << "\n";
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
    watchEndSignals();
    if (iaxc_initialize(audioType, 1) != 0) {
        std::cerr << "iaxcall: cannot initialise the IAX library\n";
        return CannotStart;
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
        iaxc_set_format_preference(formats->data(), static_cast<int>(formats->size()));
    iaxc_set_accept_from(o.acceptFrom == "anyone" ? IAXC_ACCEPT_FROM_ANYONE : IAXC_ACCEPT_FROM_SERVERS);
    if (o.silenceTimeout)
        iaxc_set_silence_timeout(*o.silenceTimeout);
    iaxc_set_netstat_interval(o.statsInterval);
    iaxc_set_encryption(o.encryption == "off"        ? IAXC_ENCRYPTION_OFF
                        : o.encryption == "required" ? IAXC_ENCRYPTION_REQUIRED
                                                     : IAXC_ENCRYPTION_OFFERED);
    if (iaxc_start_processing_thread() != 0) {
        std::cerr << "iaxcall: cannot start the IAX library\n";
        iaxc_shutdown();
        return CannotStart;
    }
    std::cout << nlohmann::json{{"event", "started"}, {"port", iaxc_get_bind_port()}}.dump() << std::endl;

    Session session(o, *password);
    const int result = session.run();
    iaxc_dump_all_calls();
    if (session.registered())
        iaxc_unregister(session.registrationId());
    iaxc_millisleep(300);
    printLastQuality();
    iaxc_statistics stats{};
    if (iaxc_get_statistics(&stats) == 0)
        std::cout << vesk::iaxcall::statisticsToJson(stats).dump() << std::endl;
    iaxc_stop_processing_thread();
    iaxc_shutdown();
    std::cout << nlohmann::json{{"event", "exit"}, {"code", result}}.dump() << std::endl;
    if (result == NoServer || result == UnknownServer)
        std::cerr << "iaxcall: " << session.reason() << "\n";
    else if (result != Ok)
        std::cerr << "iaxcall: " << outcomeText(result) << "\n";
    return result;
}
