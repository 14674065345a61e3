#include "frame_repeater.h"

#include <algorithm>

namespace iax::media {

void FrameRepeater::remember(std::span<const std::int16_t> decoded)
{
    if (decoded.size() < kFrameSamples)
        return;
    std::copy(decoded.end() - kFrameSamples, decoded.end(), last_.begin());
    lostInRow_ = 0;
}

void FrameRepeater::conceal(Frame out)
{
    // The first replay is whole, each further one half as loud; after four
    // losses in a row the replay is silent.
    const int attenuation = std::min(lostInRow_++, 15);
    for (std::size_t i = 0; i < kFrameSamples; ++i)
        out[i] = attenuation >= 4 ? std::int16_t{0} : static_cast<std::int16_t>(last_[i] >> attenuation);
}

} // namespace iax::media
