/*
 * Moves one call's audio in both directions. Received payloads wait in the jitter buffer until
 * playout decodes them into decoded_, from which one frame is taken per tick; when too little is
 * there, noise, silence, recovery or concealment fills the frame. Outgoing frames are encoded into
 * a fixed ring that takeOutgoing empties. The encoder follows setFormat while the decoder follows
 * the packets, so the two directions may use different codecs.
 */
#include "call_media.h"

#include <algorithm>
#include <bit>

#include "iaxc.h"

namespace iax::media {

CallMedia::CallMedia(std::uint64_t format)
{
    setFormat(format);
}

void CallMedia::setFormat(std::uint64_t format)
{
    // Setting the same format again keeps the running encoder and whatever state it has built up.
    if (encoder_ != nullptr && encoder_->format() == format)
        return;
    format_ = format;
    encoder_ = makeCodec(format);
}

void CallMedia::receiveVoice(std::uint64_t format, std::uint32_t timestampMs, std::span<const std::uint8_t> payload)
{
    // A voice packet must name exactly one format, and one that codecFormats() includes; anything
    // else is ignored.
    if (!std::has_single_bit(format) || (format & codecFormats()) == 0)
        return;
    std::uint32_t spanMs = payloadMs(format, payload.size());
    if (spanMs == 0)
        spanMs = kFrameMs;
    // A packet the buffer refuses does not end the peer's silence, so comfort noise goes on.
    if (jitter_.put(timestampMs, spanMs, format, payload))
        peerSilent_ = false;
}

void CallMedia::receiveComfortNoise(std::uint8_t noiseLevel)
{
    comfortNoise_.setLevel(noiseLevel);
    peerSilent_ = true;
}

void CallMedia::refillDecoded()
{
    JitterBuffer::Packet packet;
    if (!jitter_.pop(packet)) {
        decodedStart_ = decodedEnd_ = 0; // a remnant would not join up with what comes after a gap
        return;
    }
    // A full voice frame of another format switches the decoder, at the
    // packet where the change happened.
    if (decoder_ == nullptr || decoder_->format() != packet.format)
        decoder_ = makeCodec(packet.format);
    if (decoder_ == nullptr)
        return;
    // Payloads need not be whole 20 ms frames (30 ms of G.711, say): what is
    // left of the last one goes first.
    const auto first = decoded_.begin() + static_cast<std::ptrdiff_t>(decodedStart_);
    std::copy(first, decoded_.begin() + static_cast<std::ptrdiff_t>(decodedEnd_), decoded_.begin());
    decodedEnd_ -= decodedStart_;
    decodedStart_ = 0;
    // Decodes behind the remnant. With 30 ms payloads at 8 kHz the first 240 samples play 160 and
    // leave 80; the next packet makes that 320, enough for two more ticks. Two packets thus last
    // exactly three frames.
    decodedEnd_ += decoder_->decode(packet.payload, std::span(decoded_).subspan(decodedEnd_));
    receivedAny_ = true;
}

void CallMedia::playoutCodecFrame(Frame out)
{
    const std::size_t frame = out.size();
    // True when an earlier packet left a whole frame, so this tick takes nothing from the jitter
    // buffer.
    const bool carried = decodedEnd_ - decodedStart_ >= frame;
    if (!carried)
        refillDecoded();
    if (decodedEnd_ - decodedStart_ >= frame) {
        const auto first = decoded_.begin() + static_cast<std::ptrdiff_t>(decodedStart_);
        std::copy(first, first + static_cast<std::ptrdiff_t>(frame), out.begin());
        decodedStart_ += frame;
        // As no packet was popped, the buffer is told how much decoded audio still waits: 80
        // samples left at 160 per frame are 10 ms.
        if (carried)
            jitter_.carryOver(static_cast<std::uint32_t>((decodedEnd_ - decodedStart_) * kFrameMs / frame));
        return;
    }
    JitterBuffer::Packet next;
    // The order decides what a gap sounds like: noise if the peer announced silence, zeros before
    // any voice was decoded, then recovery from the following packet, and concealment last.
    // Recovery needs that packet to be in the decoder's own format.
    if (peerSilent_)
        comfortNoise_.generate(out);
    else if (!receivedAny_ || decoder_ == nullptr)
        std::fill(out.begin(), out.end(), std::int16_t{0});
    else if (!(jitter_.peekAfterLoss(next) && next.format == decoder_->format() && decoder_->recover(next.payload, out)))
        decoder_->conceal(out);
}

void CallMedia::playoutFrame(Frame out)
{
    // Until a first packet creates the decoder, this is the frame size of the call's own format.
    const std::size_t frame = frameSamples(decoderRate());
    if (frame == out.size()) {
        playoutCodecFrame(out);
        return;
    }
    std::array<std::int16_t, kMaxFrameSamples> codecFrame{};
    const Frame atCodecRate = std::span(codecFrame).first(frame);
    playoutCodecFrame(atCodecRate);
    playoutResampler_.convert(atCodecRate, out);
}

OutgoingMedia *CallMedia::nextOutgoingSlot()
{
    // A client that stops taking frames loses the oldest, so what it finally
    // sends is recent rather than late.
    if (outgoingCount_ == kOutgoingDepth) {
        outgoingHead_ = (outgoingHead_ + 1) % kOutgoingDepth;
        --outgoingCount_;
    }
    // The index wraps around the ring: head 6 with 3 frames queued gives slot 1 of 8.
    OutgoingMedia &slot = outgoing_[(outgoingHead_ + outgoingCount_) % kOutgoingDepth];
    // The slot counts as queued before it is filled, so the caller must fill every field or take
    // the count back.
    ++outgoingCount_;
    return &slot;
}

bool CallMedia::sendVoice(ConstFrame pcm)
{
    if (encoder_ == nullptr || quelched)
        return false;
    std::array<std::int16_t, kMaxFrameSamples> converted{};
    ConstFrame atCodecRate = pcm;
    if (const std::size_t frame = frameSamples(encoder_->sampleRate()); frame != pcm.size()) {
        sendResampler_.convert(pcm, std::span(converted).first(frame));
        atCodecRate = std::span(converted).first(frame);
    }
    OutgoingMedia *out = nextOutgoingSlot();
    out->kind = OutgoingMedia::Kind::Voice;
    out->format = format_;
    out->durationMs = kFrameMs;
    out->noiseLevel = 0;
    out->size = encoder_->encode(atCodecRate, out->payload);
    // The slot is the newest, so lowering the count is enough to withdraw it when the encoder
    // produced nothing.
    if (out->size == 0)
        --outgoingCount_;
    return out->size != 0;
}

bool CallMedia::sendComfortNoise(std::uint8_t noiseLevel)
{
    if (quelched)
        return false;
    OutgoingMedia *out = nextOutgoingSlot();
    out->kind = OutgoingMedia::Kind::ComfortNoise;
    out->format = format_;
    out->durationMs = kFrameMs;
    out->noiseLevel = noiseLevel;
    out->size = 0;
    return true;
}

bool CallMedia::takeOutgoing(OutgoingMedia &out)
{
    if (outgoingCount_ == 0)
        return false;
    out = outgoing_[outgoingHead_];
    outgoingHead_ = (outgoingHead_ + 1) % kOutgoingDepth;
    --outgoingCount_;
    return true;
}

} // namespace iax::media
