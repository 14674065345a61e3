// What a call hears of its peer's voice, kept as the frames arrive: how many
// came, how many the sender's clock says are missing, how many came out of
// order, and the interarrival jitter of RFC 3550 on the IAX2 timestamps.
//
// Voice frames carry no sequence number, so the frames expected are counted
// from the timestamps, in the smallest step between frames seen so far. A
// frame that comes after a gap closes part of it again (it was late, not
// lost), as with sequence numbers.
#pragma once

#include <cstdint>

#include "time.h"

namespace iax::protocol {

class ReceiveStatistics {
public:
    // A voice frame with the sender's timestamp, arrived at `arrival`.
    void voice(std::uint32_t timestamp, TimeMs arrival);
    // The sender said it falls silent (comfort noise): the time until its
    // next frame is a pause, not loss.
    void pause();

    [[nodiscard]] std::uint32_t received() const { return received_; }
    [[nodiscard]] std::uint32_t expected() const;
    [[nodiscard]] std::uint32_t lost() const;
    [[nodiscard]] std::uint32_t outOfOrder() const { return outOfOrder_; }
    [[nodiscard]] double jitterMs() const { return jitter_; }

    // A longer stretch of the sender's clock without a frame is taken for a
    // pause (hold, silence without comfort noise), not for loss.
    static constexpr std::uint32_t MaxGapMs = 2000;

private:
    [[nodiscard]] std::uint32_t framesIn(std::uint32_t spanMs) const;
    void closeSpurt();

    bool started_ = false;
    bool paused_ = false;
    std::uint32_t received_ = 0;
    std::uint32_t outOfOrder_ = 0;
    std::uint32_t frameMs_ = 0; // the smallest step seen between two frames; 0 before there is one
    // Expected frames of the talk spurts before the current one.
    std::uint32_t expectedBefore_ = 0;
    std::uint32_t receivedInSpurt_ = 0;
    std::uint32_t spurtFirst_ = 0;
    std::uint32_t highest_ = 0;
    TimeMs lastTransit_ = 0;
    double jitter_ = 0;
};

} // namespace iax::protocol
