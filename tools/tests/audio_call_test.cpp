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
#include "common/codec_table.h"
#include "recorded_tone.h"
#include "../../iax/tests/media/signals.h"
#include "test_server_process.h"
#include "tone.h"

using namespace std::chrono_literals;
using vesk::testing::ChildProcess;
using vesk::testing::TestServerProcess;
using vesk::testing::toneBlocks;

namespace {

constexpr double EchoHz = 1000.0;

std::vector<std::int16_t> readWav(const std::string &path)
{
    std::vector<std::int16_t> samples;
    (void)iax::audio::readWavAt8k(path, samples);
    return samples;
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
std::uint64_t answeredFormat(const std::vector<std::string> &lines)
{
    for (const auto &state : states(lines))
        if (state.value("state", 0) & IAXC_CALL_STATE_COMPLETE)
            return state.value("format", std::uint64_t{0});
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
    ASSERT_TRUE(vesk::testing::writeToneWav(mic, EchoHz, 3.0)) << mic;

    // Both calls at once: the server keeps them apart and the test stays std::int16_t.
    ChildProcess echoCall(call(server, {"--codec", codec, "--play", mic, "--record", echoed, "--dial", "600",
                                        "--hangup-after", "1.8"}));
    ChildProcess toneCall(
        call(server, {"--codec", codec, "--record", toned, "--dial", "601", "--hangup-after", "1.8"}));
    ASSERT_EQ(echoCall.wait(20s), 0);
    ASSERT_EQ(toneCall.wait(20s), 0);

    const auto format = iax::carriedFormatNamed(codec);
    EXPECT_EQ(answeredFormat(echoCall.lines()), format);
    EXPECT_EQ(answeredFormat(toneCall.lines()), format);

    EXPECT_GE(toneBlocks(readWav(echoed), EchoHz), 0.75) << "the echo is not the tone that was played";
    EXPECT_GE(toneBlocks(readWav(toned), vesk::testserver::ToneHz), 0.75) << "the tone extension is not heard";
}

INSTANTIATE_TEST_SUITE_P(EveryCodec, AudioCall,
                         ::testing::Values("ulaw", "alaw", "gsm", "speex", "g722", "speex16", "opus"),
                         [](const auto &info) { return std::string(info.param); });

// Wideband end to end: 1 kHz plus 6 kHz played at 16 kHz into an echo call
// comes back with its 6 kHz part in the wideband codecs (the devices, the
// filters, the codec and the recording all at 16 kHz), and without it in
// G.711, which cannot carry anything above 4 kHz.
struct WidebandEcho : AudioCalls, ::testing::WithParamInterface<std::pair<std::string_view, bool>> {};

TEST_P(WidebandEcho, SixKilohertzSurvivesOnlyInWideband)
{
    constexpr int Rate = 16000;
    TestServerProcess server("user bob bobpw\n");
    ASSERT_TRUE(server.running());
    const auto [codec, wideband] = GetParam();
    const std::string mic = (dir / "mic16.wav").string();
    const std::string echoed = (dir / "echoed.wav").string();
    {
        std::vector<std::int16_t> samples(3 * Rate);
        for (std::size_t n = 0; n < samples.size(); ++n) {
            const double t = static_cast<double>(n) / Rate;
            samples[n] = static_cast<std::int16_t>(6000.0 * std::sin(2.0 * std::numbers::pi * 1000.0 * t) +
                                                   6000.0 * std::sin(2.0 * std::numbers::pi * 6000.0 * t));
        }
        iax::audio::WavWriter writer(mic, Rate);
        ASSERT_TRUE(writer.isOpen());
        writer.write(samples);
    }
    ChildProcess echoCall(call(server, {"--codec", std::string(codec), "--play", mic, "--record", echoed, "--dial",
                                        "600", "--hangup-after", "2.5"}));
    ASSERT_EQ(echoCall.wait(20s), 0);
    EXPECT_EQ(answeredFormat(echoCall.lines()), iax::carriedFormatNamed(codec));

    std::vector<std::int16_t> heard;
    ASSERT_TRUE(iax::audio::readWavAtRate(echoed, Rate, heard));
    // Block by block, so a frame concealed on a loaded machine does not
    // decide: the median share of 6 kHz beside 1 kHz in the blocks that came back.
    const auto loud = std::find_if(heard.begin(), heard.end(), [](std::int16_t v) { return std::abs(v) > 1000; });
    constexpr std::size_t Block = Rate / 10;
    std::vector<double> shares;
    for (auto at = static_cast<std::size_t>(loud - heard.begin()) + 3 * Block; at + Block <= heard.size(); at += Block) {
        const auto block = std::span(heard).subspan(at, Block);
        const double low = iax::testing::toneLevel(block, 1000.0, Rate);
        if (low > 1000.0)
            shares.push_back(iax::testing::toneLevel(block, 6000.0, Rate) / low);
    }
    ASSERT_GE(shares.size(), 5u) << "too little came back";
    std::nth_element(shares.begin(), shares.begin() + static_cast<std::ptrdiff_t>(shares.size() / 2), shares.end());
    const double share = shares[shares.size() / 2];
    // Speex wideband and G.722 keep most of it, Opus (a speech coder at 32
    // kbit/s) a tenth to a third; narrowband leaves nothing.
    if (wideband) {
        EXPECT_GT(share, 0.05) << "6 kHz lost";
    } else {
        EXPECT_LT(share, 0.01) << "6 kHz through narrowband?";
    }
}

INSTANTIATE_TEST_SUITE_P(Codecs, WidebandEcho,
                         ::testing::Values(std::pair<std::string_view, bool>{"g722", true},
                                           std::pair<std::string_view, bool>{"speex16", true},
                                           std::pair<std::string_view, bool>{"opus", true},
                                           std::pair<std::string_view, bool>{"ulaw", false}),
                         [](const auto &info) { return std::string(info.param.first); });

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
    EXPECT_EQ(answeredFormat(either.lines()), std::uint64_t{IAXC_FORMAT_GSM});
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
    ASSERT_TRUE(vesk::testing::writeToneWav(mic, EchoHz, 4.0)) << mic;

    ChildProcess echoCall(call(server, {"--codec", codec, "--encryption", "required", "--play", mic, "--record",
                                        echoed, "--dial", "600", "--hangup-after", "2.8"}));
    ASSERT_EQ(echoCall.wait(20s), 0);
    EXPECT_EQ(answeredFormat(echoCall.lines()), iax::carriedFormatNamed(codec));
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
