// What a call does besides sound, against a real Asterisk: busy and
// congestion, DTMF both ways, AES-128 for a user that insists on it, a blind
// transfer that Asterisk carries out, hold and resume, and the intercom
// request of a Dial with the `a` option.
#include "asterisk_case.h"

#include <algorithm>
#include <span>

using namespace std::chrono_literals;
using vesk::testing::AsteriskCase;
using vesk::testing::ChildProcess;
using vesk::testing::connectedCodec;
using vesk::testing::eventsOf;
using vesk::testing::recordedTone;

namespace {

constexpr double ToneHz = 1000.0;

std::string digitsReceived(const std::vector<std::string> &lines)
{
    std::string digits;
    for (const auto &event : eventsOf(lines, "dtmf"))
        digits += event.value("digit", "");
    return digits;
}

// In the 100 ms blocks of [from, to) seconds of an 8 kHz recording: how many
// carry the tone, how many are silent, of how many.
struct Stretch {
    int tone = 0;
    int silent = 0;
    int blocks = 0;
};

Stretch stretchOf(const std::vector<std::int16_t> &recording, double from, double to)
{
    constexpr int Rate = vesk::testing::RecordingRate;
    constexpr std::size_t Block = Rate / 10;
    Stretch s;
    for (auto at = static_cast<std::size_t>(from * Rate); at + Block <= std::min(recording.size(), static_cast<std::size_t>(to * Rate));
         at += Block, ++s.blocks) {
        const std::span<const std::int16_t> block(recording.data() + at, Block);
        const auto peak = std::ranges::max(block, {}, [](std::int16_t v) { return std::abs(v); });
        s.tone += std::abs(peak) > 2000 && vesk::testing::powerShare(block, ToneHz) > 0.8;
        s.silent += std::abs(peak) < 100;
    }
    return s;
}

// An extension and the application it runs.
struct Refused : AsteriskCase, ::testing::WithParamInterface<std::pair<std::string_view, std::string_view>> {};

} // namespace

// 602 runs Busy(10), 603 Congestion(10): Asterisk answers with the control
// frame and keeps the channel ("Executing [602@phones:1] Busy"); iaxcall
// hangs up at once and says busy (exit 5).
TEST_P(Refused, BusyAndCongestionEndTheCallAtOnce)
{
    ASSERT_TRUE(pbx.start());
    const auto started = std::chrono::steady_clock::now();
    const std::string extension(GetParam().first), application(GetParam().second);
    ChildProcess bob(iaxcall("bob", {"--dial", extension, "--audio", "null"}));
    EXPECT_EQ(bob.wait(20s), 5);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 8s) << "waited for Asterisk's own timeout";
    EXPECT_TRUE(pbx.waitForLog({"Executing [" + extension + "@phones:1]", application}));
    EXPECT_TRUE(pbx.waitForLog({"Hungup 'IAX2/bob"}));
}

INSTANTIATE_TEST_SUITE_P(Asterisk, Refused,
                         ::testing::Values(std::pair{"602", "Busy"}, std::pair{"603", "Congestion"}),
                         [](const auto &info) { return std::string(info.param.second); });

// 605 reads one digit at a time and sends it back (Read, SendDTMF); 607
// answers and sends "123#". The log's DTMF level shows what Asterisk got:
// "DTMF end '5' received on IAX2/bob-...".
TEST_F(AsteriskCase, DtmfBothWays)
{
    ASSERT_TRUE(pbx.start());
    ChildProcess echoed(iaxcall("bob", {"--dial", "605", "--dtmf", "5", "--audio", "null", "--hangup-after", "3"}));
    ChildProcess sent(iaxcall("bob", {"--dial", "607", "--audio", "null", "--hangup-after", "3"}));
    EXPECT_EQ(echoed.wait(20s), 0);
    EXPECT_EQ(sent.wait(20s), 0);
    EXPECT_TRUE(pbx.waitForLog({"DTMF end '5' received on IAX2/bob"}, 1s));
    EXPECT_EQ(digitsReceived(echoed.lines()), "5");
    EXPECT_EQ(digitsReceived(sent.lines()), "123#");
}

