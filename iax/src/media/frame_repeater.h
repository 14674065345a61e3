// Loss concealment for codecs without their own: replay the last good frame,
// fading it out so a burst of losses decays into silence instead of buzzing.
#pragma once

#include <array>
#include <cstdint>

#include "codec.h"

namespace iax::media {

class FrameRepeater {
public:
    explicit FrameRepeater(std::size_t frame = kFrameSamples) : frame_(frame) {}
    void remember(std::span<const std::int16_t> decoded);
    // Fills `out` (one frame of the size given at construction).
    void conceal(Frame out);

private:
    std::size_t frame_;
    std::array<std::int16_t, kMaxFrameSamples> last_{};
    int lostInRow_ = 0;
};

} // namespace iax::media
