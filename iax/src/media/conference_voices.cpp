/*
 * Keeps a small ring of recent frames for each of two members and adds them to another frame on
 * request. heard writes behind the newest frame, mixOldestInto consumes at the head.
 */
#include "conference_voices.h"

#include <algorithm>

namespace iax::media {

void mixSaturating(Frame target, ConstFrame voice)
{
    const std::size_t samples = std::min(target.size(), voice.size());
    // The sum is an int, so 30000 + 10000 reaches the clamp as 40000 and becomes 32767.
    for (std::size_t i = 0; i < samples; ++i)
        target[i] = static_cast<std::int16_t>(std::clamp(target[i] + voice[i], -32768, 32767));
}

void ConferenceVoices::clear()
{
    for (Queue &queue : queues_)
        queue.count = 0;
}

void ConferenceVoices::heard(int member, ConstFrame voice)
{
    Queue &queue = queues_[static_cast<std::size_t>(member)];
    // With head 3 and 4 waiting, head moves to 0 and the new frame takes slot 3, the one just
    // given up.
    if (queue.count == kDepth) {
        queue.head = (queue.head + 1) % kDepth;
        --queue.count;
    }
    const std::size_t slot = (queue.head + queue.count) % kDepth;
    const std::size_t length = std::min(voice.size(), kMaxFrameSamples);
    std::copy_n(voice.begin(), length, queue.frames[slot].begin());
    queue.lengths[slot] = length;
    ++queue.count;
}

void ConferenceVoices::mixOldestInto(int member, Frame target)
{
    Queue &queue = queues_[static_cast<std::size_t>(member)];
    if (queue.count == 0)
        return;
    if (queue.lengths[queue.head] == target.size())
        mixSaturating(target, std::span(queue.frames[queue.head]).first(target.size()));
    // A frame of the wrong length is used up too, or it would block the queue.
    queue.head = (queue.head + 1) % kDepth;
    --queue.count;
}

} // namespace iax::media
