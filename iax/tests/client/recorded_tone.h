// Tones for tests that play one into a call and look for it in what comes back.
#pragma once

#include "audio/wav_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <numeric>
#include <span>
#include <string>
#include <vector>

namespace vesk::testing {

inline constexpr int RecordingRate = 8000;

// An 8 kHz WAV of a sine at `hz`; false when the file cannot be written.
inline bool writeToneWav(const std::string &path, double hz, double seconds)
{
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * RecordingRate));
    for (std::size_t n = 0; n < samples.size(); ++n)
        samples[n] = static_cast<std::int16_t>(
            10000.0 * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(n) / RecordingRate));
    iax::audio::WavWriter writer(path);
    if (!writer.isOpen())
        return false;
    writer.write(samples);
    return true;
}

// Goertzel power at `hz`, scaled so that a pure sine there gives its whole energy.
inline double powerShare(std::span<const std::int16_t> x, double hz)
{
    const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * hz / RecordingRate);
    double s1 = 0, s2 = 0, energy = 0;
    for (const std::int16_t v : x) {
        const double s0 = v + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
        energy += static_cast<double>(v) * v;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    return energy > 0 ? power / (energy * static_cast<double>(x.size()) / 2.0) : 0.0;
}

// The share of 100 ms blocks that carry the tone, loud and nearly pure, between
// 300 ms after the first sound (jitter buffer filling, codec start-up) and the
// last sound, or `maxSeconds` after that start when given. A busy machine may
// cost a block or two to concealment; a wrong codec, a wrong frequency or
// missing audio costs them all. Under a second of audio is a failure in itself.
inline double toneBlocks(const std::vector<std::int16_t> &recording, double hz, double maxSeconds = 0)
{
    const auto loud = [](std::int16_t v) { return std::abs(v) > 1000; };
    const auto first = std::find_if(recording.begin(), recording.end(), loud);
    const auto last = std::find_if(recording.rbegin(), recording.rend(), loud).base();
    constexpr std::size_t Block = RecordingRate / 10;
    const auto from = static_cast<std::size_t>(first - recording.begin()) + RecordingRate * 3 / 10;
    auto to = static_cast<std::size_t>(last - recording.begin());
    if (maxSeconds > 0)
        to = std::min(to, from + static_cast<std::size_t>(maxSeconds * RecordingRate));
    int blocks = 0, withTone = 0;
    for (std::size_t at = from; at + Block <= to; at += Block, ++blocks) {
        const std::span<const std::int16_t> block(recording.data() + at, Block);
        const double energy = std::accumulate(block.begin(), block.end(), 0.0, [](double sum, std::int16_t v) {
            return sum + static_cast<double>(v) * v;
        });
        withTone += std::sqrt(energy / Block) > 2000 && powerShare(block, hz) > 0.8;
    }
    return blocks >= 10 ? static_cast<double>(withTone) / blocks : 0.0;
}

} // namespace vesk::testing
