/*
 * Adds two sine waves sample by sample, both starting at phase zero on every call.
 */
#include "dualtone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double amplitude = 0.4 * 32767;
constexpr double sampleRate = 8000;

short toneSample(int hz, std::size_t n)
{
    return short(amplitude * std::sin(2 * std::numbers::pi * hz * double(n) / sampleRate));
}
}

void writeDualTone(std::span<short> samples, int lowHz, int highHz, int toneSamples)
{
    // A negative length becomes 0 before the unsigned conversion, which would turn -1 into a huge
    // count.
    const std::size_t count = std::min(samples.size(), std::size_t(std::max(0, toneSamples)));
    for (std::size_t n = 0; n < count; ++n)
        samples[n] = short(toneSample(lowHz, n) + toneSample(highHz, n));
}
