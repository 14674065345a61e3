#include "echo_reference.h"

#include <algorithm>

namespace iax::media {

namespace {
// Three quarters of a second queued: the clocks have drifted, start afresh.
constexpr std::size_t kResyncBacklog = 6000;
} // namespace

ConstFrame EchoReference::next(audio::SampleRing &played, std::size_t frameSize)
{
    const Frame frame = std::span(frame_).first(std::min(frameSize, frame_.size()));
    // The backlog limit is in time: the same three quarters of a second at any rate.
    if (!started_ || played.size() > kResyncBacklog * frame.size() / kFrameSamples) {
        started_ = true;
        keepOnly(played, frame.size());
    }
    std::fill(frame.begin(), frame.end(), std::int16_t{0});
    played.pop(frame);
    return frame;
}

void EchoReference::keepOnly(audio::SampleRing &played, std::size_t samples)
{
    for (std::size_t backlog = played.size(); backlog > samples;) {
        const std::size_t chunk = std::min(backlog - samples, frame_.size());
        if (played.pop(std::span(frame_).first(chunk)) == 0)
            return;
        backlog -= chunk;
    }
}

} // namespace iax::media