// dave has encryption=aes128 and forceencryption=yes. An encrypted echo call
// carries the tone both ways ("encrypted = yes" in Asterisk's log of the
// call it accepts); a clear one is refused.
TEST_F(AsteriskCase, EncryptionForcedByTheUser)
{
    // Asterisk says so when it refuses the clear call.
    expectedWarnings.push_back("incoming call is unencrypted while force encrypt is enabled");
    ASSERT_TRUE(pbx.start());
    const std::string mic = file("mic.wav"), heard = file("heard.wav");
    ASSERT_TRUE(vesk::testing::writeToneWav(mic, ToneHz, 4.0));
    ChildProcess encrypted(iaxcall("dave", {"--encryption", "required", "--dial", "600", "--play", mic, "--record",
                                            heard, "--hangup-after", "2.5"}));
    EXPECT_EQ(encrypted.wait(20s), 0);
    EXPECT_TRUE(encrypted.waitForLine({"\"complete\"", "\"encrypted\":true"}, 1s));
    EXPECT_GE(recordedTone(heard, ToneHz), 0.75);
    EXPECT_TRUE(pbx.waitForLog({"encrypted = yes"}, 1s));

    ChildProcess clear(iaxcall("dave", {"--encryption", "off", "--dial", "600", "--audio", "null"}));
    EXPECT_EQ(clear.wait(20s), 4);
    EXPECT_EQ(connectedCodec(clear.lines()), "");
}

// alice answers bob and hands him to the tone (601) with IAX2 TRANSFER;
// Asterisk carries it out (bob's channel leaves the bridge, then "Executing
// [601@phones:1] Answer("IAX2/bob-...")"), alice's call ends and bob hears
// the tone.
TEST_F(AsteriskCase, BlindTransferCarriedOutByAsterisk)
{
    ASSERT_TRUE(pbx.start());
    const std::string heard = file("heard.wav");
    // Both in ulaw: what is tried here is the transfer, not the choice of codec.
    ChildProcess alice(iaxcall("alice", {"--register", "--answer", "--codec", "ulaw", "--audio", "null", "--transfer",
                                         "601", "--transfer-after", "0.5"}));
    ASSERT_TRUE(registered(alice));
    ChildProcess bob(iaxcall("bob", {"--dial", "alice", "--codec", "ulaw", "--record", heard, "--hangup-after", "4"}));
    EXPECT_EQ(alice.wait(20s), 0);
    EXPECT_EQ(bob.wait(20s), 0);
    EXPECT_TRUE(pbx.waitForLog({"Executing [601@phones:1]", "IAX2/bob"}, 1s));
    EXPECT_GE(recordedTone(heard, ToneHz), 0.75);
}

// bob puts the tone (601) on hold after a second and takes it back a second
// later: IAX2 QUELCH, and Asterisk stops sending the tone (it logs nothing
// about it); UNQUELCH, and the tone is back.
TEST_F(AsteriskCase, HoldSilencesTheFarEndAndResumeBringsItBack)
{
    ASSERT_TRUE(pbx.start());
    const std::string heard = file("heard.wav");
    ChildProcess bob(iaxcall("bob", {"--dial", "601", "--codec", "ulaw", "--record", heard, "--hold-after", "1",
                                     "--hold-for", "1", "--hangup-after", "3.5"}));
    EXPECT_EQ(bob.wait(20s), 0);
    EXPECT_TRUE(bob.waitForLine({"\"resume\""}, 1s));
    std::vector<std::int16_t> samples;
    ASSERT_TRUE(iax::audio::readWavAt8k(heard, samples));
    // A block's leeway at each edge: the hold and the answer take a round trip.
    const auto before = stretchOf(samples, 0.3, 0.9), held = stretchOf(samples, 1.3, 1.9),
               after = stretchOf(samples, 2.4, 3.2);
    EXPECT_GE(before.tone, before.blocks - 1) << "before the hold";
    EXPECT_GE(held.silent, held.blocks - 1) << "on hold";
    EXPECT_GE(after.tone, after.blocks - 1) << "after the resume";
    EXPECT_GT(after.blocks, 0);
}

// 611 runs Dial(IAX2/alice/s/a): Asterisk's NEW to alice asks for an answer
// without ringing (AUTOANSWER), and iaxcall's state says so; a plain
// Dial(IAX2/alice) (101) does not.
TEST_F(AsteriskCase, IntercomDialAsksForAnAnswerWithoutRinging)
{
    pbx.append("extensions.conf", "exten => 611,1,Dial(IAX2/alice/s/a,30)");
    ASSERT_TRUE(pbx.start());
    for (const auto &[number, intercom] : {std::pair{"611", true}, std::pair{"101", false}}) {
        ChildProcess alice(iaxcall("alice", {"--register", "--answer", "--hangup-after", "0.5"}));
        ASSERT_TRUE(registered(alice)) << number;
        ChildProcess bob(iaxcall("bob", {"--dial", number, "--timeout", "20"}));
        EXPECT_EQ(alice.wait(20s), 0) << number;
        bob.wait(20s);
        const auto states = eventsOf(alice.lines(), "state");
        ASSERT_FALSE(states.empty()) << number;
        EXPECT_EQ(states.front().value("auto_answer", !intercom), intercom) << number;
        EXPECT_GE(states.front().value("registration", -1), 0) << number;
    }
}
