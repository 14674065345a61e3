// The test tone: 20 ms frames of a sine (440 Hz unless asked otherwise) at
// the codec's rate, encoded in the call's codec; and the ear that tells which
// tones a call hears.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "media/codec.h"

namespace vesk::testserver {

inline constexpr double ToneHz = 440.0;

class ToneGenerator {
public:
    // Empty when the server has no encoder for `format`.
    [[nodiscard]] static std::unique_ptr<ToneGenerator> create(std::uint64_t format, double hz = ToneHz);
    ToneGenerator(std::unique_ptr<iax::media::Codec> codec, double hz) : codec_(std::move(codec)), hz_(hz) {}

    [[nodiscard]] std::uint64_t format() const { return codec_->format(); }
    // The next frame on the wire; the sine stays continuous from frame to frame.
    [[nodiscard]] std::span<const std::uint8_t> nextFrame();

private:
    std::unique_ptr<iax::media::Codec> codec_;
    double hz_;
    std::uint64_t sampleIndex_ = 0;
    std::array<std::uint8_t, 640> payload_{};
};

// Keeps the last second a call sent us, decoded at its codec's rate.
class ToneListener {
public:
    void hear(std::uint64_t format, std::span<const std::uint8_t> payload);
    // How much of the last second's energy lies at `hz` (0..1; a pure tone gives 1).
    [[nodiscard]] double share(double hz) const;
    // The last second's root mean square level (full scale 32768).
    [[nodiscard]] double rms() const;

private:
    std::unique_ptr<iax::media::Codec> decoder_;
    std::uint64_t format_ = 0;
    std::vector<std::int16_t> samples_;
    std::size_t next_ = 0;
};

} // namespace vesk::testserver
