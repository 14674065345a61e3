// The test tone: 20 ms frames of a 440 Hz sine at the codec's rate, encoded
// in the call's codec.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "media/codec.h"

namespace vesk::testserver {

inline constexpr double ToneHz = 440.0;

class ToneGenerator {
public:
    // Empty when the server has no encoder for `format`.
    [[nodiscard]] static std::unique_ptr<ToneGenerator> create(std::uint64_t format);
    explicit ToneGenerator(std::unique_ptr<iax::media::Codec> codec) : codec_(std::move(codec)) {}

    [[nodiscard]] std::uint64_t format() const { return codec_->format(); }
    // The next frame on the wire; the sine stays continuous from frame to frame.
    [[nodiscard]] std::span<const std::uint8_t> nextFrame();

private:
    std::unique_ptr<iax::media::Codec> codec_;
    std::uint64_t sampleIndex_ = 0;
    std::array<std::uint8_t, 640> payload_{};
};

} // namespace vesk::testserver
