// Interoperability with implementations that are not ours: Debian's iaxmodem
// (an IAX2 endpoint on a different library) calls and is called by iaxcall,
// and tshark decodes what we send without a malformed frame.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include <nlohmann/json.hpp>

#include <cmath>
#include <numbers>

#include "audio/wav_file.h"
#include "child_process.h"
#include "media/g711.h"
#include "free_udp_port.h"
#include "test_server_process.h"

using namespace std::chrono_literals;
using vesk::testing::ChildProcess;
using vesk::testing::freeUdpPort;
using vesk::testing::findProgram;
using vesk::testing::TestServerProcess;

namespace {

// Returns an empty string when the directory can't be made, which SetUp turns into a failed
// assertion before any test uses the path.
std::string scratchDirectory()
{
    // mkdtemp writes the unique suffix over the X characters in place, so this has to be a
    // writable array and not a pointer to a literal.
    char name[] = "/tmp/vesk-interop-XXXXXX";
    if (!::mkdtemp(name))
        return {};
    // iaxmodem drops to user uucp and must still reach its device link here.
    ::chmod(name, 0777);
    return name;
}

// A packet capture on the loopback interface, decoded afterwards.
class Capture {
public:
    // Only the given UDP ports are captured: other tests may be talking on loopback too.
    Capture(const std::string &directory, const std::vector<int> &ports)
        : file_(directory + "/capture.pcap"),
          tshark_({findProgram("tshark"), "-i", "lo", "-f", portFilter(ports), "-w", file_}, true)
    {
        // Traffic sent before tshark reports that it is capturing would be missing from the file,
        // so tests assert ready() before they start a call. If the line does not come within 15
        // seconds, ready() stays false.
        ready_ = tshark_.waitForLine({"Capturing on"}, 15s);
    }

    [[nodiscard]] bool ready() const { return ready_; }

    // Decoded summary lines (or the fields `output` asks for); `ports` are decoded as IAX2 besides 4569.
    std::vector<std::string> decode(const std::vector<int> &ports, const std::string &filter,
                                    const std::vector<std::string> &output = {})
    {
        // The first decode ends the capture for good and later ones read the same file again. A
        // test must therefore finish all its traffic before it decodes anything.
        if (!stopped_) {
            // The pause gives the last packets time to reach tshark. SIGINT then ends the capture
            // the way Ctrl-C does, so that the file is closed properly before it is read.
            std::this_thread::sleep_for(500ms);
            tshark_.terminate(SIGINT);
            tshark_.wait(10s);
            stopped_ = true;
        }
        std::vector<std::string> args{findProgram("tshark"), "-r", file_};
        // Each port gets a dissector rule of its own, for example "-d udp.port==40000,iax2".
        // Without it tshark would show test traffic on such a port as plain UDP and the "iax2"
        // filters would match nothing.
        for (const int port : ports) {
            args.push_back("-d");
            args.push_back("udp.port==" + std::to_string(port) + ",iax2");
        }
        args.insert(args.end(), output.begin(), output.end());
        args.push_back("-Y");
        args.push_back(filter);
        ChildProcess reader(args);
        reader.wait(30s);
        return reader.lines();
    }

private:
    // Ports 5000 and 5001 give "udp port 5000 or udp port 5001". An empty list gives an empty
    // filter, which would capture everything on the interface.
    static std::string portFilter(const std::vector<int> &ports)
    {
        std::string filter;
        for (const int port : ports)
            filter += (filter.empty() ? "udp port " : " or udp port ") + std::to_string(port);
        return filter;
    }

    // Has to stay declared before tshark_: members are initialised in declaration order, and the
    // tshark command line is built from this path.
    std::string file_;
    ChildProcess tshark_;
    bool ready_ = false;
    bool stopped_ = false;
};

// iaxmodem with its own configuration, driven through its pty with AT commands.
class Modem {
public:
    // iaxmodem listens on `port` and calls its server at 127.0.0.1:`serverPort`.
    Modem(const std::string &directory, int port, int serverPort)
        : device_(directory + "/ttyIAXvesk"), config_(directory + "/iaxmodem.conf")
    {
        // The temporary stream is destroyed at the end of this statement, so the configuration is
        // flushed and closed before iaxmodem is started to read it.
        std::ofstream(config_) << "device " << device_ << "\nowner uucp:uucp\nmode 666\nport " << port
                               << "\nrefresh 0\nserver 127.0.0.1:" << serverPort
                               << "\npeername vesk\nsecret unused\ncodec ulaw\n";
        // iaxmodem reads /etc/iaxmodem/<name>; a name that climbs out reaches our file.
        process_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{findProgram("iaxmodem"), "../.." + config_}, true);
        // The device link appears only once iaxmodem is up, so opening it is retried every 50 ms,
        // for about 5 seconds in all. O_NONBLOCK is what lets drain() stop when there is nothing
        // to read, and O_NOCTTY keeps the pty from becoming the test's controlling terminal.
        for (int i = 0; i < 100 && fd_ < 0; ++i) {
            std::this_thread::sleep_for(50ms);
            fd_ = ::open(device_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        }
    }

