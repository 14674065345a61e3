/*
 * Checks how codecs are offered, chosen and followed during a call, from single functions up to
 * two connected endpoints. The first tests compare exact element bytes and read them back; the
 * next ones feed order lists and masks to the selection functions; the last ones place real calls
 * through NegotiationFixture. A format is a single bit in a 64-bit mask, a FormatOrder lists such
 * bits by preference, and 0 stands for no format.
 */
#include <gtest/gtest.h>

#include "iaxc.h"
#include "protocol/format_order.h"
#include "simulated_network.h"
#include "wire/subclass.h"

using namespace iax;
using namespace iax::protocol;
using namespace iax::protocol::testing;

namespace {

std::vector<std::uint8_t> offerBytes(const FormatOrder &order)
{
    wire::IeWriter ies;
    writeFormatOffer(ies, order);
    return ies.take();
}

// Takes ints so that the tables can mix numbers and letters without a cast at each value; values
// must fit in a byte, as the rest is cut off.
std::vector<std::uint8_t> bytes(std::initializer_list<int> list)
{
    std::vector<std::uint8_t> out;
    for (int b : list)
        out.push_back(static_cast<std::uint8_t>(b));
    return out;
}

} // namespace

TEST(FormatOffer, CodecSetsToExactElementBytes)
{
    struct Case {
        const char *name;
        FormatOrder order;
        std::vector<std::uint8_t> expected;
    };
    // An element is an id, a length and big-endian data. In the second row Opus is bit 34, too
    // high for the 32-bit FORMAT, which names the next choice that fits, G.722 (0x1000). FORMAT2
    // has a leading version byte 0 and then 8 bytes, where bit 34 shows as 0x04 in the fourth.
    // CAPABILITY likewise leaves out Opus and Speex16, while CAPABILITY2 has both as 0x06.
    const Case cases[] = {
        {"µ-law alone",
         {IAXC_FORMAT_ULAW},
         bytes({0x09, 4, 0, 0, 0, 0x04,                   // FORMAT
                0x08, 4, 0, 0, 0, 0x04,                   // CAPABILITY
                0x38, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0x04,    // FORMAT2
                0x37, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0x04,    // CAPABILITY2
                0x2D, 1, 'D'})},                          // CODEC_PREFS
        {"Opus first: G.722 in the 32-bit FORMAT, bit 34 in FORMAT2",
         {IAXC_FORMAT_OPUS, IAXC_FORMAT_G722, IAXC_FORMAT_SPEEX16, IAXC_FORMAT_ULAW},
         bytes({0x09, 4, 0, 0, 0x10, 0,
                0x08, 4, 0, 0, 0x10, 0x04,
                0x38, 9, 0, 0, 0, 0, 0x04, 0, 0, 0, 0,
                0x37, 9, 0, 0, 0, 0, 0x06, 0, 0, 0x10, 0x04,
                0x2D, 4, 'f', 'O', 'L', 'D'})},
        {"G.722 then GSM",
         {IAXC_FORMAT_G722, IAXC_FORMAT_GSM},
         bytes({0x09, 4, 0, 0, 0x10, 0,
                0x08, 4, 0, 0, 0x10, 0x02,
                0x38, 9, 0, 0, 0, 0, 0, 0, 0, 0x10, 0,
                0x37, 9, 0, 0, 0, 0, 0, 0, 0, 0x10, 0x02,
                0x2D, 2, 'O', 'C'})},
    };
    for (const Case &c : cases)
        EXPECT_EQ(offerBytes(c.order), c.expected) << c.name;
}

