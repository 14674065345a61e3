#include "slow_input_gain.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "levels.h"

namespace iax::media {

namespace {
constexpr float kTargetLowDb = -24.0f;  // speech below this is too quiet
constexpr float kTargetHighDb = -12.0f; // speech above this is too loud
constexpr float kSpeechFloorDb = -50.0f; // quieter frames are background: leave the gain alone
constexpr float kStepDb = 0.05f;         // per 20 ms: 2.5 dB per second
constexpr float kClipStepDb = 1.0f;
constexpr float kMinGainDb = -12.0f;
constexpr float kMaxGainDb = 20.0f;
constexpr int kClipPeak = 29000;
} // namespace

void SlowInputGain::process(Frame frame)
{
    const float scale = std::pow(10.0f, gainDb_ / 20.0f);
    int peak = 0;
    for (auto &sample : frame) {
        const float scaled = std::clamp(static_cast<float>(sample) * scale, -32768.0f, 32767.0f);
        sample = static_cast<std::int16_t>(scaled);
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    const float db = levelDb(rmsOf(frame));
    if (peak >= kClipPeak)
        gainDb_ -= kClipStepDb;
    else if (db > kSpeechFloorDb && db < kTargetLowDb)
        gainDb_ += kStepDb;
    else if (db > kTargetHighDb)
        gainDb_ -= kStepDb;
    gainDb_ = std::clamp(gainDb_, kMinGainDb, kMaxGainDb);
}

} // namespace iax::media
