/*
 * Turns 16-bit samples into an RMS value and that into clamped dB; the meter holds the highest
 * frame RMS in linear form and converts it only when read.
 */
#include "levels.h"

#include <algorithm>
#include <cmath>

namespace iax::media {

float rmsOf(std::span<const std::int16_t> samples)
{
    if (samples.empty())
        return 0.0f;
    double sum = 0.0;
    for (const std::int16_t s : samples)
        sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

float levelDb(float rms)
{
    if (rms <= 0.0f)
        return kSilenceDb;
    // An RMS of 3276.7 gives -20 dB; a frame of nothing but -32768 would land just above 0 without
    // the upper limit.
    return std::clamp(20.0f * std::log10(rms / 32767.0f), kSilenceDb, 0.0f);
}

void LevelMeter::add(std::span<const std::int16_t> samples)
{
    peakRms_ = std::max(peakRms_, rmsOf(samples));
}

float LevelMeter::take()
{
    const float db = levelDb(peakRms_);
    peakRms_ = 0.0f;
    return db;
}

} // namespace iax::media
