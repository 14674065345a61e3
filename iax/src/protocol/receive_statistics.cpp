#include "receive_statistics.h"

#include <algorithm>
#include <cstdlib>

namespace iax::protocol {

namespace {

// Whether `a` comes after `b` on a 32-bit clock that may wrap.
bool after(std::uint32_t a, std::uint32_t b)
{
    return static_cast<std::int32_t>(a - b) > 0;
}

} // namespace

std::uint32_t ReceiveStatistics::framesIn(std::uint32_t spanMs) const
{
    if (frameMs_ == 0)
        return receivedInSpurt_;
    return (spanMs + frameMs_ / 2) / frameMs_ + 1;
}

void ReceiveStatistics::closeSpurt()
{
    expectedBefore_ += std::max(framesIn(highest_ - spurtFirst_), receivedInSpurt_);
    receivedInSpurt_ = 0;
}

void ReceiveStatistics::voice(std::uint32_t timestamp, TimeMs arrival)
{
    // Both clocks count milliseconds, so the transit time's changes are the jitter.
    const TimeMs transit = arrival - static_cast<TimeMs>(timestamp);
    if (received_ > 0) {
        const double change = static_cast<double>(std::llabs(transit - lastTransit_));
        jitter_ += (change - jitter_) / 16;
    }
    lastTransit_ = transit;
    ++received_;

    if (!started_) {
        started_ = true;
        spurtFirst_ = highest_ = timestamp;
        receivedInSpurt_ = 1;
        return;
    }
    if (!after(timestamp, highest_)) {
        ++outOfOrder_;
        // One of a spurt already closed was counted as expected there.
        if (!after(spurtFirst_, timestamp))
            ++receivedInSpurt_;
        return;
    }
    const std::uint32_t step = timestamp - highest_;
    if (paused_ || step > MaxGapMs) {
        closeSpurt();
        spurtFirst_ = timestamp;
    } else {
        frameMs_ = frameMs_ == 0 ? step : std::min(frameMs_, step);
    }
    paused_ = false;
    highest_ = timestamp;
    ++receivedInSpurt_;
}

void ReceiveStatistics::pause()
{
    paused_ = true;
}

std::uint32_t ReceiveStatistics::expected() const
{
    if (!started_)
        return 0;
    return expectedBefore_ + std::max(framesIn(highest_ - spurtFirst_), receivedInSpurt_);
}

std::uint32_t ReceiveStatistics::lost() const
{
    const std::uint32_t want = expected();
    return want > received_ ? want - received_ : 0;
}

} // namespace iax::protocol
