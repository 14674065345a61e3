/*
 * Checks the G.711 conversions code by code, then runs the codecs from makeCodec on synthetic
 * tones. The codec tests share one path: a tone is cut into frames, an encoder turns each frame
 * into bytes, a separate decoder turns them back into samples, and the result is judged by
 * frequency, energy or tone level instead of sample by sample, since lossy codecs change the
 * waveform. Codecs carry state from frame to frame, so frames go through in order and the first
 * part of the output is left out of the measurements. The last test pins down which format bits
 * have a codec.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "codec.h"
#include "g711.h"
#include "iaxc.h"
#include "signals.h"

using namespace iax::media;

TEST(G711, KnownCodePoints)
{
    struct Case {
        std::uint8_t code;
        std::int16_t ulaw;
        std::int16_t alaw;
    };
    // Values from the G.711 tables: the extremes, the two zeros and a middle step.
    const Case cases[] = {
        {0x00, -32124, -5504}, {0x80, 32124, 5504}, {0xFF, 0, 848}, {0x7F, 0, -848},
        {0xD5, 716, 8},        {0x55, -716, -8},    {0xAA, 5372, 32256},
    };
    // Each code is read under both laws, so a row holds two unrelated results: 0xFF is zero in
    // µ-law but 848 in A-law.
    for (const Case &c : cases) {
        EXPECT_EQ(g711::ulawToLinear(c.code), c.ulaw) << int(c.code);
        EXPECT_EQ(g711::alawToLinear(c.code), c.alaw) << int(c.code);
    }
    // Encoding clips at the largest step: 32767 becomes 0x80, which decodes to 32124. A-law has no
    // exact zero, so 0 becomes 0xD5, which decodes to 8.
    EXPECT_EQ(g711::linearToUlaw(0), 0xFF);
    EXPECT_EQ(g711::linearToUlaw(32767), 0x80);
    EXPECT_EQ(g711::linearToUlaw(-32768), 0x00);
    EXPECT_EQ(g711::linearToAlaw(0), 0xD5);
    EXPECT_EQ(g711::linearToAlaw(32767), 0xAA);
    EXPECT_EQ(g711::linearToAlaw(-32768), 0x2A);
}

TEST(G711, EveryCodeSurvivesARoundTrip)
{
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
    // end.
    for (int code = 0; code < 256; ++code) {
        const auto u = static_cast<std::uint8_t>(code);
        // The two µ-law zeros (0x7F, 0xFF) both decode to 0, which encodes as 0xFF.
        if (u != 0x7F) {
            EXPECT_EQ(g711::linearToUlaw(g711::ulawToLinear(u)), u) << code;
        }
        // A-law needs no exception: its two codes nearest zero decode to 8 and -8, so no two codes
        // share a value.
        EXPECT_EQ(g711::linearToAlaw(g711::alawToLinear(u)), u) << code;
    }
}

TEST(G711, QuantisationErrorStaysWithinTheStep)
{
    // The counter is wider than a sample so that the last addition can pass 32767 without
    // overflow. A stride of 7 shares no factor with the power-of-two steps, so the values land at
    // varying places within them.
    for (int value = -32768; value <= 32767; value += 7) {
        const auto sample = static_cast<std::int16_t>(value);
        const int ulawError = std::abs(g711::ulawToLinear(g711::linearToUlaw(sample)) - value);
        const int alawError = std::abs(g711::alawToLinear(g711::linearToAlaw(sample)) - value);
        // Steps grow with the magnitude: at most 1/16 of it, and 8 near zero.
        EXPECT_LE(ulawError, std::max(16, std::abs(value) / 16 + 8)) << value;
        // The floor of 16 decides up to a magnitude of 143; above that the limit grows. At 32767
        // it is 2047 + 8 = 2055, which also covers the µ-law clipping error of 32767 - 32124 =
        // 643.
        EXPECT_LE(alawError, std::max(16, std::abs(value) / 16 + 8)) << value;
    }
}

class CodecTone : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(CodecTone, KeepsTheFrequencyOfATone)
{
    // Two instances, so the decoder has nothing to go on but the bytes it is given and cannot
    // profit from the encoder's state.
    auto encoder = makeCodec(GetParam());
    auto decoder = makeCodec(GetParam());
    ASSERT_NE(encoder, nullptr);
    const int rate = formatRate(GetParam());
    // The frame length below comes from formatRate, so the codec has to agree with it or the
    // frames would be cut to the wrong size.
    ASSERT_EQ(encoder->sampleRate(), rate);
    const std::size_t frame = frameSamples(rate);
    const auto input = iax::testing::tone(600.0, 50 * frame, 10000.0, rate);
    std::vector<std::int16_t> output;
    std::array<std::uint8_t, 640> payload{};
    std::array<std::int16_t, 1920> decoded{};
    for (std::size_t f = 0; f < 50; ++f) {
        const auto bytes = encoder->encode(ConstFrame(input.data() + f * frame, frame), payload);
        ASSERT_GT(bytes, 0u);
        // A result of 0 is taken to mean that the length cannot be told from the byte count, and
        // the check is skipped.
        if (const auto ms = payloadMs(GetParam(), bytes); ms != 0) {
            EXPECT_EQ(ms, std::uint32_t{kFrameMs});
        }
        // The buffer is reused, so the decoder gets just the bytes written this time; the rest may
        // be left over from an earlier frame.
        const auto n = decoder->decode(std::span(payload.data(), bytes), decoded);
        // Stops at a short or long frame, because the copy below takes exactly one frame and the
        // energy comparison needs output and input to stay aligned.
        ASSERT_EQ(n, frame);
        output.insert(output.end(), decoded.begin(), decoded.begin() + static_cast<std::ptrdiff_t>(frame));
    }
    // Skip the codec's start-up, then the tone must be the strongest component.
    const std::size_t settled = 12 * frame;
    // Looks at frames 12 to 36, half a second; at 8 kHz that is 4000 samples from sample 1920 on.
    EXPECT_NEAR(iax::testing::dominantFrequency(std::span(output).subspan(settled, 25 * frame), rate), 600.0, 10.0);
    // Both spans cover the same 38 frames. A quarter of the energy is half the amplitude, so a
    // codec may lose up to 6 dB, but near silence fails.
    EXPECT_GT(iax::testing::energy(std::span(output).subspan(settled)),
              0.25 * iax::testing::energy(std::span(input).subspan(settled)));
}

// What the decoder makes of garbage is left open; the test asks that it stays within the output
// buffer and that the same instance still works afterwards.
TEST_P(CodecTone, SurvivesGarbageAndConcealsLoss)
{
    auto decoder = makeCodec(GetParam());
    std::array<std::int16_t, 1920> out{};
    const std::vector<std::uint8_t> garbage = {0x00, 0xFF, 0x13, 0x37, 0xD0, 0x01, 0x02};
    EXPECT_LE(decoder->decode(garbage, out), out.size());
    EXPECT_EQ(decoder->decode({}, out), 0u);
    // At one byte per sample, as in G.711, this would be 5000 samples, far more than the 1920 that
    // fit, so decode has to limit its output itself.
    std::vector<std::uint8_t> long_payload(5000, 0xD5);
    EXPECT_LE(decoder->decode(long_payload, out), out.size());
    std::vector<std::int16_t> concealed(frameSamples(decoder->sampleRate()));
    decoder->conceal(concealed);
    // Recovery from garbage may succeed or fail, so the result is ignored.
    std::vector<std::int16_t> recovered(frameSamples(decoder->sampleRate()));
    (void)decoder->recover(garbage, recovered);
}

// Both CodecTone tests run once for each of these formats. A new codec belongs here as well as in
// the format mask checked by the last test.
INSTANTIATE_TEST_SUITE_P(AllCodecs, CodecTone,
                         ::testing::Values(IAXC_FORMAT_ULAW, IAXC_FORMAT_ALAW, IAXC_FORMAT_GSM, IAXC_FORMAT_SPEEX,
                                           IAXC_FORMAT_G722, IAXC_FORMAT_SPEEX16, IAXC_FORMAT_OPUS));

// What makes wideband worth it: a 6 kHz part survives the wideband codecs
// at their 16 kHz clock, which narrowband cannot even represent.
class WidebandCodec : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(WidebandCodec, KeepsSixKilohertz)
{
    auto encoder = makeCodec(GetParam());
    auto decoder = makeCodec(GetParam());
    const std::size_t frame = frameSamples(kWidebandRate);
    const auto low = iax::testing::tone(1000.0, 50 * frame, 6000.0, kWidebandRate);
    const auto high = iax::testing::tone(6000.0, 50 * frame, 6000.0, kWidebandRate);
    std::vector<std::int16_t> input(low.size());
    // Two tones of amplitude 6000 add up to 12000 at most, so the cast to 16 bits cannot wrap.
    for (std::size_t i = 0; i < input.size(); ++i)
        input[i] = static_cast<std::int16_t>(low[i] + high[i]);
    std::vector<std::int16_t> output;
    std::array<std::uint8_t, 640> payload{};
    std::array<std::int16_t, 1920> decoded{};
    for (std::size_t f = 0; f < 50; ++f) {
        const auto bytes = encoder->encode(ConstFrame(input.data() + f * frame, frame), payload);
        const auto n = decoder->decode(std::span(payload.data(), bytes), decoded);
        output.insert(output.end(), decoded.begin(), decoded.begin() + static_cast<std::ptrdiff_t>(n));
    }
    // The frames are not checked one by one here, so the total length shows whether each was
    // decoded in full.
    ASSERT_EQ(output.size(), input.size());
    const auto tail = std::span(output).subspan(20 * frame);
    const double at1k = iax::testing::toneLevel(tail, 1000.0, kWidebandRate);
    const double at6k = iax::testing::toneLevel(tail, 6000.0, kWidebandRate);
    // Both tones go in equally loud, so the ratio shows what the codec did to the upper one,
    // whatever its overall gain.
    EXPECT_GT(at6k, 0.3 * at1k) << "1 kHz " << at1k << ", 6 kHz " << at6k;
}

INSTANTIATE_TEST_SUITE_P(, WidebandCodec, ::testing::Values(IAXC_FORMAT_G722, IAXC_FORMAT_SPEEX16, IAXC_FORMAT_OPUS));

TEST(Codecs, OpusRebuildsALostFrameFromTheNextPacket)
{
    auto encoder = makeCodec(IAXC_FORMAT_OPUS);
    auto decoder = makeCodec(IAXC_FORMAT_OPUS);
    const std::size_t frame = frameSamples(kWidebandRate);
    const auto input = iax::testing::tone(440.0, 30 * frame, 10000.0, kWidebandRate);
    std::array<std::uint8_t, 640> payload{};
    std::array<std::int16_t, 1920> decoded{};
    std::vector<std::int16_t> rebuilt(frame);
    for (std::size_t f = 0; f < 30; ++f) {
        // The lost frame is encoded too, so the encoder moves on as it would in a call and packet
        // 21 follows a frame the decoder never saw.
        const auto bytes = encoder->encode(ConstFrame(input.data() + f * frame, frame), payload);
        if (f == 20)
            continue; // lost
        // Recovery has to come before packet 21 is decoded: it rebuilds frame 20 from that packet,
        // and the same packet is then decoded normally for its own frame.
        if (f == 21) {
            ASSERT_TRUE(decoder->recover(std::span(payload.data(), bytes), rebuilt));
        }
        (void)decoder->decode(std::span(payload.data(), bytes), decoded);
    }
    // The tone went in with amplitude 10000, so this level is out of reach for silence or a nearly
    // faded frame.
    EXPECT_GT(iax::testing::toneLevel(rebuilt, 440.0, kWidebandRate), 2000.0);
}

TEST(Codecs, TheSevenFormatsAndNoOthers)
{
    EXPECT_EQ(codecFormats(), std::uint64_t{IAXC_FORMAT_GSM | IAXC_FORMAT_ULAW | IAXC_FORMAT_ALAW | IAXC_FORMAT_SPEEX |
                                            IAXC_FORMAT_G722 | IAXC_FORMAT_SPEEX16 | IAXC_FORMAT_OPUS});
    // A codec is made for exactly one supported bit: a known format without a codec, two bits at
    // once and no bit at all each give null.
    EXPECT_EQ(makeCodec(IAXC_FORMAT_ILBC), nullptr);
    EXPECT_EQ(makeCodec(IAXC_FORMAT_ULAW | IAXC_FORMAT_GSM), nullptr);
    EXPECT_EQ(makeCodec(0), nullptr);
}
