// Voice codecs behind one small interface, one object per call and format.
// Every codec works in 20 ms frames at its own clock rate: 8 kHz for the
// narrowband codecs, 16 kHz for the wideband ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "codec_table.h"

namespace iax::media {

inline constexpr int kFrameMs = 20;
inline constexpr int kNarrowbandRate = 8000;
inline constexpr int kWidebandRate = 16000;
// Samples in one 20 ms frame at `rate`.
[[nodiscard]] constexpr std::size_t frameSamples(int rate)
{
    return static_cast<std::size_t>(rate) * kFrameMs / 1000;
}
inline constexpr std::size_t kMaxFrameSamples = frameSamples(kWidebandRate);
// The narrowband frame and rate, where only narrowband is meant.
inline constexpr std::size_t kFrameSamples = frameSamples(kNarrowbandRate);
inline constexpr int kSampleRate = kNarrowbandRate;

inline constexpr std::size_t kGsmFrameBytes = 33;

// One 20 ms frame at the rate of whoever handles it.
using Frame = std::span<std::int16_t>;
using ConstFrame = std::span<const std::int16_t>;

class Codec {
public:
    virtual ~Codec() = default;

    [[nodiscard]] virtual std::uint64_t format() const = 0;
    [[nodiscard]] virtual int sampleRate() const { return kNarrowbandRate; }
    // Encodes one 20 ms frame at sampleRate(); returns the bytes written to
    // `out` (0 on failure).
    virtual std::size_t encode(ConstFrame pcm, std::span<std::uint8_t> out) = 0;
    // Decodes a payload of one or more frames; returns the samples written.
    // Malformed or truncated input yields fewer samples, never an overrun.
    virtual std::size_t decode(std::span<const std::uint8_t> payload,
                               std::span<std::int16_t> out) = 0;
    // Fills one frame standing in for a lost one.
    virtual void conceal(Frame out) = 0;
    // Rebuilds the frame lost just before `next` from the redundancy that
    // `next` carries; false when it carries none (then conceal instead).
    virtual bool recover(std::span<const std::uint8_t> /*next*/, Frame /*out*/) { return false; }
};

// The IAXC_FORMAT_* bits makeCodec can build.
[[nodiscard]] std::uint64_t codecFormats();
// The clock rate of a format's audio (8000 for formats this build lacks).
[[nodiscard]] int formatRate(std::uint64_t format);
// Milliseconds a payload of `bytes` covers, judged from its length (0: the
// length does not tell, as with Speex and Opus).
[[nodiscard]] std::uint32_t payloadMs(std::uint64_t format, std::size_t bytes);
// What a codec costs a call in the E-model (G.711's for formats the table lacks).
using iax::CodecImpairment;
[[nodiscard]] CodecImpairment codecImpairment(std::uint64_t format);
// The bits per second our encoder of a format sends (0 for formats this build lacks).
[[nodiscard]] int codecBitrate(std::uint64_t format);
// nullptr when the format is not exactly one supported bit.
[[nodiscard]] std::unique_ptr<Codec> makeCodec(std::uint64_t format);

} // namespace iax::media
