// What a call does besides sound, against a real Asterisk: busy and
// congestion, DTMF both ways, AES-128 for a user that insists on it, and a
// blind transfer that Asterisk carries out.
#include "asterisk_case.h"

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

struct Refusal {
    const char *extension;
    const char *application;
};

struct Refused : AsteriskCase, ::testing::WithParamInterface<Refusal> {};

void PrintTo(const Refusal &refusal, std::ostream *out)
{
    *out << refusal.extension;
}

} // namespace

// 602 runs Busy(10), 603 Congestion(10): Asterisk answers with the control
// frame and keeps the channel ("Executing [602@phones:1] Busy"); iaxcall
// hangs up at once and says busy (exit 5).
TEST_P(Refused, BusyAndCongestionEndTheCallAtOnce)
{
    ASSERT_TRUE(pbx.start());
    const auto started = std::chrono::steady_clock::now();
    ChildProcess bob(iaxcall("bob", {"--dial", GetParam().extension, "--audio", "null"}));
    EXPECT_EQ(bob.wait(20s), 5);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 8s) << "waited for Asterisk's own timeout";
    EXPECT_TRUE(pbx.waitForLog({std::string("Executing [") + GetParam().extension + "@phones:1]", GetParam().application}));
    EXPECT_TRUE(pbx.waitForLog({"Hungup 'IAX2/bob"}));
}

INSTANTIATE_TEST_SUITE_P(Asterisk, Refused,
                         ::testing::Values(Refusal{"602", "Busy"}, Refusal{"603", "Congestion"}),
                         [](const auto &info) { return std::string(info.param.application); });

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
    std::vector<std::int16_t> samples;
    ASSERT_TRUE(iax::audio::readWavAt8k(heard, samples));
    EXPECT_GE(vesk::testing::toneBlocks(samples, ToneHz), 0.75);
}
