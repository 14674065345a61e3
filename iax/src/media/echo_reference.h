// Pairs each captured frame with the speaker samples the echo canceller
// compares it with.
//
// The reference must be one unbroken stream at the capture rate: a skip
// looks to the adaptive filter like a changed room. The speaker device
// takes samples ahead of playing them, in bursts on some back ends, so the
// queue of taken samples swings; the reader takes a frame per captured frame
// and never skips, except at the start (what queued before the first capture
// is stale) and when the queue nears its end (the two device clocks have
// drifted apart). A queue that runs dry yields silence for the missing
// part, which only moves the reference earlier: the echo stays after it,
// within the filter's reach.
#pragma once

#include <array>
#include <cstddef>

#include "codec.h"
#include "spsc_ring.h"

namespace iax::media {

class EchoReference {
public:
    // Consumer side of `played`, once per captured frame of `frameSize` samples.
    ConstFrame next(audio::SampleRing &played, std::size_t frameSize);

private:
    void keepOnly(audio::SampleRing &played, std::size_t samples);

    std::array<std::int16_t, kMaxFrameSamples> frame_{};
    bool started_ = false;
};

} // namespace iax::media
