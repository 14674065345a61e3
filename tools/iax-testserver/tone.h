// The test tone: 20 ms frames of a 440 Hz sine, already encoded for the wire.
#pragma once

#include <cstdint>
#include <vector>

namespace vesk::testserver {

inline constexpr std::uint32_t ToneFormat = 4; // µ-law
inline constexpr std::uint32_t ToneFrameSamples = 160;

// `sampleIndex` advances by one frame per call, keeping the sine continuous.
[[nodiscard]] std::vector<std::uint8_t> nextToneFrame(std::uint64_t &sampleIndex);

} // namespace vesk::testserver