    ~Modem()
    {
        if (fd_ >= 0)
            ::close(fd_);
        process_.reset();
    }

    [[nodiscard]] bool ready() const { return fd_ >= 0; }

    // Sends one AT line, ended by a carriage return, then waits a fixed time and returns whatever
    // has arrived. The reply is not parsed, and it can include earlier output that nobody has
    // drained.
    std::string command(const std::string &at, std::chrono::milliseconds settle = 400ms)
    {
        const std::string line = at + "\r";
        (void)!::write(fd_, line.data(), line.size());
        std::this_thread::sleep_for(settle);
        return drain();
    }

    std::string drain()
    {
        std::string out;
        char chunk[256];
        // On the non-blocking descriptor an empty pty makes read return -1, which ends the loop
        // just as end of file does. Output that arrives later is left for the next call.
        for (ssize_t n; (n = ::read(fd_, chunk, sizeof chunk)) > 0;)
            out.append(chunk, static_cast<std::size_t>(n));
        return out;
    }

private:
    std::string device_;
    std::string config_;
    std::unique_ptr<ChildProcess> process_;
    int fd_ = -1;
};

// All parts have to occur in one and the same line, in any order; parts spread over two lines do
// not count. Matching is by plain substring and is case-sensitive.
bool contains(const std::vector<std::string> &lines, const std::vector<std::string> &parts)
{
    for (const auto &line : lines) {
        bool all = true;
        for (const auto &p : parts)
            all = all && line.find(p) != std::string::npos;
        if (all)
            return true;
    }
    return false;
}

class Interop : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip here returns from SetUp and the test body does not run, but TearDown still does.
        // That is why TearDown checks for an empty directory_.
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root: iaxmodem reads /etc/iaxmodem and tshark captures on lo";
        if (findProgram("iaxmodem").empty() || findProgram("tshark").empty())
            GTEST_SKIP() << "iaxmodem or tshark is not installed";
        directory_ = scratchDirectory();
        ASSERT_FALSE(directory_.empty());
    }

    void TearDown() override
    {
        if (!directory_.empty())
            std::filesystem::remove_all(directory_);
    }

    std::string directory_;
};

} // namespace

TEST_F(Interop, TsharkDecodesOurRegistrationAndCallsWithoutMalformedFrames)
{
    TestServerProcess server("user bob bobpw\n");
    ASSERT_TRUE(server.running());
    // The capture starts ahead of the first call because the frames expected below include the
    // registration, which comes at the very beginning of a call.
    Capture capture(directory_, {server.port()});
    ASSERT_TRUE(capture.ready());
    const std::string pw = directory_ + "/bob.pw";
    std::ofstream(pw) << "bobpw\n";
    const std::string where = "127.0.0.1:" + std::to_string(server.port());
    for (const char *number : {"600", "601", "603"}) {
        ChildProcess call({IAXCALL_PATH, "--port", "0", "--server", where, "--user", "bob", "--password-file", pw,
                           "--register", "--dial", number, "--dtmf", "1", "--hangup-after", "0.3"});
        ASSERT_TRUE(call.wait(20s)) << number;
    }
    // The three calls are judged together: each frame name has to turn up somewhere in the whole
    // capture, not in every call.
    const auto all = capture.decode({server.port()}, "iax2");
    for (const char *frame : {"REGREQ", "CALLTOKEN", "REGAUTH", "REGACK", "REGREL", "NEW", "AUTHREQ", "AUTHREP",
                              "ACCEPT", "RINGING", "ANSWER", "HANGUP", "BUSY", "Mini packet", "Voice", "DTMF"})
        EXPECT_TRUE(contains(all, {frame})) << frame;
    // Selects frames tshark could not parse or marked with an error. Comparing with an empty list,
    // instead of testing a flag, makes a failure print the offending lines. The checks above have
    // already shown that the same file holds decoded frames, so an empty result here is not just
    // an empty capture.
    EXPECT_EQ(capture.decode({server.port()}, "iax2 && (_ws.malformed || _ws.expert.severity >= error)"),
              std::vector<std::string>{});
}

