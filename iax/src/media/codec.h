// Voice codecs behind one small interface, one object per call and format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace iax::media {

inline constexpr std::size_t kFrameSamples = 160; // 20 ms at 8 kHz
inline constexpr int kSampleRate = 8000;
inline constexpr int kFrameMs = 20;

inline constexpr std::size_t kGsmFrameBytes = 33;

using Frame = std::span<std::int16_t, kFrameSamples>;
using ConstFrame = std::span<const std::int16_t, kFrameSamples>;

class Codec {
public:
    virtual ~Codec() = default;

    [[nodiscard]] virtual std::uint32_t format() const = 0;
    // Encodes one 20 ms frame; returns the bytes written to `out` (0 on failure).
    virtual std::size_t encode(ConstFrame pcm, std::span<std::uint8_t> out) = 0;
    // Decodes a payload of one or more frames; returns the samples written.
    // Malformed or truncated input yields fewer samples, never an overrun.
    virtual std::size_t decode(std::span<const std::uint8_t> payload,
                               std::span<std::int16_t> out) = 0;
    // Fills one frame standing in for a lost one.
    virtual void conceal(Frame out) = 0;
};

// The IAXC_FORMAT_* bits makeCodec can build.
[[nodiscard]] std::uint32_t codecFormats();
// Samples a payload of `bytes` covers, judged from its length (0: the length
// does not tell, as with Speex).
[[nodiscard]] std::size_t payloadSamples(std::uint32_t format, std::size_t bytes);
// nullptr when the format is not exactly one supported bit.
[[nodiscard]] std::unique_ptr<Codec> makeCodec(std::uint32_t format);

} // namespace iax::media
