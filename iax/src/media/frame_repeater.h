// Loss concealment for codecs without their own: replay the last good frame,
// fading it out so a burst of losses decays into silence instead of buzzing.
#pragma once

#include <array>
#include <cstdint>

#include "codec.h"

namespace iax::media {

class FrameRepeater {
public:
    void remember(std::span<const std::int16_t> decoded);
    void conceal(Frame out);

private:
    std::array<std::int16_t, kFrameSamples> last_{};
    int lostInRow_ = 0;
};

} // namespace iax::media
