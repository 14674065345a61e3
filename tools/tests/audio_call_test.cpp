// Whole calls driven from files: iaxcall plays a WAV into a call to
// iax-testserver and records what comes back, in every codec.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <numeric>
#include <span>

#include "audio/wav_file.h"
#include "child_process.h"
#include "codec_names.h"
#include "test_server_process.h"
#include "tone.h"

using namespace std::chrono_literals;
using vesk::testing::ChildProcess;
using vesk::testing::TestServerProcess;

namespace {

constexpr int Rate = 8000;
constexpr double EchoHz = 1000.0;

void writeTone(const std::string &path, double hz, double seconds)
{
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * Rate));
    for (std::size_t n = 0; n < samples.size(); ++n)
        samples[n] = static_cast<std::int16_t>(10000.0 *
                                               std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(n) / Rate));
    iax::audio::WavWriter writer(path);
    ASSERT_TRUE(writer.isOpen()) << path;
    writer.write(samples);
}

std::vector<std::int16_t> readWav(const std::string &path)
{
    std::vector<std::int16_t> samples;
    (void)iax::audio::readWavAt8k(path, samples);
    return samples;
}

// Goertzel power at `hz`, scaled so that a pure sine there gives its whole energy.
double powerShare(std::span<const std::int16_t> x, double hz)
{
    const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * hz / Rate);
    double s1 = 0, s2 = 0, energy = 0;
    for (const std::int16_t v : x) {
        const double s0 = v + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
        energy += static_cast<double>(v) * v;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    return energy > 0 ? power / (energy * static_cast<double>(x.size()) / 2.0) : 0.0;
}

// The share of 100 ms blocks that carry the tone, loud and nearly pure, between
// 300 ms after the first sound (jitter buffer filling, codec start-up) and the
// last sound. A busy machine may cost a block or two to concealment; a wrong
// codec, a wrong frequency or missing audio costs them all.
double toneBlocks(const std::vector<std::int16_t> &recording, double hz)
{
    const auto loud = [](std::int16_t v) { return std::abs(v) > 1000; };
    const auto first = std::find_if(recording.begin(), recording.end(), loud);
    const auto last = std::find_if(recording.rbegin(), recording.rend(), loud).base();
    constexpr std::size_t Block = Rate / 10;
    const auto from = static_cast<std::size_t>(first - recording.begin()) + Rate * 3 / 10;
    const auto to = static_cast<std::size_t>(last - recording.begin());
    int blocks = 0, withTone = 0;
    for (std::size_t at = from; at + Block <= to; at += Block, ++blocks) {
        const std::span<const std::int16_t> block(recording.data() + at, Block);
        const double energy = std::accumulate(block.begin(), block.end(), 0.0, [](double sum, std::int16_t v) {
            return sum + static_cast<double>(v) * v;
        });
        withTone += std::sqrt(energy / Block) > 2000 && powerShare(block, hz) > 0.8;
    }
    // Under a second of audio is a failure in itself: the calls last almost two.
    return blocks >= 10 ? static_cast<double>(withTone) / blocks : 0.0;
}

struct AudioCalls : ::testing::Test {
    std::filesystem::path dir;
    std::string passwordFile;

