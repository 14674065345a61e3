/*
 * Checks datagram headers and subclass bytes against exact byte vectors, in both directions.
 * Parsing yields a variant whose alternative tells the kind of datagram, so tests either extract
 * the expected kind, which throws on a mismatch, or compare the index.
 */
#include <gtest/gtest.h>

#include "byte_vectors.h"
#include "wire/frame.h"
#include "wire/subclass.h"

using namespace iax::wire;

TEST(Frame, DecodesRetransmittedAuthrepHeader)
{
    // The top bit of the first word marks a full frame and the rest is the call: 0x9234 gives
    // 0x1234, or 4660. In the second word the top bit is the retransmission flag: 0x890D gives
    // 0x090D, or 2317.
    const auto raw = bytes({0x92, 0x34, 0x89, 0x0D, 0x00, 0x00, 0x01, 0x54, 0x01, 0x01, 0x06, 0x09});
    const auto frame = std::get<FullFrame>(parseDatagram(raw));
    EXPECT_EQ(frame.sourceCall, 4660);
    EXPECT_TRUE(frame.retransmission);
    EXPECT_EQ(frame.destCall, 2317);
    EXPECT_EQ(frame.timestamp, 340u);
    EXPECT_EQ(frame.oseqno, 1);
    EXPECT_EQ(frame.iseqno, 1);
    EXPECT_TRUE(frame.isCommand(Command::AuthRep));
    EXPECT_TRUE(frame.payload.empty());
}

TEST(Frame, DecodesCompressedVoiceSubclassAndEncodesItBack)
{
    const auto raw = bytes({0x92, 0x34, 0x09, 0x0D, 0x00, 0x00, 0x4E, 0x20, 0x05, 0x04, 0x02, 0x8A});
    const auto frame = std::get<FullFrame>(parseDatagram(raw));
    EXPECT_FALSE(frame.retransmission);
    EXPECT_EQ(frame.timestamp, 20000u);
    EXPECT_EQ(frame.type, FrameType::Voice);
    // The last byte, 0x8A, has its high bit set, so the low bits are an exponent: 10 gives 1 <<
    // 10.
    EXPECT_EQ(frame.subclass, 1024);
    const auto again = encodeFullFrame(frame, {});
    EXPECT_EQ(again, raw);
}

TEST(Frame, EncodesTheFirstRegreqExactly)
{
    const auto ies = bytes({0x06, 0x03, 0x62, 0x6F, 0x62, 0x13, 0x02, 0x00, 0x3C, 0x36, 0x00});
    const auto frame = encodeFullFrame({3882, 0, false, 7, 0, 0, FrameType::Iax, 13}, ies);
    EXPECT_EQ(frame, bytes({0x8F, 0x2A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x06, 0x0D, 0x06, 0x03,
                            0x62, 0x6F, 0x62, 0x13, 0x02, 0x00, 0x3C, 0x36, 0x00}));
}

TEST(Frame, MiniFrameCarriesTheLow16BitsOfTheTimestamp)
{
    const auto mini = encodeMiniFrame(4660, 0x12344E20, bytes({0xFF, 0xFF}));
    // The leading 0x12, 0x34 is call 4660, not the upper half of the timestamp, which happens to
    // have the same digits and is not sent.
    EXPECT_EQ(mini, bytes({0x12, 0x34, 0x4E, 0x20, 0xFF, 0xFF}));
    const auto parsed = std::get<MiniFrame>(parseDatagram(mini));
    EXPECT_EQ(parsed.sourceCall, 4660);
    EXPECT_EQ(parsed.timestamp16, 20000);
    EXPECT_EQ(parsed.payload.size(), 2u);
}

TEST(Frame, ClassifiesShortAndMetaDatagrams)
{
    struct Case {
        std::vector<std::uint8_t> raw;
        // Position in the parsed variant: 0 for a datagram that is rejected, 3 for a meta frame.
        // Reordering the alternatives would break these cases.
        std::size_t index;
    };
    const Case cases[] = {
        {{}, 0},
        {bytes({0x80}), 0},
        {bytes({0x80, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 6}), 0},      // full frame one byte short
        {bytes({0x00, 0x05, 0x00}), 0},                          // mini frame too short
        {bytes({0x00, 0x00, 0x80, 0x05, 0x00, 0x10}), 3},        // meta video
        {bytes({0x00, 0x00, 0x01, 0x00, 0, 0, 0, 1}), 3},        // trunk
        {bytes({0x00, 0x00, 0x01, 0x00, 0, 0}), 0},              // trunk header cut
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseDatagram(c.raw).index(), c.index) << testing::PrintToString(c.raw);
}

TEST(Subclass, RoundTripsPowersOfTwoAndRejectsTheRest)
{
    EXPECT_EQ(decodeSubclass(0xFF), -1);
    EXPECT_EQ(decodeSubclass(0xA2), std::int64_t{1} << 34);
    EXPECT_EQ(encodeSubclass(-1), 0xFF);
    EXPECT_EQ(encodeSubclass(4), 4);
    EXPECT_EQ(encodeSubclass(512), 0x89);
    EXPECT_EQ(encodeSubclass(std::int64_t{1} << 34), 0xA2);
    // 0x180 has two bits set and is too large to be written as a plain value, so it has no
    // encoding.
    EXPECT_FALSE(encodeSubclass(0x180).has_value());
    EXPECT_FALSE(encodeSubclass(-2).has_value());
    for (int b = 0; b < 256; ++b) {
        // These bytes do not come back as themselves. Exponent 63 does not fit a positive 64-bit
        // value, and exponents below 7 give values small enough to be written plainly: 0x82
        // decodes to 4, which encodes as 0x04.
        if (b == 0xFF || ((b & 0x80) && ((b & 0x3F) > 62 || (b & 0x3F) < 7)))
            continue;
        // Bit 0x40 is ignored beside the high bit: 0xC7 decodes to 128 and comes back as 0x87.
        EXPECT_EQ(encodeSubclass(decodeSubclass(static_cast<std::uint8_t>(b))).value_or(0),
                  (b & 0x80) ? (0x80 | (b & 0x3F)) : b);
    }
}
