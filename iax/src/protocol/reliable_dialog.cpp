/*
 * Numbers outgoing full frames, holds the sequenced ones until the peer acknowledges them, and
 * classifies incoming ones. sendReliable queues an unencrypted copy in pending_ and returns the
 * bytes to send; receive first retires queued frames using the peer's iseqno, then judges the
 * frame's own oseqno. There is no timer or socket here: the caller passes in the time, and frames
 * due again are appended to its vector. Sequence numbers are 8 bits and wrap, so they are compared
 * by differences cast back to uint8_t. Frames built here record the iseqno they carried, which is
 * how ackOwed knows whether an acknowledgement is outstanding.
 */
#include "reliable_dialog.h"

#include <algorithm>

namespace iax::protocol {

using wire::Command;
using wire::FrameType;

ReliableDialog::ReliableDialog(std::uint16_t localCall, NetAddress peer, TimeMs now, TimeMs rttEstimate)
    : localCall_(localCall), peer_(std::move(peer)), start_(now), rtt_(rttEstimate)
{
}

std::uint32_t ReliableDialog::elapsed(TimeMs now) const
{
    // A now earlier than the start counts as 0; without the clamp the cast would turn a negative
    // time into a huge timestamp.
    return static_cast<std::uint32_t>(std::max<TimeMs>(0, now - start_));
}

std::uint32_t ReliableDialog::nextTimestamp(TimeMs now)
{
    std::uint32_t ts = elapsed(now);
    // Two frames in the same millisecond still need rising timestamps: after 500, an elapsed time
    // of 480 or 500 yields 503.
    if (sentAnything_ && ts <= lastTimestamp_)
        ts = lastTimestamp_ + 3;
    lastTimestamp_ = ts;
    sentAnything_ = true;
    return ts;
}

TimeMs ReliableDialog::firstTimeout() const
{
    return std::clamp<TimeMs>(2 * rtt_, MinTimeout, MaxTimeout);
}

std::vector<std::uint8_t> ReliableDialog::sendReliable(FrameType type, std::int64_t subclass,
                                                       std::span<const std::uint8_t> payload, TimeMs now,
                                                       std::optional<std::uint32_t> timestamp)
{
    std::uint32_t ts = 0;
    if (timestamp) {
        ts = *timestamp;
        // A timestamp given by the caller is sent as it is, but an older one does not pull the
        // dialog's clock back.
        if (!sentAnything_ || ts > lastTimestamp_)
            lastTimestamp_ = ts;
        sentAnything_ = true;
    } else {
        ts = nextTimestamp(now);
    }
    wire::FullFrameHeader outHeader{localCall_, remoteCall_, false, ts, oseqno_, iseqno_, type, subclass};
    auto bytes = wire::encodeFullFrame(outHeader, payload);
    // An unencodable subclass leaves before a sequence number is used up, so the peer sees no gap.
    if (bytes.empty())
        return bytes;
    lastSentIseqno_ = iseqno_;
    if (!wire::isUnsequenced(type, subclass)) {
        // The copy is queued before sealing because a retransmission rewrites header bytes, which
        // has to happen before encryption. The current key is stored with it.
        pending_.push_back({oseqno_, bytes, now, now + firstTimeout(), firstTimeout(), 1, transmitKey_});
        ++oseqno_;
    }
    return seal(std::move(bytes));
}

std::vector<std::uint8_t> ReliableDialog::seal(std::vector<std::uint8_t> frame) const
{
    if (!transmitKey_ || frame.empty())
        return frame;
    return crypto::encryptFrame(*transmitKey_, frame);
}

std::vector<std::uint8_t> ReliableDialog::Pending::onWire() const
{
    return key ? crypto::encryptFrame(*key, bytes) : bytes;
}

std::vector<std::uint8_t> ReliableDialog::makeAck(std::uint32_t echoedTimestamp)
{
    lastSentIseqno_ = iseqno_;
    wire::FullFrameHeader outHeader{localCall_, remoteCall_, false, echoedTimestamp, oseqno_, iseqno_,
                             FrameType::Iax, static_cast<std::int64_t>(Command::Ack)};
    return seal(wire::encodeFullFrame(outHeader, {}));
}

std::vector<std::uint8_t> ReliableDialog::makeVnak(TimeMs now)
{
    lastSentIseqno_ = iseqno_;
    wire::FullFrameHeader outHeader{localCall_, remoteCall_, false, nextTimestamp(now), iseqno_, iseqno_,
                             FrameType::Iax, static_cast<std::int64_t>(Command::Vnak)};
    return seal(wire::encodeFullFrame(outHeader, {}));
}

void ReliableDialog::acknowledgeUpTo(std::uint8_t iseqno, TimeMs now)
{
    if (pending_.empty())
        return;
    const std::uint8_t oldest = pending_.front().oseqno;
    // Both distances are taken from the oldest pending frame. With oldest 254 and oseqno_ 2, four
    // frames are outstanding; an iseqno of 1 acknowledges three (254, 255, 0), while an iseqno of
    // 5 gives 7 and is ignored as beyond what was sent.
    const auto acknowledged = static_cast<std::uint8_t>(iseqno - oldest);
    const auto outstanding = static_cast<std::uint8_t>(oseqno_ - oldest);
    if (acknowledged == 0 || acknowledged > outstanding)
        return;
    while (!pending_.empty() && static_cast<std::uint8_t>(pending_.front().oseqno - oldest) < acknowledged) {
        const Pending &p = pending_.front();
        // Karn: only frames sent once give an unambiguous round-trip sample.
        if (p.transmissions == 1) {
            const TimeMs sample = std::max<TimeMs>(1, now - p.firstSent);
            // A faster sample is adopted at once, a slower one counts for a quarter: from 100, a
            // sample of 200 gives 125.
            rtt_ = sample < rtt_ ? sample : (3 * rtt_ + sample) / 4;
        }
        pending_.pop_front();
    }
}

ReliableDialog::Receipt ReliableDialog::receive(const wire::FullFrame &frame, TimeMs now)
{
    // The iseqno of an INVAL is not taken as an acknowledgement, so it retires nothing from the
    // queue.
    if (!frame.isCommand(Command::Inval))
        acknowledgeUpTo(frame.iseqno, now);
    if (wire::isUnsequenced(frame.type, frame.subclass))
        return Receipt::Accepted;
    if (frame.oseqno == iseqno_) {
        ++iseqno_;
        return Receipt::Accepted;
    }
    // With iseqno_ 2, a frame numbered 255 is 3 behind and a duplicate; a frame numbered 5 gives
    // 253, so it is ahead and something before it has not arrived.
    const auto behind = static_cast<std::uint8_t>(iseqno_ - frame.oseqno);
    return behind <= 127 ? Receipt::Duplicate : Receipt::Ahead;
}

void ReliableDialog::collectRetransmissions(TimeMs now, std::vector<std::vector<std::uint8_t>> &out)
{
    for (Pending &p : pending_) {
        if (p.nextAt > now)
            continue;
        if (p.transmissions >= MaxTransmissions) {
            failed_ = true;
            return;
        }
        wire::markRetransmission(p.bytes, iseqno_);
        lastSentIseqno_ = iseqno_;
        ++p.transmissions;
        ++retransmissions_;
        // With an rtt of 100 the waits are 200, 2000, 10000 and 10000 ms; when the last one runs
        // out after the fourth sending, the dialog fails.
        p.timeout = std::min(p.timeout * 10, MaxTimeout);
        p.nextAt = now + p.timeout;
        out.push_back(p.onWire());
    }
}

void ReliableDialog::collectFrom(std::uint8_t fromSeq, std::vector<std::vector<std::uint8_t>> &out)
{
    for (Pending &p : pending_) {
        // Skips frames older than fromSeq across the wrap: from 254, frame 253 gives 255 and is
        // skipped, frame 0 gives 2 and is sent again.
        if (static_cast<std::uint8_t>(p.oseqno - fromSeq) >= 128)
            continue;
        wire::markRetransmission(p.bytes, iseqno_);
        lastSentIseqno_ = iseqno_;
        ++retransmissions_;
        out.push_back(p.onWire());
    }
}

TimeMs ReliableDialog::nextRetransmission() const
{
    TimeMs next = Never;
    for (const Pending &p : pending_)
        next = std::min(next, p.nextAt);
    return next;
}

void ReliableDialog::restart()
{
    // Numbering and the peer's call number start over, but start_ and lastTimestamp_ stay, so
    // timestamps keep rising across the restart.
    oseqno_ = 0;
    iseqno_ = 0;
    lastSentIseqno_ = 0;
    remoteCall_ = 0;
    pending_.clear();
    failed_ = false;
}

} // namespace iax::protocol
