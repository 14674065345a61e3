#include "quality_estimate.h"

#include <algorithm>

#include "codec.h"

namespace iax::media {

namespace {

// R of a perfect narrowband call (G.107's default R0 - Is), and the factor
// G.107.1 widens the scale by for wideband calls.
constexpr double NarrowbandBest = 93.2;
constexpr double WidebandScale = 1.29;

// G.107's delay impairment for a talker echo well cancelled, in the usual
// simplified form (Cole and Rosenbluth): it grows slowly, then fast above 177.3 ms.
double delayImpairment(double oneWayMs)
{
    const double over = std::max(0.0, oneWayMs - 177.3);
    return 0.024 * oneWayMs + 0.11 * over;
}

// G.107's effective equipment impairment for random loss (BurstR = 1).
double effectiveImpairment(double ie, double bpl, double best, double lossPercent)
{
    const double loss = std::clamp(lossPercent, 0.0, 100.0);
    return ie + (best - ie) * loss / (loss + bpl);
}

} // namespace

double oneWayDelayMs(const QualityInputs &inputs)
{
    return std::max(0.0, inputs.rttMs) / 2 + std::max(0.0, inputs.jitterBufferMs) + kFrameMs;
}

double transmissionRating(const QualityInputs &inputs)
{
    const CodecImpairment codec = codecImpairment(inputs.format);
    const double delay = delayImpairment(oneWayDelayMs(inputs));
    // The wideband loss term has the whole wideband scale to fall through (95 there is 129 here).
    const double r = codec.wideband
                         ? 100 - delay - effectiveImpairment(codec.ie, codec.bpl, 129, inputs.lossPercent) / WidebandScale
                         : NarrowbandBest - delay - effectiveImpairment(codec.ie, codec.bpl, 95, inputs.lossPercent);
    return std::clamp(r, 0.0, 100.0);
}

double estimateMos(const QualityInputs &inputs)
{
    const double r = transmissionRating(inputs);
    if (r <= 0)
        return 1;
    if (r >= 100)
        return 4.5;
    return 1 + 0.035 * r + r * (r - 60) * (100 - r) * 7e-6;
}

} // namespace iax::media
