#include "frame_repeater.h"

#include <algorithm>

namespace iax::media {

void FrameRepeater::remember(std::span<const std::int16_t> decoded)
{
    if (decoded.size() < frame_)
        return;
    std::copy(decoded.end() - static_cast<std::ptrdiff_t>(frame_), decoded.end(), last_.begin());
    lostInRow_ = 0;
}

void FrameRepeater::conceal(Frame out)
{
    // The first replay is whole, each further one half as loud; after four
    // losses in a row the replay is silent.
    const int attenuation = std::min(lostInRow_++, 15);
    const std::size_t n = std::min(out.size(), frame_);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = attenuation >= 4 ? std::int16_t{0} : static_cast<std::int16_t>(last_[i] >> attenuation);
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(n), out.end(), std::int16_t{0});
}

} // namespace iax::media
