#include "echo_reference.h"

#include <algorithm>

namespace iax::media {

namespace {
// Three quarters of a second queued: the clocks have drifted, start afresh.
constexpr std::size_t kResyncBacklog = 6000;
} // namespace

ConstFrame EchoReference::next(audio::SampleRing &played)
{
    if (!started_ || played.size() > kResyncBacklog) {
        started_ = true;
        keepOnly(played, kFrameSamples);
    }
    frame_.fill(0);
    played.pop(frame_);
    return frame_;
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
