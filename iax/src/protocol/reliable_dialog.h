// Reliable delivery for one dialog: sequence numbers, acknowledgement,
// retransmission with back-off, and the dialog's timestamp clock.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

#include "../common/net_address.h"
#include "../crypto/frame_encryption.h"
#include "../wire/frame.h"
#include "time.h"

namespace iax::protocol {

class ReliableDialog {
public:
    static constexpr int MaxTransmissions = 4;
    static constexpr TimeMs MinTimeout = 100;
    static constexpr TimeMs MaxTimeout = 10000;

    ReliableDialog(std::uint16_t localCall, NetAddress peer, TimeMs now, TimeMs rttEstimate);

    [[nodiscard]] std::uint16_t localCall() const { return localCall_; }
    [[nodiscard]] std::uint16_t remoteCall() const { return remoteCall_; }
    void setRemoteCall(std::uint16_t call) { remoteCall_ = call; }
    [[nodiscard]] const NetAddress &peer() const { return peer_; }
    [[nodiscard]] std::uint8_t iseqno() const { return iseqno_; }
    [[nodiscard]] TimeMs rtt() const { return rtt_; }

    // Milliseconds since the dialog started, strictly above anything sent before.
    [[nodiscard]] std::uint32_t nextTimestamp(TimeMs now);
    [[nodiscard]] std::uint32_t elapsed(TimeMs now) const;

    // A sequenced frame, queued for retransmission until acknowledged.
    [[nodiscard]] std::vector<std::uint8_t> sendReliable(wire::FrameType type, std::int64_t subclass,
                                                         std::span<const std::uint8_t> payload,
                                                         TimeMs now,
                                                         std::optional<std::uint32_t> timestamp = {});
    [[nodiscard]] std::vector<std::uint8_t> makeAck(std::uint32_t echoedTimestamp);
    [[nodiscard]] std::vector<std::uint8_t> makeVnak(TimeMs now);

    enum class Receipt { Accepted, Duplicate, Ahead };
    // Applies the implicit acknowledgement and classifies the frame's sequence number.
    // Unsequenced frames (ACK, VNAK, ...) are always Accepted and do not move iseqno.
    [[nodiscard]] Receipt receive(const wire::FullFrame &frame, TimeMs now);
    // True when the last frame we sent did not yet carry our current iseqno.
    [[nodiscard]] bool ackOwed() const { return lastSentIseqno_ != iseqno_; }

    // Retransmissions due now; sets failed() once a frame has been sent MaxTransmissions times.
    void collectRetransmissions(TimeMs now, std::vector<std::vector<std::uint8_t>> &out);
    void collectFrom(std::uint8_t fromSeq, std::vector<std::vector<std::uint8_t>> &out);
    [[nodiscard]] TimeMs nextRetransmission() const;
    [[nodiscard]] bool failed() const { return failed_; }
    [[nodiscard]] bool allAcknowledged() const { return pending_.empty(); }
    [[nodiscard]] int retransmissions() const { return retransmissions_; }

    // A call token arrived: the first request goes out again from sequence zero.
    void restart();

    // Encrypted calls: from here on every datagram this dialog makes is encrypted
    // with the transmit key, and what arrives is decrypted with the receive key.
    void encryptWith(const crypto::CallKey &key) { transmitKey_ = receiveKey_ = key; }
    void setTransmitKey(const crypto::CallKey &key) { transmitKey_ = key; }
    void setReceiveKey(const crypto::CallKey &key) { receiveKey_ = key; }
    [[nodiscard]] bool encrypted() const { return receiveKey_.has_value(); }
    [[nodiscard]] const std::optional<crypto::CallKey> &transmitKey() const { return transmitKey_; }
    [[nodiscard]] const std::optional<crypto::CallKey> &receiveKey() const { return receiveKey_; }
    // An encoded frame as it goes on the wire (encrypted when the dialog is).
    [[nodiscard]] std::vector<std::uint8_t> seal(std::vector<std::uint8_t> frame) const;

private:
    struct Pending {
        std::uint8_t oseqno = 0;
        std::vector<std::uint8_t> bytes;
        TimeMs firstSent = 0;
        TimeMs nextAt = 0;
        TimeMs timeout = 0;
        int transmissions = 1;
        // A retransmission goes out under the key of the first sending, so a
        // peer that missed our RTKEY can still read the RTKEY itself.
        std::optional<crypto::CallKey> key;

        [[nodiscard]] std::vector<std::uint8_t> onWire() const;
    };

    void acknowledgeUpTo(std::uint8_t iseqno, TimeMs now);
    [[nodiscard]] TimeMs firstTimeout() const;

    std::uint16_t localCall_;
    std::uint16_t remoteCall_ = 0;
    NetAddress peer_;
    TimeMs start_;
    TimeMs rtt_;
    std::uint32_t lastTimestamp_ = 0;
    bool sentAnything_ = false;
    std::uint8_t oseqno_ = 0;
    std::uint8_t iseqno_ = 0;
    std::uint8_t lastSentIseqno_ = 0;
    std::deque<Pending> pending_;
    bool failed_ = false;
    int retransmissions_ = 0;
    std::optional<crypto::CallKey> transmitKey_;
    std::optional<crypto::CallKey> receiveKey_;
};

} // namespace iax::protocol
