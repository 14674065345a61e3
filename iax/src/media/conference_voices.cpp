#include "conference_voices.h"

#include <algorithm>

namespace iax::media {

void mixSaturating(Frame target, ConstFrame voice)
{
    for (std::size_t i = 0; i < kFrameSamples; ++i)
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
    if (queue.count == kDepth) {
        queue.head = (queue.head + 1) % kDepth;
        --queue.count;
    }
    std::copy(voice.begin(), voice.end(), queue.frames[(queue.head + queue.count) % kDepth].begin());
    ++queue.count;
}

void ConferenceVoices::mixOldestInto(int member, Frame target)
{
    Queue &queue = queues_[static_cast<std::size_t>(member)];
    if (queue.count == 0)
        return;
    mixSaturating(target, queue.frames[queue.head]);
    queue.head = (queue.head + 1) % kDepth;
    --queue.count;
}

} // namespace iax::media