// The 64-bit element wins wherever it stands in the list. One with another version byte or a
// length other than 9 counts as absent, and the 32-bit element is used.
TEST(FormatOffer, ReadsThe64BitElementsFirstAndIgnoresMalformedOnes)
{
    constexpr std::uint64_t Opus = IAXC_FORMAT_OPUS;
    struct Case {
        const char *name;
        std::vector<std::uint8_t> ies;
        std::uint64_t format;
        std::uint64_t capability;
    };
    // In the first row FORMAT says 4, which is µ-law, and FORMAT2 says 4 shifted left by 32, which
    // is Opus; Opus is the result. An element that is missing in both widths gives 0.
    const Case cases[] = {
        {"64-bit after 32-bit", bytes({0x09, 4, 0, 0, 0, 4, 0x38, 9, 0, 0, 0, 0, 4, 0, 0, 0, 0}), Opus, 0},
        {"64-bit before 32-bit", bytes({0x38, 9, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0x09, 4, 0, 0, 0, 4}), Opus, 0},
        {"capability likewise", bytes({0x37, 9, 0, 0, 0, 0, 6, 0, 0, 0x10, 4, 0x08, 4, 0, 0, 0, 4}), 0,
         Opus | IAXC_FORMAT_SPEEX16 | IAXC_FORMAT_G722 | IAXC_FORMAT_ULAW},
        {"version byte 1: ignored", bytes({0x38, 9, 1, 0, 0, 0, 4, 0, 0, 0, 0, 0x09, 4, 0, 0, 0, 4}),
         IAXC_FORMAT_ULAW, 0},
        {"8 bytes long: ignored", bytes({0x38, 8, 0, 0, 0, 4, 0, 0, 0, 0, 0x09, 4, 0, 0, 0, 8}), IAXC_FORMAT_ALAW,
         0},
        {"10 bytes long: ignored", bytes({0x37, 10, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0x08, 4, 0, 0, 0, 2}), 0,
         IAXC_FORMAT_GSM},
        {"only 32-bit", bytes({0x09, 4, 0, 0, 0x10, 0, 0x08, 4, 0, 0, 0x10, 4}), IAXC_FORMAT_G722,
         IAXC_FORMAT_G722 | IAXC_FORMAT_ULAW},
    };
    for (const Case &c : cases) {
        const auto ies = wire::IeList::parse(c.ies);
        // Parsing must succeed even for the ignored elements: their lengths match their data, so
        // the list is well formed and just the content is refused.
        ASSERT_TRUE(ies) << c.name;
        EXPECT_EQ(offeredFormat(*ies), c.format) << c.name;
        EXPECT_EQ(offeredCapability(*ies), c.capability) << c.name;
    }
}

TEST(FormatOrder, OurFirstChoiceTheOtherSideOffersWins)
{
    // The mask has all bits set except the highest, so no known codec is ruled out.
    const FormatOrder ours = defaultFormatOrder(~std::uint64_t{0} >> 1);
    EXPECT_EQ(ours.front(), std::uint64_t{IAXC_FORMAT_OPUS});
    // The order list decides, not the size of the bits or the order in which the other side names
    // them.
    EXPECT_EQ(firstOffered(ours, IAXC_FORMAT_ULAW | IAXC_FORMAT_G722), std::uint64_t{IAXC_FORMAT_G722});
    EXPECT_EQ(firstOffered(ours, IAXC_FORMAT_ULAW | IAXC_FORMAT_GSM), std::uint64_t{IAXC_FORMAT_ULAW});
    EXPECT_EQ(firstOffered({IAXC_FORMAT_GSM}, IAXC_FORMAT_ULAW), 0u);
    // The given format goes first, and the rest of the mask follows in the default order, which
    // puts G.722 ahead of µ-law.
    EXPECT_EQ(formatOrderFrom(IAXC_FORMAT_GSM, IAXC_FORMAT_GSM | IAXC_FORMAT_ULAW | IAXC_FORMAT_G722),
              (FormatOrder{IAXC_FORMAT_GSM, IAXC_FORMAT_G722, IAXC_FORMAT_ULAW}));
    // Three entries are dropped: 3 because it has two bits set, the second G.722 as a duplicate,
    // and iLBC because the mask does not allow it.
    EXPECT_EQ(cleanFormatOrder({IAXC_FORMAT_G722, 3, IAXC_FORMAT_G722, IAXC_FORMAT_ILBC, IAXC_FORMAT_OPUS},
                               IAXC_FORMAT_G722 | IAXC_FORMAT_OPUS),
              (FormatOrder{IAXC_FORMAT_G722, IAXC_FORMAT_OPUS}));
}

