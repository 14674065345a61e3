/*
 * Checks that encrypting a frame and decrypting it again gives the same bytes, and that datagrams
 * of impossible length are refused. The key comes from a challenge string and a password. The
 * call-number words at the front, four bytes in a full frame and two in a mini frame, stay in
 * clear, and the rest is encrypted together with a pad. A fixed filler for that pad makes the
 * ciphertext reproducible, which the reference test needs to compare exact bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string_view>

#include "byte_vectors.h"
#include "crypto/frame_encryption.h"
#include "wire/frame.h"

using namespace iax::crypto;

namespace {

// The span refers to the caller's characters, so they must outlive it; the literals used here do.
std::span<const std::uint8_t> text(std::string_view s)
{
    return {reinterpret_cast<const std::uint8_t *>(s.data()), s.size()};
}

CallKey referenceKey()
{
    return *deriveCallKey(text("214169031"), "bobpw");
}

std::array<std::uint8_t, PadFillerSize> countingFiller(std::uint8_t from)
{
    std::array<std::uint8_t, PadFillerSize> filler{};
    std::iota(filler.begin(), filler.end(), from);
    return filler;
}

} // namespace

// The worked example of the protocol reference: key, exact ciphertext, and back.
TEST(FrameEncryption, ReferenceAckEncryptsToTheKnownDatagram)
{
    const auto key = referenceKey();
    EXPECT_EQ(std::vector<std::uint8_t>(key.begin(), key.end()),
              bytes({0x9C, 0xE5, 0x2C, 0x22, 0x93, 0x30, 0xE0, 0xF5, 0xB8, 0xC2, 0x3D, 0xAD, 0x9B, 0x89, 0x1B, 0x30}));

    const auto ack = bytes({0x92, 0x34, 0x09, 0x0D, 0x00, 0x00, 0x04, 0xD2, 0x03, 0x04, 0x06, 0x04});
    // Twelve bytes go in and 36 come out: four stay in clear, and the remaining eight take a
    // 24-byte pad to fill two 16-byte blocks.
    const auto wire = encryptFrame(key, ack, countingFiller(0xA0));
    EXPECT_EQ(wire, bytes({0x92, 0x34, 0x09, 0x0D, 0x48, 0xAD, 0x33, 0x39, 0x01, 0x36, 0xD8, 0x9E,
                           0x96, 0x82, 0xD7, 0x58, 0x08, 0xBB, 0x8A, 0x67, 0xEF, 0x03, 0xB9, 0x5B,
                           0x27, 0xE6, 0x7B, 0xDC, 0x3E, 0xDC, 0x9A, 0x62, 0xF1, 0x0C, 0x3E, 0x5C}));
    EXPECT_EQ(decryptFrame(key, wire), ack);
}

// Every protected length lands on a whole number of blocks with a 16..31-byte
// pad, keeps the call-number words readable and comes back unchanged.
TEST(FrameEncryption, FullAndMiniFramesOfEveryLengthRoundTrip)
{
    const auto key = referenceKey();
    for (const bool full : {true, false}) {
        // Full frames protect 8 + payload bytes and mini frames 2 + payload, so 0 to 48 covers
        // each remainder modulo 16. A full frame with payload 8 protects 16 bytes and gets a pad
        // of 16; payload 9 makes 17, and the pad jumps to 31.
        for (std::size_t payload = 0; payload <= 48; ++payload) {
            std::vector<std::uint8_t> frame(payload, static_cast<std::uint8_t>(payload));
            const auto encoded = full ? iax::wire::encodeFullFrame({4660, 2317, false, 20000, 5, 4,
                                                                    iax::wire::FrameType::Voice, 4},
                                                                   frame)
                                      : iax::wire::encodeMiniFrame(4660, 20000, frame);
            const std::size_t head = full ? 4 : 2;
            const auto wire = encryptFrame(key, encoded);
            SCOPED_TRACE(testing::Message() << (full ? "full " : "mini ") << payload);
            // An empty result has to stop the test here: the unsigned subtractions below would
            // wrap and the prefix comparison would read past the end.
            ASSERT_FALSE(wire.empty());
            EXPECT_EQ((wire.size() - head) % 16, 0u);
            const std::size_t pad = wire.size() - encoded.size();
            EXPECT_GE(pad, 16u);
            EXPECT_LE(pad, 31u);
            EXPECT_TRUE(std::equal(wire.begin(), wire.begin() + static_cast<std::ptrdiff_t>(head), encoded.begin()));
            EXPECT_EQ(decryptFrame(key, wire), encoded);
        }
    }
}

TEST(FrameEncryption, RefusesDatagramsThatCannotBeEncryptedFrames)
{
    const auto key = referenceKey();
    const auto ack = bytes({0x92, 0x34, 0x09, 0x0D, 0x00, 0x00, 0x04, 0xD2, 0x03, 0x04, 0x06, 0x04});
    const auto wire = encryptFrame(key, ack, countingFiller(0xA0));

    // The three bodies are 31, 16 and 0 bytes long: not whole blocks, room for the smallest pad
    // but nothing behind it, and nothing at all.
    std::vector<std::uint8_t> truncated(wire.begin(), wire.end() - 1);
    std::vector<std::uint8_t> oneBlock(wire.begin(), wire.begin() + 4 + 16);
    std::vector<std::uint8_t> headOnly(wire.begin(), wire.begin() + 4);
    EXPECT_FALSE(decryptFrame(key, truncated));
    EXPECT_FALSE(decryptFrame(key, oneBlock));
    EXPECT_FALSE(decryptFrame(key, headOnly));
    EXPECT_FALSE(decryptFrame(key, {}));
    EXPECT_FALSE(decryptFrame(key, bytes({0x12})));

    // A mini frame's body (pad 30, two bytes left) behind a full header leaves less than a header.
    const auto mini = encryptFrame(key, bytes({0x12, 0x34, 0x4E, 0x20}), countingFiller(0));
    ASSERT_EQ(mini.size(), 34u);
    auto fullHead = bytes({0x92, 0x34, 0x09, 0x0D});
    fullHead.insert(fullHead.end(), mini.begin() + 2, mini.end());
    EXPECT_FALSE(decryptFrame(key, fullHead));
    EXPECT_TRUE(decryptFrame(key, mini));

    // Too short for a frame is also refused on the way out.
    EXPECT_TRUE(encryptFrame(key, bytes({0x92, 0x34, 0x09})).empty());
    EXPECT_TRUE(encryptFrame(key, bytes({0x12, 0x34, 0x00})).empty());
}

TEST(FrameEncryption, AnotherKeyDoesNotGiveTheFrameBack)
{
    const auto ack = bytes({0x92, 0x34, 0x09, 0x0D, 0x00, 0x00, 0x04, 0xD2, 0x03, 0x04, 0x06, 0x04});
    const auto wire = encryptFrame(referenceKey(), ack);
    const auto other = *deriveCallKey(text("214169031"), "wrongpw");
    // Passes whether decryption under the wrong key yields nothing or other bytes; the test does
    // not require a refusal.
    EXPECT_NE(decryptFrame(other, wire), std::optional(ack));
    // The rotation key is fresh each time.
    EXPECT_NE(randomCallKey(), randomCallKey());
}
