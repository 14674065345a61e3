// Calls through a real Asterisk with sound checked at both ends: every codec
// we offer out and in, our default codec orders against what Asterisk offers,
// two of our phones talking through it, and the figures of our receiver
// reports as Asterisk shows them.
#include "asterisk_case.h"

#include <optional>
#include <sstream>
#include <thread>

using namespace std::chrono_literals;
using vesk::testing::AsteriskCase;
using vesk::testing::ChildProcess;
using vesk::testing::connectedCodec;
using vesk::testing::eventsOf;
using vesk::testing::expectTone;

namespace {

// Extension 601 runs Milliwatt(o): 1000 Hz.
constexpr double MilliwattHz = 1000.0;
constexpr double OurHz = 1000.0;
constexpr double TheirHz = 600.0;
// What the phone's settings offer by default (less iLBC, which the library
// does not offer), as iaxcall names the codecs.
constexpr const char *PhoneOrder = "opus,g722,speex16,ulaw,alaw,gsm,speex";

// --codec for an order; iaxcall's own when empty.
std::vector<std::string> codecs(const std::string &order)
{
    return order.empty() ? std::vector<std::string>{} : std::vector<std::string>{"--codec", order};
}

struct EveryCodec : AsteriskCase, ::testing::WithParamInterface<std::string_view> {};

} // namespace

// One codec at a time, three calls at once: bob dials the echo (600) and the
// tone (601, not in Opus: Asterisk cannot make Opus) and alice answers a
// call Asterisk places to the echo (`channel originate IAX2/alice extension
// 600@phones`). Asterisk's log names the codec of each: "actual format = X"
// for a call it accepts, "Call accepted by ... (format X)" for one it
// placed. G.722 and Speex wideband are transcoded from the tone it makes.
TEST_P(EveryCodec, OutAndInWithTheToneBothWays)
{
    const std::string codec(GetParam());
    if (codec == "opus") {
        // A call Asterisk originates starts out in its own first codec and is
        // set up for translating to it before the echo runs, which it cannot
        // for Opus; the echo itself passes Opus through untouched.
        expectedWarnings.insert(expectedWarnings.end(),
                                {"translation path: (ulaw) -> (opus)", "translation path: (opus) -> (ulaw)"});
    }
    ASSERT_TRUE(pbx.start());
    const std::string mic = file("mic.wav");
    ASSERT_TRUE(vesk::testing::writeToneWav(mic, OurHz, 4.0));
    const std::string outEcho = file("out-echo.wav"), outTone = file("out-tone.wav"), inEcho = file("in-echo.wav");
    const std::vector<std::string> talk{"--codec", codec, "--hangup-after", "2.5"};
    const auto with = [&](std::vector<std::string> args) {
        args.insert(args.end(), talk.begin(), talk.end());
        return args;
    };

    ChildProcess alice(iaxcall("alice", with({"--register", "--answer", "--play", mic, "--record", inEcho})));
    ASSERT_TRUE(registered(alice));
    ChildProcess echo(iaxcall("bob", with({"--dial", "600", "--play", mic, "--record", outEcho})));
    std::optional<ChildProcess> tone;
    if (codec != "opus")
        tone.emplace(iaxcall("bob", with({"--dial", "601", "--record", outTone})));
    pbx.cli("channel originate IAX2/alice extension 600@phones");

    EXPECT_EQ(echo.wait(20s), 0);
    EXPECT_EQ(alice.wait(20s), 0);
    EXPECT_EQ(connectedCodec(echo.lines()), codec);
    EXPECT_EQ(connectedCodec(alice.lines()), codec);
    expectTone(outEcho, OurHz, echo.lines(), "our call's echo");
    expectTone(inEcho, OurHz, alice.lines(), "Asterisk's call's echo");
    if (tone) {
        EXPECT_EQ(tone->wait(20s), 0);
        EXPECT_EQ(connectedCodec(tone->lines()), codec);
        expectTone(outTone, MilliwattHz, tone->lines(), "Asterisk's tone");
    }
    const auto log = pbx.callLines();
    EXPECT_EQ(vesk::testing::countLinesWith(log, {"actual format = " + codec}), tone ? 2 : 1);
    EXPECT_EQ(vesk::testing::countLinesWith(log, {"Call accepted by", "(format " + codec + ")"}), 1);
}