TEST_F(Interop, IaxmodemAndIaxcallCallEachOtherAndBothHangUpCleanly)
{
    // Both ports are chosen up front because the modem's configuration and the capture filter need
    // them before either program runs. They are drawn again while equal, since the modem and the
    // phone each need a port of their own.
    const int modemPort = freeUdpPort();
    int phonePort = freeUdpPort();
    while (phonePort == modemPort)
        phonePort = freeUdpPort();
    Capture capture(directory_, {modemPort, phonePort});
    ASSERT_TRUE(capture.ready());
    Modem modem(directory_, modemPort, phonePort);
    ASSERT_TRUE(modem.ready()) << "iaxmodem did not create its device";
    // ATZ resets the modem's settings, so ATE0, which turns command echo off, has to come after
    // it.
    modem.command("ATZ");
    modem.command("ATE0");

    // iaxmodem calls its configured server, which is iaxcall.
    {
        const std::string port = std::to_string(phonePort);
        ChildProcess answer({IAXCALL_PATH, "--port", port, "--accept-from", "anyone", "--answer", "--hangup-after", "1",
                             "--timeout", "20"});
        // The modem may dial only once iaxcall reports that it has started on this port, or the
        // call could arrive before anyone listens.
        ASSERT_TRUE(answer.waitForLine({"\"started\"", port}, 5s));
        std::this_thread::sleep_for(3s);
        // The trailing semicolon returns the modem to command mode after dialling, so it does not
        // wait for a carrier that a voice call would never give.
        modem.command("ATDT4321;", 1s);
        ASSERT_EQ(answer.wait(30s), 0);
        // One output line has to carry the completion, the caller's name and the dialled number
        // together.
        EXPECT_TRUE(contains(answer.lines(), {"\"complete\"", "IAXmodem", "4321"}));
    }

    // iaxcall calls iaxmodem, which answers after the first ring.
    modem.command("ATS0=1");
    std::this_thread::sleep_for(10s); // iaxmodem refuses calls for a while after a reset or a hang-up
    // The capture was not told the port this iaxcall uses, but it still sees the call, because
    // every packet has modemPort at one end.
    ChildProcess dial({IAXCALL_PATH, "--port", "0", "--server", "127.0.0.1:" + std::to_string(modemPort), "--dial",
                       "123", "--hangup-after", "1", "--timeout", "15"});
    EXPECT_EQ(dial.wait(30s), 0);
    EXPECT_TRUE(contains(dial.lines(), {"\"complete\""}));
    modem.drain();

    // This first decode also stops the capture, so both calls have to be over by now.
    EXPECT_TRUE(contains(capture.decode({modemPort, phonePort}, "iax2"), {"HANGUP"}));
    EXPECT_EQ(capture.decode({modemPort, phonePort}, "iax2 && (_ws.malformed || _ws.expert.severity >= error)"),
              std::vector<std::string>{});
}

namespace {

// Takes two hex digits per byte: "8001" becomes 0x80, 0x01. A single digit left at the end is
// dropped and an empty string gives no bytes; a pair that does not start with a hex digit makes
// std::stoi throw.
std::vector<std::uint8_t> fromHex(const std::string &hex)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Whether 160 µ-law bytes are a clear 1 kHz tone (20 whole cycles: one Goertzel bin).
bool carriesTone(std::span<const std::uint8_t> ulaw)
{
    // 1000 Hz at 8000 samples per second is an eighth of a turn per sample, so the coefficient is
    // 2·cos(45°), about 1.414.
    const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * 1000.0 / 8000.0);
    double s1 = 0, s2 = 0, energy = 0;
    for (const std::uint8_t code : ulaw) {
        const double v = iax::media::g711::ulawToLinear(code);
        const double s0 = v + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
        energy += v * v;
    }
    // The squared magnitude of the 1 kHz bin, taken from the last two filter states.
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    // For a pure sine of amplitude A over N samples the power is A²N²/4 and the energy A²N/2, so
    // the ratio is 1; sound at other frequencies lowers it. The limit of 0.8 leaves room for µ-law
    // rounding. Testing the energy first rejects digital silence and avoids dividing by zero.
    return energy > 0 && power / (energy * static_cast<double>(ulaw.size()) / 2.0) > 0.8;
}

struct Seen {
    // Counts datagrams of at least 4 bytes, in both directions.
    int datagrams = 0;
    int toneFrames = 0;  // 160-byte voice payloads that read as the tone
    int digitFrames = 0; // full DTMF frames carrying one of the dialled digits
};