    void SetUp() override
    {
        dir = std::filesystem::path(::testing::TempDir()) / ("audio-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        passwordFile = (dir / "bob.pw").string();
        std::ofstream(passwordFile) << "bobpw\n";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::vector<std::string> call(const TestServerProcess &server, std::vector<std::string> args) const
    {
        std::vector<std::string> argv{IAXCALL_PATH, "--port", "0", "--server",
                                      "127.0.0.1:" + std::to_string(server.port()), "--user", "bob",
                                      "--password-file", passwordFile, "--timeout", "10"};
        argv.insert(argv.end(), args.begin(), args.end());
        return argv;
    }
};

struct AudioCall : AudioCalls, ::testing::WithParamInterface<std::string_view> {};

// iaxcall's state events, as JSON.
std::vector<nlohmann::json> states(const std::vector<std::string> &lines)
{
    std::vector<nlohmann::json> found;
    for (const auto &line : lines) {
        auto event = nlohmann::json::parse(line, nullptr, false);
        if (event.is_object() && event.value("event", "") == "state")
            found.push_back(std::move(event));
    }
    return found;
}

// The format the answered call ran with.
std::uint32_t answeredFormat(const std::vector<std::string> &lines)
{
    for (const auto &state : states(lines))
        if (state.value("state", 0) & IAXC_CALL_STATE_COMPLETE)
            return state.value("format", 0u);
    return 0;
}

} // namespace

TEST_P(AudioCall, EchoReturnsTheToneAndTheToneExtensionIsHeard)
{
    TestServerProcess server("user bob bobpw\n");
    ASSERT_TRUE(server.running());
    const std::string codec(GetParam());
    const std::string mic = (dir / "mic.wav").string();
    const std::string echoed = (dir / "echoed.wav").string();
    const std::string toned = (dir / "toned.wav").string();
    writeTone(mic, EchoHz, 3.0);

    // Both calls at once: the server keeps them apart and the test stays std::int16_t.
    ChildProcess echoCall(call(server, {"--codec", codec, "--play", mic, "--record", echoed, "--dial", "600",
                                        "--hangup-after", "1.8"}));
    ChildProcess toneCall(
        call(server, {"--codec", codec, "--record", toned, "--dial", "601", "--hangup-after", "1.8"}));
    ASSERT_EQ(echoCall.wait(20s), 0);
    ASSERT_EQ(toneCall.wait(20s), 0);

    const auto format = *vesk::tools::codecNamed(codec);
    EXPECT_EQ(answeredFormat(echoCall.lines()), format);
    EXPECT_EQ(answeredFormat(toneCall.lines()), format);

    EXPECT_GE(toneBlocks(readWav(echoed), EchoHz), 0.75) << "the echo is not the tone that was played";
    EXPECT_GE(toneBlocks(readWav(toned), vesk::testserver::ToneHz), 0.75) << "the tone extension is not heard";
}

INSTANTIATE_TEST_SUITE_P(EveryCodec, AudioCall, ::testing::Values("ulaw", "alaw", "gsm", "speex"),
                         [](const auto &info) { return std::string(info.param); });

TEST_F(AudioCalls, NoCommonCodecEndsTheCallWithItsCause)
{
    TestServerProcess server("user bob bobpw\ncodec gsm\n");
    ASSERT_TRUE(server.running());
    ChildProcess ulawOnly(call(server, {"--codec", "ulaw", "--dial", "600", "--hangup-after", "1"}));
    EXPECT_EQ(ulawOnly.wait(20s), 4);
    EXPECT_TRUE(ulawOnly.waitForLine({"\"text\"", "rejected", "cause 58", "Unable to negotiate codec"}, 1s));
    const auto ulawStates = states(ulawOnly.lines());
    ASSERT_FALSE(ulawStates.empty());
    EXPECT_FALSE(ulawStates.back().value("state", 0) & IAXC_CALL_STATE_ACTIVE) << "the call did not end";

    // The same server still takes a call that can use its codec.
    ChildProcess either(call(server, {"--codec", "ulaw,gsm", "--dial", "600", "--hangup-after", "0.3"}));
    EXPECT_EQ(either.wait(20s), 0);
    EXPECT_EQ(answeredFormat(either.lines()), static_cast<std::uint32_t>(IAXC_FORMAT_GSM));
}

// An encrypted echo call in every codec, with the server changing its key
// before the first voice and every second after: the tone comes back whole.
TEST_P(AudioCall, EncryptedEchoCarriesTheToneBothWaysThroughKeyRotation)
{
    TestServerProcess server("user bob bobpw encryption\nkeyrotation 1\n");
    ASSERT_TRUE(server.running());
    const std::string codec(GetParam());
    const std::string mic = (dir / "mic.wav").string();
    const std::string echoed = (dir / "echoed.wav").string();
    writeTone(mic, EchoHz, 4.0);

    ChildProcess echoCall(call(server, {"--codec", codec, "--encryption", "required", "--play", mic, "--record",
                                        echoed, "--dial", "600", "--hangup-after", "2.8"}));
    ASSERT_EQ(echoCall.wait(20s), 0);
    EXPECT_EQ(answeredFormat(echoCall.lines()), *vesk::tools::codecNamed(codec));
    for (const auto &state : states(echoCall.lines())) {
        if (state.value("state", 0) & IAXC_CALL_STATE_COMPLETE) {
            EXPECT_TRUE(state.value("encrypted", false)) << state.dump();
        }
    }
    EXPECT_GE(toneBlocks(readWav(echoed), EchoHz), 0.75) << "the encrypted echo is not the tone that was played";
}

// "required" never falls back to a clear call, and a server that insists on
// encryption refuses a phone that will not encrypt; both end cleanly.
TEST_F(AudioCalls, EncryptionRequiredOnOneSideOnlyEndsTheCallCleanly)
{
    TestServerProcess clearServer("user bob bobpw\n");
    ASSERT_TRUE(clearServer.running());
    ChildProcess required(call(clearServer, {"--encryption", "required", "--dial", "600", "--hangup-after", "1"}));
    EXPECT_EQ(required.wait(20s), 4);
    EXPECT_TRUE(required.waitForLine({"the server does not offer encryption"}, 1s));
    for (const auto &state : states(required.lines())) {
        EXPECT_FALSE(state.value("state", 0) & IAXC_CALL_STATE_COMPLETE) << "no clear call may connect";
    }

    TestServerProcess forcing("user bob bobpw forceencryption\n");
    ASSERT_TRUE(forcing.running());
    ChildProcess off(call(forcing, {"--encryption", "off", "--dial", "600", "--hangup-after", "1"}));
    EXPECT_EQ(off.wait(20s), 4);
    EXPECT_TRUE(off.waitForLine({"rejected: cause 50"}, 1s));
}

// The server calling a registered phone: the phone challenges it and the call
// is encrypted on both legs, so a phone that requires encryption still answers.
TEST_F(AudioCalls, IncomingCallFromTheServerIsEncryptedToo)
{
    TestServerProcess server("user bob bobpw encryption\nuser alice alicepw encryption\n");
    ASSERT_TRUE(server.running());
    const std::string alicePw = (dir / "alice.pw").string();
    std::ofstream(alicePw) << "alicepw\n";
    ChildProcess alice({IAXCALL_PATH, "--port", "0", "--server", "127.0.0.1:" + std::to_string(server.port()),
                        "--user", "alice", "--password-file", alicePw, "--register", "--answer", "--encryption",
                        "required", "--timeout", "20"});
    ASSERT_TRUE(alice.waitForLine({"\"registration\"", "\"ack\""}));
    ChildProcess bob(call(server, {"--encryption", "required", "--dial", "alice", "--dtmf", "9", "--hangup-after",
                                   "0.8"}));
    EXPECT_EQ(bob.wait(20s), 0);
    EXPECT_EQ(alice.wait(10s), 0);
    EXPECT_TRUE(alice.waitForLine({"\"dtmf\"", "\"9\""}, 1s));
    EXPECT_TRUE(alice.waitForLine({"\"complete\"", "\"encrypted\":true"}, 1s));
    EXPECT_TRUE(bob.waitForLine({"\"complete\"", "\"encrypted\":true"}, 1s));
}
