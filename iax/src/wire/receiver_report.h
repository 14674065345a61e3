// A receiver report: how one side hears the other, as the RR information
// elements of a PONG carry it.
#pragma once

#include <cstdint>
#include <optional>

#include "information_elements.h"

namespace iax::wire {

struct ReceiverReport {
    std::uint32_t jitterMs = 0;
    std::uint32_t lossPercent = 0; // of the frames expected, whole-call
    std::uint32_t lost = 0;
    std::uint32_t received = 0;
    std::uint32_t delayMs = 0; // the jitter buffer's play-out delay
    std::uint32_t dropped = 0; // arrived too late to play, or no room for them
    std::uint32_t outOfOrder = 0;

    friend bool operator==(const ReceiverReport &, const ReceiverReport &) = default;
};

void writeReceiverReport(IeWriter &ies, const ReceiverReport &report);
// Empty when the elements carry no report (a PONG without them, or one with
// only some of them: a partial report would pass zeros off as figures).
[[nodiscard]] std::optional<ReceiverReport> readReceiverReport(const IeList &ies);

} // namespace iax::wire