// What anyone on the path reads in the datagrams to and from one local port.
Seen readable(Capture &capture, int serverPort, int port, const std::string &digits)
{
    Seen seen;
    // Both calls share one capture, so the filter on the client's own port separates them. The
    // field options make tshark print each UDP payload as a hex string instead of a summary line.
    for (const auto &hex : capture.decode({serverPort}, "udp.port==" + std::to_string(port),
                                          {"-T", "fields", "-e", "udp.payload"})) {
        const auto bytes = fromHex(hex);
        // Anything shorter than the 4-byte mini frame header can't be classified.
        if (bytes.size() < 4)
            continue;
        ++seen.datagrams;
        // In IAX2 the top bit of the first byte marks a full frame, whose header is 12 bytes long.
        // In a full frame byte 10 is the frame type and byte 11 the subclass, which for DTMF is
        // the digit as a character.
        const bool full = bytes[0] & 0x80;
        const std::size_t header = full ? 12 : 4;
        if (full && bytes.size() >= 12 && bytes[10] == 0x01 && digits.find(static_cast<char>(bytes[11])) != std::string::npos)
            ++seen.digitFrames;
        // Requires exactly 160 bytes after the header, 20 ms of µ-law at 8 kHz: 172 bytes for a
        // full frame and 164 for a mini frame.
        if (bytes.size() == header + 160 && carriesTone(std::span(bytes).subspan(header)))
            ++seen.toneFrames;
    }
    return seen;
}

// Finds the local port in the program's JSON output. Parsing is told not to throw, so lines that
// are not JSON are passed over. Returns 0 when no "started" event was printed.
int startedPort(ChildProcess &process)
{
    for (const auto &line : process.lines()) {
        const auto event = nlohmann::json::parse(line, nullptr, false);
        if (event.is_object() && event.value("event", "") == "started")
            return event.value("port", 0);
    }
    return 0;
}

} // namespace

TEST_F(Interop, CaptureOfAnEncryptedCallShowsNoVoiceOrDigitsWhileAClearCallDoes)
{
    TestServerProcess server("user bob bobpw encryption\n");
    ASSERT_TRUE(server.running());
    Capture capture(directory_, {server.port()});
    ASSERT_TRUE(capture.ready());
    const std::string pw = directory_ + "/bob.pw";
    std::ofstream(pw) << "bobpw\n";
    const std::string mic = directory_ + "/tone.wav";
    {
        // Three seconds at 8000 samples per second. Eight samples make one cycle, which is the 1
        // kHz that carriesTone looks for.
        std::vector<std::int16_t> samples(8000 * 3);
        for (std::size_t n = 0; n < samples.size(); ++n)
            samples[n] = static_cast<std::int16_t>(8000.0 * std::sin(2.0 * std::numbers::pi * 1000.0 * n / 8000.0));
        // Leaving this block destroys the writer before either call is told to play the file.
        iax::audio::WavWriter writer(mic);
        ASSERT_TRUE(writer.isOpen());
        writer.write(samples);
    }
    const std::string where = "127.0.0.1:" + std::to_string(server.port());
    const std::string digits = "4729";
    // The capture reports itself ready a moment before its filter sees everything.
    std::this_thread::sleep_for(1s);
    std::map<std::string, int> ports;
    // The clear call is the control: finding nothing in the encrypted one proves something only if
    // the same search finds voice and digits here.
    for (const char *encryption : {"off", "required"}) {
        ChildProcess call({IAXCALL_PATH, "--port", "0", "--server", where, "--user", "bob", "--password-file", pw,
                           "--register", "--codec", "ulaw", "--encryption", encryption, "--play", mic, "--dial", "600", "--dtmf",
                           digits, "--hangup-after", "1.5"});
        ASSERT_EQ(call.wait(20s), 0) << encryption;
        ports[encryption] = startedPort(call);
    }
    std::map<std::string, Seen> seen;
    // Decoding waits until both calls are done, because the first decode stops the shared capture.
    for (const auto &[encryption, port] : ports)
        seen[encryption] = readable(capture, server.port(), port, digits);
    EXPECT_GT(seen["off"].toneFrames, 20) << "the clear call's voice is readable";
    // Exactly 4 frames for "4729". The count covers both directions, so a digit sent twice would
    // break the equality.
    EXPECT_EQ(seen["off"].digitFrames, static_cast<int>(digits.size())) << "and so are its digits";
    // Shows that the encrypted call did carry traffic, so the two zeros below do not come from an
    // empty selection.
    EXPECT_GT(seen["required"].datagrams, 50);
    EXPECT_EQ(seen["required"].toneFrames, 0);
    EXPECT_EQ(seen["required"].digitFrames, 0);
}
