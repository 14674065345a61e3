// The network figures of one call in both directions: what we hear of the
// peer, the round trip measured with our PINGs and LAGRQs, and what the peer
// says it hears of us in the receiver reports of its PONGs.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "../common/playout_figures.h"
#include "../wire/receiver_report.h"
#include "receive_statistics.h"
#include "time.h"

namespace iax::protocol {

class CallQuality {
public:
    [[nodiscard]] ReceiveStatistics &reception() { return reception_; }
    [[nodiscard]] const ReceiveStatistics &reception() const { return reception_; }

    // A PING or LAGRQ went out with `timestamp`; its answer echoes it.
    void probeSent(std::uint32_t timestamp, TimeMs now);
    // A PONG or LAGRP came back: the round trip of the probe it answers.
    void probeAnswered(std::uint32_t timestamp, TimeMs now);
    [[nodiscard]] std::optional<TimeMs> rtt() const { return rtt_; }

    void peerReported(const wire::ReceiverReport &report) { peer_ = report; }
    [[nodiscard]] const std::optional<wire::ReceiverReport> &peerReport() const { return peer_; }

    // Our side as a receiver report, with the jitter buffer's figures.
    [[nodiscard]] wire::ReceiverReport ourReport(const PlayoutFigures &playout) const;
    // The share of frames lost since the last time this was asked, in percent
    // (0 when none were expected).
    [[nodiscard]] double lossSinceLast();

private:
    struct Probe {
        std::uint32_t timestamp = 0;
        TimeMs sent = 0;
        bool open = false;
    };
    // Probes go out seconds apart and are answered within a few: a handful
    // covers the ones still unanswered.
    std::array<Probe, 4> probes_{};
    std::size_t nextProbe_ = 0;
    std::optional<TimeMs> rtt_;
    std::optional<wire::ReceiverReport> peer_;
    ReceiveStatistics reception_;
    std::uint32_t expectedBefore_ = 0;
    std::uint32_t lostBefore_ = 0;
};

} // namespace iax::protocol
