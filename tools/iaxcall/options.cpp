/*
 * Reads the command line in stages and stops at the first problem, which is told on standard error
 * and returned as an exit code. parse lets CLI11 fill the options and check single values, then
 * checkCombination looks at options that depend on one another and looks up the server.
 * readCommandLine runs both, then resolves the codec names, tries the recording file and reads the
 * password. Given carries the raw answers between these stages, and only its options member leaves
 * this file.
 */
#include "options.h"

#include <CLI/CLI.hpp>

#include <netdb.h>

#include <fstream>
#include <iostream>
#include <sstream>

#include "common/codec_table.h"
#include "common/server_address.h"
#include "exit_code.h"

namespace vesk::iaxcall {

namespace {

// What the command line says before it is checked and the files are read.
struct Given {
    // Filled directly by CLI11; formats and password stay unset until readCommandLine works them
    // out from the fields below.
    Options options;
    // Empty when the option was not given, which readPassword takes as an empty password.
    std::string passwordFile;
    bool noPassword = false;
    // The list as typed; it is split only after the option combinations have passed.
    std::string codecs;
};

// HOST, HOST:PORT or [IPv6]:PORT as --server takes it: the host, or why not.
std::optional<std::string> serverHost(const std::string &server, std::string &problem)
{
    // The port is checked along with the host, but only the host is returned, because the caller
    // needs no more for its lookup. The problem text is written only when the result is empty.
    const iax::ParsedServerAddress parsed = iax::parseServerAddress(server);
    switch (parsed.problem) {
    case iax::ServerAddressProblem::None:
        return parsed.address.host;
    case iax::ServerAddressProblem::Blank:
        problem = "the server address must not contain blanks";
        break;
    case iax::ServerAddressProblem::NoHost:
        problem = "the host is missing";
        break;
    // Both bracket mistakes get the same advice, as the cure is the same.
    case iax::ServerAddressProblem::UnclosedBracket:
    case iax::ServerAddressProblem::AfterBracket:
        problem = "an IPv6 address goes in brackets: [ADDRESS]:PORT";
        break;
    case iax::ServerAddressProblem::BadPort:
        problem = "the port must be a number from 1 to 65535";
        break;
    }
    return std::nullopt;
}

bool resolvable(const std::string &host)
{
    // The zeroed hints leave the address family open, so an IPv4 or an IPv6 answer will do. IAX2
    // runs over UDP, and asking for datagram sockets keeps the lookup to that kind. Only success
    // matters here: the addresses are freed at once, and the call may block while the resolver
    // works.
    addrinfo hints{};
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0)
        return false;
    ::freeaddrinfo(found);
    return true;
}

// "g722,ulaw": the codecs the call may use, most wanted first.
std::optional<std::vector<iaxc_format>> parseCodecs(const std::string &list)
{
    std::vector<iaxc_format> formats;
    std::istringstream names(list);
    std::string name;
    while (std::getline(names, name, ',')) {
        const std::uint64_t format = iax::carriedFormatNamed(name);
        // One unknown name rejects the whole list, so a misspelt codec is reported instead of
        // being dropped from the choice. Zero serves as "no such format".
        if (format == 0)
            return std::nullopt;
        formats.push_back(format);
    }
    // Reached with nothing collected when the list is empty, since the loop then reads no name.
    if (formats.empty())
        return std::nullopt;
    return formats;
}

std::optional<std::string> readPassword(const std::string &path)
{
    // An empty string means no password file was asked for, while an empty optional means the file
    // could not be opened. The caller treats only the second as an error.
    if (path.empty())
        return std::string();
    std::ifstream in(path);
    if (!in)
        return std::nullopt;
    std::string line;
    std::getline(in, line);
    // getline has already removed the line feed, but a file with CRLF line ends leaves a carriage
    // return, which would become part of the password: "abc\r" must become "abc".
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    return line;
}

// The options as CLI11 reads them, or the exit code when it has printed
// help, the version or why the command line is wrong.
std::optional<int> parse(int argc, char **argv, Given &given)
{
    // Options are bound by reference to their variables, which therefore have to outlive app.parse
    // below. The checks attached to them run inside that call, so a value out of range ends in the
    // same catch block as an unknown option.
    CLI::App app{"Command-line IAX2 phone: register, dial or answer, send DTMF, print events as JSON lines"};
    Options &o = given.options;
    // A plain int for CLI11 to fill; it is copied to o.port at the end only if the option was
    // present.
    int port = 0;
    app.add_option("--server", o.server, "IAX2 server HOST[:PORT]");
    app.add_option("--user", o.user, "user name for registration and calls");
    app.add_option("--password-file", given.passwordFile,
                   "file whose first line is the password (needed with --user)");
    app.add_flag("--no-password", given.noPassword,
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
    // Held in an optional, so that 0 seconds can be told from no hold at all.
    app.add_option("--hold-after", o.holdAfter,
                   "put the answered call on hold SECONDS after the answer (the far end stops sending sound)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--hold-for", o.holdFor, "seconds on hold before the call is taken back (default 1)")
        ->check(CLI::NonNegativeNumber);
    auto *portOption = app.add_option("--port", port, "local UDP port (0: any free port)")->check(CLI::Range(0, 65535));
    app.add_option("--timeout", o.timeout, "seconds to wait for registration, answer or an incoming call");
    app.add_flag("--levels", o.levels, "also print audio level events");
    // The file must exist when the command line is parsed, so a wrong path ends with Usage before
    // the library starts.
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
    app.add_option("--codec", given.codecs,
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
    // The two literals are joined by the preprocessor's neighbour rule, so VESK_VERSION must be
    // defined as a quoted string.
    app.set_version_flag("--version", "iaxcall " VESK_VERSION);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &error) {
        // --help and --version print and succeed; any other failure is one line.
        if (error.get_exit_code() == 0)
            return app.exit(error);
        // CLI11's own exit would print its message in its own form and return its own code; this
        // keeps to one line and the code Usage.
        std::cerr << "iaxcall: " << error.what() << " (see iaxcall --help)\n";
        return Usage;
    }
    // Tests whether the option was given, not its value, because 0 is a valid port. main passes
    // the library 0 when the option is absent, -1 for "--port 0", and the number itself otherwise.
    if (*portOption)
        o.port = port;
    return std::nullopt;
}

// Options that only make sense together; the exit code when they do not.
std::optional<int> checkCombination(const Given &given)
{
    const Options &o = given.options;
    // Prints the problem and yields the code in one step, so each rule below is a single return
    // statement.
    const auto usage = [](const std::string &problem) {
        std::cerr << "iaxcall: " << problem << " (see iaxcall --help)\n";
        return Usage;
    };
    // Listing devices needs no server or call, so it skips all the rules below, the host lookup
    // included.
    if (o.listDevices)
        return std::nullopt;
    if (o.dial.empty() && !o.answer && !o.registerFirst)
        return usage("give --register, --dial NUMBER or --answer");
    if (o.registerFirst && (o.server.empty() || o.user.empty()))
        return usage("--register needs --server and --user");
    if (!o.dial.empty() && o.server.empty())
        return usage("--dial needs --server");
    // Applies only when a user and a server are both given: leaving out the password has to be
    // said openly with --no-password, so a forgotten file is not taken for an empty password.
    if (!o.user.empty() && !o.server.empty() && given.passwordFile.empty() && !given.noPassword)
        return usage("--user needs --password-file, or --no-password for a server that asks for none");
    if (!given.passwordFile.empty() && given.noPassword)
        return usage("give --password-file or --no-password, not both");
    // Without a server, as with --answer alone, there is no address to check or look up.
    if (o.server.empty())
        return std::nullopt;
    std::string problem;
    const auto host = serverHost(o.server, problem);
    // The form of the address is checked before the lookup, so a typing mistake is told at once,
    // without waiting for the resolver. It ends with Usage (1), while a well-formed name that
    // cannot be found ends with UnknownServer (8).
    if (!host)
        return usage("--server " + o.server + ": " + problem);
    if (!resolvable(*host)) {
        std::cerr << "iaxcall: cannot find the server " << *host << "\n";
        return UnknownServer;
    }
    return std::nullopt;
}

} // namespace

CommandLine readCommandLine(int argc, char **argv)
{
    Given given;
    // An exit code of 0 also stops here: --help and --version set the optional to 0, which still
    // counts as present.
    if (const auto exitNow = parse(argc, argv, given))
        return {given.options, exitNow};
    if (const auto exitNow = checkCombination(given))
        return {given.options, exitNow};
    Options &o = given.options;
    // Assigns and tests in one expression. Without --codec the left side is false, formats stays
    // empty and main leaves the library's own preference in place.
    if (!given.codecs.empty() && !(o.formats = parseCodecs(given.codecs))) {
        std::cerr << "iaxcall: --codec takes a comma-separated list of opus, g722, speex16, ulaw, alaw, gsm, speex\n";
        return {o, Usage};
    }
    // The library would only stop recording quietly; say so before any call is made.
    if (!o.record.empty() && !std::ofstream(o.record)) {
        // The test opens the file for writing, which creates it or empties an existing one, so it
        // comes after the option checks and the codec list.
        std::cerr << "iaxcall: cannot write " << o.record << "\n";
        return {o, Usage};
    }
    const auto password = readPassword(given.passwordFile);
    if (!password) {
        std::cerr << "iaxcall: cannot read the password file " << given.passwordFile << "\n";
        return {o, Usage};
    }
    // Set last, once the other checks have passed, so the options returned with an error here
    // carry no password.
    o.password = *password;
    return {o, std::nullopt};
}

} // namespace vesk::iaxcall
