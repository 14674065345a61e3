/*
 * Checks information elements, each an id byte, a length byte and a value, as they are written by
 * IeWriter and read through IeList. Parsing checks only that the elements fit the payload; the
 * typed getters then check size and version and come back empty on a mismatch. The MD5 response
 * and the receiver report are tested on top of these two.
 */
#include <gtest/gtest.h>

#include "byte_vectors.h"
#include "wire/information_elements.h"
#include "wire/md5_response.h"
#include "wire/receiver_report.h"

using namespace iax::wire;

namespace {


// Views the characters without copying them, so they must outlive the span.
std::span<const std::uint8_t> text(std::string_view s)
{
    return {reinterpret_cast<const std::uint8_t *>(s.data()), s.size()};
}

} // namespace

TEST(InformationElements, ReadsTheAuthreqChallenge)
{
    const auto payload = bytes({0x0E, 0x02, 0x00, 0x02, 0x0F, 0x09, 0x32, 0x31, 0x34, 0x31, 0x36, 0x39, 0x30, 0x33,
                                0x31, 0x06, 0x03, 0x62, 0x6F, 0x62});
    const auto ies = IeList::parse(payload);
    ASSERT_TRUE(ies);
    EXPECT_EQ(ies->u16(Ie::AuthMethods), authmethod::Md5);
    EXPECT_EQ(ies->string(Ie::Challenge), "214169031");
    EXPECT_EQ(ies->string(Ie::Username), "bob");
    EXPECT_FALSE(ies->has(Ie::Md5Result));
}

TEST(InformationElements, Md5ResponseMatchesTheWorkedExample)
{
    const std::string result = md5Response(text("214169031"), "bobpw");
    EXPECT_EQ(result, "9ce52c229330e0f5b8c23dad9b891b30");
    IeWriter w;
    w.string(Ie::Md5Result, result);
    // Two header bytes and 32 hex digits: the digest travels as text, not as 16 raw bytes.
    EXPECT_EQ(w.data().size(), 34u);
    EXPECT_EQ(w.data()[0], 0x10);
    EXPECT_EQ(w.data()[1], 0x20);
}

TEST(InformationElements, WritesAcceptAndCapabilityExactly)
{
    IeWriter accept;
    accept.u32(Ie::Format, 4).versioned64(Ie::Format2, 4);
    // The 64-bit element is 9 bytes long: a version byte of 0, then the value with its high byte
    // first.
    EXPECT_EQ(accept.data(), bytes({0x09, 0x04, 0x00, 0x00, 0x00, 0x04, 0x38, 0x09, 0x00, 0x00, 0x00, 0x00, 0x00,
                                    0x00, 0x00, 0x00, 0x04}));
    IeWriter cap;
    cap.versioned64(Ie::Capability2, 0x0E).string(Ie::CodecPrefs, "DEC").u16(Ie::MsgCount, 0x0203);
    EXPECT_EQ(cap.data(), bytes({0x37, 0x09, 0x00, 0, 0, 0, 0, 0, 0, 0, 0x0E, 0x2D, 0x03, 0x44, 0x45, 0x43, 0x18,
                                 0x02, 0x02, 0x03}));
    const auto parsed = IeList::parse(cap.data());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->versioned64(Ie::Capability2), 0x0Eu);
}

TEST(InformationElements, RejectsOverrunsAndWrongSizes)
{
    EXPECT_FALSE(IeList::parse(bytes({0x06, 0x05, 0x62})));      // length past the end
    EXPECT_FALSE(IeList::parse(bytes({0x06})));                   // header cut
    // The list views its payload, so the payload must outlive it.
    const auto oddPayload = bytes({0x13, 0x03, 0, 0, 60, 0x2A, 0x00, 0x38, 0x09, 0x01, 0, 0, 0, 0, 0, 0, 0, 4});
    const auto odd = IeList::parse(oddPayload);
    ASSERT_TRUE(odd);
    // The elements fit the payload, so parsing succeeded; it is the getters that refuse each
    // value.
    EXPECT_FALSE(odd->u16(Ie::Refresh));         // three bytes for a u16
    EXPECT_FALSE(odd->u8(Ie::CauseCode));         // empty u8
    EXPECT_FALSE(odd->versioned64(Ie::Format2)); // version 1
    const auto unknownPayload = bytes({0xF0, 0x01, 0x99, 0x36, 0x00});
    const auto unknown = IeList::parse(unknownPayload);
    ASSERT_TRUE(unknown);
    // The unknown element 0xF0 is stepped over by its length. The token after it is present but
    // empty, which is not the same as absent.
    EXPECT_TRUE(unknown->raw(Ie::CallToken).has_value());
    EXPECT_TRUE(unknown->raw(Ie::CallToken)->empty());
}

TEST(InformationElements, CutsValuesLongerThanOneElement)
{
    IeWriter w;
    w.string(Ie::CalledNumber, std::string(300, '7'));
    // The length is a single byte, so 300 characters are cut to 255, plus the two header bytes.
    EXPECT_EQ(w.data().size(), 257u);
    EXPECT_EQ(w.data()[1], 255);
}

TEST(InformationElements, ReceiverReportInAPong)
{
    const ReceiverReport report{23, 5, 70000, 1400, 60, 3, 2};
    IeWriter w;
    writeReceiverReport(w, report);
    // The loss element packs two figures: 5 percent in the top byte, then 70000, which is
    // 0x011170, in the other three.
    EXPECT_EQ(w.data(), bytes({0x2E, 4, 0, 0, 0, 23,            // RR_JITTER
                               0x2F, 4, 5, 0x01, 0x11, 0x70,   // RR_LOSS: percent, then the count in 24 bits
                               0x30, 4, 0, 0, 0x05, 0x78,      // RR_PKTS
                               0x31, 2, 0, 60,                 // RR_DELAY is 16 bits
                               0x32, 4, 0, 0, 0, 3,            // RR_DROPPED
                               0x33, 4, 0, 0, 0, 2}));         // RR_OOO
    const auto parsed = IeList::parse(w.data());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(readReceiverReport(*parsed), report);

    // Figures past what the elements hold are capped, not wrapped.
    IeWriter big;
    // Uncapped, the lost count of 0x2000000 would spill into the percent byte, and a delay of
    // 70000 would wrap to 4464 in 16 bits.
    writeReceiverReport(big, {0, 250, 0x2000000, 0, 70000, 0, 0});
    const auto capped = readReceiverReport(*IeList::parse(big.data()));
    ASSERT_TRUE(capped);
    EXPECT_EQ(capped->lossPercent, 100u);
    EXPECT_EQ(capped->lost, 0xFFFFFFu);
    EXPECT_EQ(capped->delayMs, 0xFFFFu);

    // A report missing an element, or with one of the wrong size, is no report.
    auto partial = w.data();
    // Six bytes are exactly the last element, header included, so the rest still parses and only
    // RR_OOO is missing.
    partial.resize(partial.size() - 6);
    EXPECT_FALSE(readReceiverReport(*IeList::parse(partial)));
    auto misfit = w.data();
    misfit[1] = 2; // RR_JITTER of two bytes: the rest still parses as elements
    // Dropping two value bytes matches the shortened length, so the next element starts where the
    // parser expects it and only the size of RR_JITTER is wrong.
    misfit.erase(misfit.begin() + 2, misfit.begin() + 4);
    EXPECT_FALSE(readReceiverReport(*IeList::parse(misfit)));
}
