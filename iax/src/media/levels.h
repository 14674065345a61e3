// Signal levels in dB relative to full scale, as LEVELS events report them.
#pragma once

#include <cstdint>
#include <span>

namespace iax::media {

inline constexpr float kSilenceDb = -99.0f;

[[nodiscard]] float rmsOf(std::span<const std::int16_t> samples);
// 0 at full scale, negative below, kSilenceDb for silence and anything quieter.
[[nodiscard]] float levelDb(float rms);

// Keeps the loudest frame since it was last read.
class LevelMeter {
public:
    void add(std::span<const std::int16_t> samples);
    // Returns the level in dB and starts a new period.
    [[nodiscard]] float take();

private:
    float peakRms_ = 0.0f;
};

} // namespace iax::media
