#include "comfort_noise.h"

#include <algorithm>
#include <cmath>


namespace iax::media {

void ComfortNoise::setLevel(std::uint8_t minusDbov)
{
    const float db = -static_cast<float>(std::min<std::uint8_t>(minusDbov, 127));
    amplitude_ = 32767.0f * std::pow(10.0f, db / 20.0f);
}

void ComfortNoise::generate(Frame out)
{
    // Uniform white noise has an RMS of amplitude/sqrt(3); scale so the RMS
    // matches the announced level.
    const float peak = amplitude_ * std::sqrt(3.0f);
    for (auto &sample : out) {
        seed_ = seed_ * 1664525u + 1013904223u;
        const float unit = static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
        sample = static_cast<std::int16_t>(std::clamp(unit * peak, -32768.0f, 32767.0f));
    }
}

std::uint8_t noiseLevelFromDb(float db)
{
    return static_cast<std::uint8_t>(std::clamp(-db, 0.0f, 127.0f));
}

} // namespace iax::media