TEST(FormatOrder, AnIncomingCallTakesWhatTheCallerCanCarry)
{
    constexpr std::uint64_t Opus = IAXC_FORMAT_OPUS, G722 = IAXC_FORMAT_G722, Speex16 = IAXC_FORMAT_SPEEX16,
                            Ulaw = IAXC_FORMAT_ULAW, Alaw = IAXC_FORMAT_ALAW, Gsm = IAXC_FORMAT_GSM;
    // What a stock PBX offers when it places a call: all it knows, its first
    // choice as the desired format, its allow= order as CODEC_PREFS.
    constexpr std::uint64_t PbxCapability = Ulaw | Alaw | Gsm | IAXC_FORMAT_SPEEX | G722 | Speex16 | Opus;
    const FormatOrder phone = defaultFormatOrder(~std::uint64_t{0} >> 1);
    const FormatOrder narrowband{Ulaw, Alaw, Gsm};
    // Leaves out µ-law on purpose, so that the caller's desired format is refused and the later
    // rules come into play.
    const FormatOrder hdOnly{G722, Opus};
    struct Case {
        const char *name;
        FormatOrder ours;
        std::uint64_t desired;
        std::uint64_t capability;
        const char *prefs;
        std::uint64_t chosen;
    };
    // The rules apply in turn: the desired format if it is a single bit we allow, then the
    // caller's preference letters in its order, then our own order, and otherwise 0. In the fourth
    // row D is not ours, O is ours but missing from the capability, and f gives Opus. With "zQE"
    // the unknown letters are passed over and E gives A-law, although our own list starts with
    // µ-law.
    const Case cases[] = {
        {"the PBX's desired ulaw beats our Opus", phone, Ulaw, PbxCapability, "DECKOLf", Ulaw},
        {"a PBX that wants G.722 gets HD", phone, G722, PbxCapability, "ODECKLf", G722},
        {"desired not allowed: its preferences in its order", hdOnly, Ulaw, PbxCapability, "DEOf", G722},
        {"preferences we allow but it does not offer are passed over", hdOnly, Ulaw, Ulaw | Opus, "DOf", Opus},
        {"no preferences: our order among its capabilities", hdOnly, Ulaw, PbxCapability, "", G722},
        {"unknown letters skipped", narrowband, Opus, PbxCapability, "zQE", Alaw},
        {"no capability: the desired format is the offer", narrowband, Gsm, 0, "", Gsm},
        {"two bits are no desired format", narrowband, Ulaw | Alaw, Alaw | Ulaw, "", Ulaw},
        {"nothing in common: refused", narrowband, Opus, Opus | G722, "fO", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(incomingFormat(c.ours, c.desired, c.capability, c.prefs), c.chosen) << c.name;
    // Writing the full default order as letters and reading it back must lose nothing, so each
    // codec in it needs a letter of its own.
    EXPECT_EQ(formatOrderFromPrefs(codecPrefsText(phone)), phone);
}

TEST(FormatOrder, VoiceSubclassesRoundTripForEveryCodec)
{
    // Values below 0x80 stand for themselves. Higher formats are sent as 0x80 plus the bit number:
    // Speex is bit 9, giving 0x89, and Opus is bit 34, or 0x22, giving 0xA2.
    const std::pair<std::uint64_t, std::uint8_t> table[] = {
        {IAXC_FORMAT_GSM, 0x02},     {IAXC_FORMAT_ULAW, 0x04},    {IAXC_FORMAT_ALAW, 0x08},
        {IAXC_FORMAT_SPEEX, 0x89},   {IAXC_FORMAT_ILBC, 0x8A},    {IAXC_FORMAT_G722, 0x8C},
        {IAXC_FORMAT_SPEEX16, 0xA1}, {IAXC_FORMAT_OPUS, 0xA2},
    };
    for (const auto &[format, byte] : table) {
        EXPECT_EQ(wire::encodeSubclass(static_cast<std::int64_t>(format)), byte) << format;
        EXPECT_EQ(static_cast<std::uint64_t>(wire::decodeSubclass(byte)), format) << int(byte);
    }
}

namespace {

struct NegotiationFixture : ::testing::Test {
    SimulatedNetwork net{{}, serverOptions()};

    // Sets the formats before placing the call, since the offer is built from them. It stops short
    // of answering, so a test that needs voice must answer call 100 itself.
    void call(const FormatOrder &client, const FormatOrder &server)
    {
        net.client.setFormats(client);
        net.server.setFormats(server);
        net.server.setIncomingCallAllocator([] { return 100; });
        CallParams p;
        p.calledNumber = "600";
        p.username = "bob";
        p.password = "bobpw";
        net.client.placeCall(0, net.serverAddress, p, net.now);
        net.pump();
    }
};

} // namespace

TEST_F(NegotiationFixture, TheCalleeTakesItsFirstCodecTheCallerOffersAndTheCallerFollows)
{
    // Both sides allow the same two codecs in opposite order, so the result shows whose order
    // counted: the callee's, with Opus first.
    call({IAXC_FORMAT_ULAW, IAXC_FORMAT_OPUS}, {IAXC_FORMAT_OPUS, IAXC_FORMAT_ULAW});
    ASSERT_EQ(net.serverOf<CallState>().size(), 1u);
    EXPECT_EQ(net.serverOf<CallState>().front().format, std::uint64_t{IAXC_FORMAT_OPUS});
    // The server has not answered yet, but the client has already opened its media with the chosen
    // format.
    ASSERT_EQ(net.clientOf<MediaOpened>().size(), 1u);
    EXPECT_EQ(net.clientOf<MediaOpened>().front().format, std::uint64_t{IAXC_FORMAT_OPUS});
}

// A mini frame does not say which format it has, so the receiver must take it from the last full
// voice frame. A sender that changes codec has to send a full frame first.
TEST_F(NegotiationFixture, AFullVoiceFrameOfAnotherFormatSwitchesWhatTheCallReceives)
{
    call({IAXC_FORMAT_G722, IAXC_FORMAT_ULAW}, {IAXC_FORMAT_G722, IAXC_FORMAT_ULAW});
    net.server.answer(100, net.now);
    net.pump();
    const std::vector<std::uint8_t> voice(160, 0x55);
    // The four frames are stamped 20 ms apart by the time passed in, while the network clock
    // stands still; one pump() delivers them in order.
    net.server.sendVoice(100, IAXC_FORMAT_G722, 20, voice, net.now);
    net.server.sendVoice(100, IAXC_FORMAT_G722, 20, voice, net.now + 20); // mini frame
    net.server.sendVoice(100, IAXC_FORMAT_ULAW, 20, voice, net.now + 40); // full frame: a new format
    net.server.sendVoice(100, IAXC_FORMAT_ULAW, 20, voice, net.now + 60); // mini frame in it
    net.pump();
    std::vector<std::uint64_t> formats;
    for (const auto &v : net.clientOf<Voice>())
        formats.push_back(v.format);
    // The second and fourth entries come from mini frames and show that each took over the format
    // of the full frame before it.
    EXPECT_EQ(formats, (std::vector<std::uint64_t>{IAXC_FORMAT_G722, IAXC_FORMAT_G722, IAXC_FORMAT_ULAW,
                                                   IAXC_FORMAT_ULAW}));
}
