// What each of two joined calls said lately, for the other one to hear.
//
// A member's voice is decoded on the speaker's beat and sent on the
// microphone's; the two beats are both 20 ms but not in step, so a few frames
// wait here. A queue that outgrows that (one beat running fast) drops its
// oldest frame rather than let the delay grow. Frames are at the engine's
// rate; one of another length (the devices changed rate) is not mixed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "codec.h"

namespace iax::media {

class ConferenceVoices {
public:
    void clear();
    // Member 0 or 1 said `voice`.
    void heard(int member, ConstFrame voice);
    // Adds the oldest waiting frame of `member` to `target`, with saturation;
    // nothing when none waits.
    void mixOldestInto(int member, Frame target);

private:
    static constexpr std::size_t kDepth = 4;
    struct Queue {
        std::array<std::array<std::int16_t, kMaxFrameSamples>, kDepth> frames{};
        std::array<std::size_t, kDepth> lengths{};
        std::size_t head = 0;
        std::size_t count = 0;
    };
    std::array<Queue, 2> queues_{};
};

// Adds `voice` to `target` (as far as both reach), clipping at full scale
// instead of wrapping.
void mixSaturating(Frame target, ConstFrame voice);

} // namespace iax::media