INSTANTIATE_TEST_SUITE_P(Asterisk, EveryCodec,
                         ::testing::Values("ulaw", "alaw", "gsm", "speex", "g722", "speex16", "opus"),
                         [](const auto &info) { return std::string(info.param); });

namespace {

struct PhonePair {
    const char *name;
    const char *callerOrder;
    const char *calleeOrder;
    // The codec of each leg.
    const char *callerCodec;
    const char *calleeCodec;
};

struct TwoPhones : AsteriskCase, ::testing::WithParamInterface<PhonePair> {};

void PrintTo(const PhonePair &pair, std::ostream *out)
{
    *out << pair.name;
}

} // namespace

// bob dials alice (`exten => alice,1,Dial(IAX2/alice,30)`); each plays a tone
// of its own and must hear the other's. With our default orders on both
// sides, bob's leg is what Asterisk picks first (ulaw) and alice must take
// the format Dial asks for, or Asterisk logs "No path to translate"; with
// different codecs forced, Asterisk transcodes both ways.
TEST_P(TwoPhones, BobCallsAliceWithSoundBothWays)
{
    const auto &pair = GetParam();
    ASSERT_TRUE(pbx.start());
    const std::string bobMic = file("bob-mic.wav"), aliceMic = file("alice-mic.wav");
    const std::string bobHeard = file("bob-heard.wav"), aliceHeard = file("alice-heard.wav");
    ASSERT_TRUE(vesk::testing::writeToneWav(bobMic, OurHz, 4.0));
    ASSERT_TRUE(vesk::testing::writeToneWav(aliceMic, TheirHz, 4.0));

    auto aliceArgs = codecs(pair.calleeOrder);
    aliceArgs.insert(aliceArgs.end(), {"--register", "--answer", "--play", aliceMic, "--record", aliceHeard,
                                       "--hangup-after", "4"});
    ChildProcess alice(iaxcall("alice", aliceArgs));
    ASSERT_TRUE(registered(alice));
    auto bobArgs = codecs(pair.callerOrder);
    bobArgs.insert(bobArgs.end(), {"--dial", "alice", "--play", bobMic, "--record", bobHeard, "--hangup-after", "2.5"});
    ChildProcess bob(iaxcall("bob", bobArgs));

    EXPECT_EQ(bob.wait(20s), 0);
    EXPECT_EQ(alice.wait(20s), 0);
    EXPECT_EQ(connectedCodec(bob.lines()), pair.callerCodec);
    EXPECT_EQ(connectedCodec(alice.lines()), pair.calleeCodec);
    expectTone(bobHeard, TheirHz, bob.lines(), "bob hears alice in " + connectedCodec(alice.lines()));
    expectTone(aliceHeard, OurHz, alice.lines(), "alice hears bob in " + connectedCodec(bob.lines()));
}

INSTANTIATE_TEST_SUITE_P(Orders, TwoPhones,
                         ::testing::Values(PhonePair{"IaxcallToIaxcall", "", "", "ulaw", "ulaw"},
                                           PhonePair{"IaxcallToPhone", "", PhoneOrder, "ulaw", "ulaw"},
                                           PhonePair{"PhoneToIaxcall", PhoneOrder, "", "ulaw", "ulaw"},
                                           PhonePair{"PhoneToPhone", PhoneOrder, PhoneOrder, "ulaw", "ulaw"},
                                           PhonePair{"G722ToUlaw", "g722", "ulaw", "g722", "ulaw"},
                                           PhonePair{"Speex16ToGsm", "speex16", "gsm", "speex16", "gsm"}),
                         [](const auto &info) { return std::string(info.param.name); });

namespace {

struct NamedOrder {
    const char *name;
    const char *order;
};

void PrintTo(const NamedOrder &order, std::ostream *out)
{
    *out << order.name;
}

struct DefaultOrder : AsteriskCase, ::testing::WithParamInterface<NamedOrder> {};

} // namespace

