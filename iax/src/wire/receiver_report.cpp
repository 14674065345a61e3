/*
 * Packs a receiver report into six information elements and reads it back, the loss percentage and
 * the lost count sharing one of them. Oversized figures are clamped to their fields on writing, so
 * they do not read back equal.
 */
#include "receiver_report.h"

#include <algorithm>

namespace iax::wire {

namespace {

// Both the cap on writing and the mask that drops the percentage on reading.
constexpr std::uint32_t MaxLostCount = 0xFFFFFF;

} // namespace

void writeReceiverReport(IeWriter &ies, const ReceiverReport &report)
{
    // The percentage takes the top 8 bits and the count the low 24: 5 percent with 300 lost gives
    // 0x0500012C.
    const std::uint32_t percent = std::min<std::uint32_t>(report.lossPercent, 100);
    ies.u32(Ie::RrJitter, report.jitterMs)
        .u32(Ie::RrLoss, percent << 24 | std::min(report.lost, MaxLostCount))
        .u32(Ie::RrPkts, report.received)
        .u16(Ie::RrDelay, static_cast<std::uint16_t>(std::min<std::uint32_t>(report.delayMs, 0xFFFF)))
        .u32(Ie::RrDropped, report.dropped)
        .u32(Ie::RrOoo, report.outOfOrder);
}

std::optional<ReceiverReport> readReceiverReport(const IeList &ies)
{
    const auto jitter = ies.u32(Ie::RrJitter);
    const auto loss = ies.u32(Ie::RrLoss);
    const auto packets = ies.u32(Ie::RrPkts);
    const auto delay = ies.u16(Ie::RrDelay);
    const auto dropped = ies.u32(Ie::RrDropped);
    const auto outOfOrder = ies.u32(Ie::RrOoo);
    if (!jitter || !loss || !packets || !delay || !dropped || !outOfOrder)
        return std::nullopt;
    return ReceiverReport{*jitter, std::min<std::uint32_t>(*loss >> 24, 100), *loss & MaxLostCount, *packets,
                          *delay, *dropped, *outOfOrder};
}

} // namespace iax::wire
