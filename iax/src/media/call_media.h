// The media of one call: receive side (jitter buffer, decoder, concealment,
// comfort noise) and send side (encoder, queue of frames for the client).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "codec.h"
#include "comfort_noise.h"
#include "jitter_buffer.h"
#include "media_port.h"

namespace iax::media {

class CallMedia {
public:
    explicit CallMedia(std::uint32_t format);

    void setFormat(std::uint32_t format);
    [[nodiscard]] std::uint32_t format() const { return format_; }
    bool quelched = false;
    bool answered = false;

    // Receive side (the client's thread puts, the media clock pulls).
    void receiveVoice(std::uint32_t format, std::uint32_t timestampMs, std::span<const std::uint8_t> payload);
    void receiveComfortNoise(std::uint8_t noiseLevel);
    // Always fills one frame: decoded voice, concealment, comfort noise or silence.
    void playoutFrame(Frame out);

    // Send side. Return true when a frame was queued for takeOutgoing.
    bool sendVoice(ConstFrame pcm);
    bool sendComfortNoise(std::uint8_t noiseLevel);
    [[nodiscard]] bool takeOutgoing(OutgoingMedia &out);

private:
    OutgoingMedia *nextOutgoingSlot();
    void refillDecoded();

    std::uint32_t format_;
    std::unique_ptr<Codec> encoder_;
    std::unique_ptr<Codec> decoder_;
    JitterBuffer jitter_;
    ComfortNoise comfortNoise_;
    bool peerSilent_ = false;
    bool receivedAny_ = false;

    // Payloads may carry several frames; the rest waits here for the next ticks.
    // G.711 is the widest (a sample per byte), plus what is left of the packet before.
    static constexpr std::size_t kDecodedCapacity = kMaxPayloadBytes + kFrameSamples;
    std::array<std::int16_t, kDecodedCapacity> decoded_{};
    std::size_t decodedStart_ = 0;
    std::size_t decodedEnd_ = 0;

    // A short queue: the client takes frames every few milliseconds.
    static constexpr std::size_t kOutgoingDepth = 8;
    std::array<OutgoingMedia, kOutgoingDepth> outgoing_{};
    std::size_t outgoingHead_ = 0;
    std::size_t outgoingCount_ = 0;
};

} // namespace iax::media