// A call Asterisk places (`channel originate IAX2/bob application Milliwatt
// o`) offers its whole list, Opus included, with ulaw as the format it wants
// ("Call accepted by ... (format ulaw)" in its log): whatever our order, the
// call must connect in that codec, as Asterisk cannot make the tone in Opus
// and hangs up at once.
TEST_P(DefaultOrder, IncomingCallFromAsteriskCarriesItsTone)
{
    ASSERT_TRUE(pbx.start());
    const std::string heard = file("heard.wav");
    auto args = codecs(GetParam().order);
    args.insert(args.end(), {"--register", "--answer", "--record", heard, "--hangup-after", "2.5"});
    ChildProcess bob(iaxcall("bob", args));
    ASSERT_TRUE(registered(bob));
    pbx.cli("channel originate IAX2/bob application Milliwatt o");
    EXPECT_EQ(bob.wait(20s), 0);
    EXPECT_EQ(connectedCodec(bob.lines()), "ulaw");
    EXPECT_TRUE(pbx.waitForLog({"Call accepted by", "(format ulaw)"}, 1s));
    expectTone(heard, MilliwattHz, bob.lines(), "Asterisk's tone");
}

INSTANTIATE_TEST_SUITE_P(OurDefaults, DefaultOrder,
                         ::testing::Values(NamedOrder{"Iaxcall", ""}, NamedOrder{"Phone", PhoneOrder}),
                         [](const auto &info) { return std::string(info.param.name); });

// Our receiver reports as Asterisk reads them: it PINGs a call every 21 s and
// fills the REMOTE columns of `iax2 show netstats` from our PONG.
namespace {

// The figures of one `iax2 show netstats` row: the round trip, then Jit Del
// Lost % Drop OOO Kpkts for LOCAL (what Asterisk hears) and REMOTE (what the
// phone says it hears).
struct NetstatsRow {
    int rtt = 0;
    std::vector<int> local;
    std::vector<int> remote;
};

std::optional<NetstatsRow> bobsRow(const std::string &table)
{
    std::istringstream lines(table);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("IAX2/bob-", 0) != 0)
            continue;
        std::istringstream fields(line);
        std::string channel;
        NetstatsRow row;
        fields >> channel >> row.rtt;
        for (auto *side : {&row.local, &row.remote})
            for (int i = 0, value = 0; i < 7 && fields >> value; ++i)
                side->push_back(value);
        if (fields && row.remote.size() == 7)
            return row;
    }
    return std::nullopt;
}

} // namespace

// A 30 s echo call: by Asterisk's first PING (21 s in) the phone has
// received about 1000 frames, all in order and on time on this machine.
TEST_F(AsteriskCase, NetstatsShowsWhatThePhoneReportsInItsPongs)
{
    ASSERT_TRUE(pbx.start());
    ChildProcess phone(iaxcall("bob", {"--dial", "600", "--codec", "ulaw", "--audio", "null", "--hangup-after", "30",
                                       "--timeout", "45"}));
    std::optional<NetstatsRow> row;
    const auto until = std::chrono::steady_clock::now() + 35s;
    while (std::chrono::steady_clock::now() < until) {
        row = bobsRow(pbx.cli("iax2 show netstats"));
        if (row && row->remote[6] >= 1)
            break;
        std::this_thread::sleep_for(500ms);
    }
    ASSERT_TRUE(row) << pbx.cli("iax2 show netstats");
    const auto &remote = row->remote;
    EXPECT_GE(remote[6], 1) << "thousands of frames received";
    EXPECT_GE(remote[0], 0) << "jitter";
    EXPECT_LT(remote[0], 40) << "jitter on loopback";
    EXPECT_EQ(remote[2], 0) << "lost";
    EXPECT_EQ(remote[3], 0) << "loss percent";
    EXPECT_EQ(remote[5], 0) << "out of order";

    EXPECT_EQ(phone.wait(40s), 0);
    const auto quality = eventsOf(phone.lines(), "quality");
    ASSERT_FALSE(quality.empty());
    EXPECT_TRUE(quality.back().value("final", false));
    EXPECT_GE(quality.back()["inbound"].value("received", 0), 1000);
    EXPECT_FALSE(quality.back()["rtt_ms"].is_null());
}
