#include "tone.h"

#include <cmath>
#include <numbers>

namespace vesk::testserver {

namespace {

// G.711 µ-law of one 16-bit sample; only the test server needs an encoder of its own.
std::uint8_t ulawFromLinear(std::int16_t sample)
{
    constexpr int bias = 0x84;
    constexpr int clip = 32635;
    int value = sample;
    const int sign = value < 0 ? 0x80 : 0;
    if (value < 0)
        value = -value;
    if (value > clip)
        value = clip;
    value += bias;
    int exponent = 7;
    for (int mask = 0x4000; (value & mask) == 0 && exponent > 0; mask >>= 1)
        --exponent;
    const int mantissa = (value >> (exponent + 3)) & 0x0F;
    return static_cast<std::uint8_t>(~(sign | (exponent << 4) | mantissa));
}

} // namespace

std::vector<std::uint8_t> nextToneFrame(std::uint64_t &sampleIndex)
{
    std::vector<std::uint8_t> frame(ToneFrameSamples);
    for (auto &byte : frame) {
        const double phase = 2.0 * std::numbers::pi * 440.0 * static_cast<double>(sampleIndex++) / 8000.0;
        byte = ulawFromLinear(static_cast<std::int16_t>(8000.0 * std::sin(phase)));
    }
    return frame;
}

} // namespace vesk::testserver
