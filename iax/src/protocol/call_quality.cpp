/*
 * Matches answered probes with the time they were sent, and turns the reception counters into a
 * receiver report and a loss figure per interval. The report covers the whole call, while
 * lossSinceLast moves its own baseline forward at each call.
 */
#include "call_quality.h"

#include <algorithm>
#include <cmath>

namespace iax::protocol {

void CallQuality::probeSent(std::uint32_t timestamp, TimeMs now)
{
    // A ring of four: the fifth probe overwrites the oldest, whose late answer then finds no match
    // and leaves the round trip as it was.
    probes_[nextProbe_] = {timestamp, now, true};
    nextProbe_ = (nextProbe_ + 1) % probes_.size();
}

void CallQuality::probeAnswered(std::uint32_t timestamp, TimeMs now)
{
    for (Probe &probe : probes_) {
        if (probe.open && probe.timestamp == timestamp) {
            // Closing the probe makes a repeated answer harmless.
            probe.open = false;
            rtt_ = std::max<TimeMs>(now - probe.sent, 0);
            return;
        }
    }
}

wire::ReceiverReport CallQuality::ourReport(const PlayoutFigures &playout) const
{
    const std::uint32_t expected = reception_.expected();
    const std::uint32_t lost = reception_.lost();
    wire::ReceiverReport report;
    report.jitterMs = static_cast<std::uint32_t>(std::lround(reception_.jitterMs()));
    report.lossPercent = expected == 0 ? 0 : static_cast<std::uint32_t>(std::lround(100.0 * lost / expected));
    report.lost = lost;
    report.received = reception_.received();
    report.delayMs = playout.delayMs;
    report.dropped = playout.dropped;
    report.outOfOrder = reception_.outOfOrder();
    return report;
}

double CallQuality::lossSinceLast()
{
    const std::uint32_t expected = reception_.expected();
    const std::uint32_t lost = reception_.lost();
    const std::uint32_t newExpected = expected - std::min(expected, expectedBefore_);
    // Late frames can close gaps of the last interval: never a negative loss.
    const std::uint32_t newLost = lost > lostBefore_ ? lost - lostBefore_ : 0;
    expectedBefore_ = expected;
    lostBefore_ = lost;
    if (newExpected == 0)
        return 0;
    // With 50 more expected and 2 more lost this gives 4 percent.
    return std::min(100.0, 100.0 * newLost / newExpected);
}

} // namespace iax::protocol
