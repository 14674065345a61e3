// Test signals and their analysis, shared by the media and audio tests.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <vector>

namespace iax::testing {

// The phase starts at zero, so the first sample is 0. At 1000 Hz and 8000 samples a second a cycle
// takes 8 samples, and sample 2 is the peak, 10000. Keep the amplitude within 32767: the cast does
// not clip.
inline std::vector<std::int16_t> tone(double hz, std::size_t samples, double amplitude = 10000.0, int rate = 8000)
{
    std::vector<std::int16_t> out(samples);
    for (std::size_t n = 0; n < samples; ++n)
        out[n] = static_cast<std::int16_t>(amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(n) / rate));
    return out;
}

// Repeatable: the same seed gives the same samples. The top 24 bits of each step are scaled to at
// least -1 and below 1, then to the amplitude.
inline std::vector<std::int16_t> whiteNoise(std::size_t samples, double amplitude, std::uint32_t seed = 1)
{
    std::vector<std::int16_t> out(samples);
    for (auto &s : out) {
        seed = seed * 1664525u + 1013904223u;
        s = static_cast<std::int16_t>((static_cast<double>(seed >> 8) / (1u << 24) * 2.0 - 1.0) * amplitude);
    }
    return out;
}

// The amplitude of the `hz` component (a sine of amplitude A gives about A).
inline double toneLevel(std::span<const std::int16_t> samples, double hz, int rate = 8000)
{
    double re = 0.0;
    double im = 0.0;
    for (std::size_t n = 0; n < samples.size(); ++n) {
        const double phase = 2.0 * std::numbers::pi * hz * static_cast<double>(n) / rate;
        re += samples[n] * std::cos(phase);
        im += samples[n] * std::sin(phase);
    }
    // Over whole cycles a sine of amplitude A sums to A * N / 2, hence the factor 2 / N. Combining
    // both sums makes the phase irrelevant.
    return samples.empty() ? 0.0 : 2.0 * std::sqrt(re * re + im * im) / static_cast<double>(samples.size());
}

// The strongest frequency in 10 Hz steps between 100 and 3900 Hz.
inline double dominantFrequency(std::span<const std::int16_t> samples, int rate = 8000)
{
    double bestHz = 0.0;
    // Below any real level, so silence or an empty span reports 100 Hz, not 0.
    double bestLevel = -1.0;
    for (double hz = 100.0; hz < 3900.0; hz += 10.0) {
        if (const double level = toneLevel(samples, hz, rate); level > bestLevel) {
            bestLevel = level;
            bestHz = hz;
        }
    }
    return bestHz;
}

// Not divided by the length, so compare spans of equal size.
inline double energy(std::span<const std::int16_t> samples)
{
    double sum = 0.0;
    for (const auto s : samples)
        sum += static_cast<double>(s) * s;
    return sum;
}

} // namespace iax::testing
