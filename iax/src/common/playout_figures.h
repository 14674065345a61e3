// What the jitter buffer of a call can tell about the frames it was given.
#pragma once

#include <cstdint>

namespace iax {

struct PlayoutFigures {
    std::uint32_t dropped = 0; // came too late to be played, or found no room
    std::uint32_t delayMs = 0; // how long a frame now waits before it plays
};

} // namespace iax
