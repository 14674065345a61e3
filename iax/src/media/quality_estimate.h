// An estimate of how a call sounds, as a mean opinion score (1 bad .. 4.5
// the best a phone call can be), from the simplified E-model of ITU-T G.107:
// a delay impairment from the one-way delay and an effective equipment
// impairment from the codec and the packet loss. Wideband codecs are rated
// on the wideband scale of G.107.1 (R up to 129), divided by its widening
// factor 1.29 to land on the same 1..4.5 scale as narrowband ones.
#pragma once

#include <cstdint>

namespace iax::media {

struct QualityInputs {
    std::uint64_t format = 0;
    double rttMs = 0;
    double jitterBufferMs = 0;
    double lossPercent = 0;
};

// One-way delay: half the round trip, the wait in the jitter buffer, one frame.
[[nodiscard]] double oneWayDelayMs(const QualityInputs &inputs);
// The transmission rating R on the narrowband scale (0..100).
[[nodiscard]] double transmissionRating(const QualityInputs &inputs);
[[nodiscard]] double estimateMos(const QualityInputs &inputs);

} // namespace iax::media
