// The media of one call: receive side (jitter buffer, decoder, concealment,
// comfort noise) and send side (encoder, queue of frames for the client).
//
// The codec works at its own rate; the frames exchanged with the media
// engine are at the engine's rate, told by their size. They match for the
// selected call, whose rate the devices take, so nothing is resampled there.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "codec.h"
#include "comfort_noise.h"
#include "frame_resampler.h"
#include "jitter_buffer.h"
#include "media_port.h"

namespace iax::media {

class CallMedia {
public:
    explicit CallMedia(std::uint64_t format);

    void setFormat(std::uint64_t format);
    [[nodiscard]] std::uint64_t format() const { return format_; }
    // The rate the call's audio is at: its codec's.
    [[nodiscard]] int sampleRate() const { return formatRate(format_); }
    bool quelched = false;
    bool answered = false;

    // Receive side (the client's thread puts, the media clock pulls).
    void receiveVoice(std::uint64_t format, std::uint32_t timestampMs, std::span<const std::uint8_t> payload);
    void receiveComfortNoise(std::uint8_t noiseLevel);
    // Always fills one 20 ms frame: decoded voice, concealment, comfort noise or silence.
    void playoutFrame(Frame out);
    [[nodiscard]] PlayoutFigures playoutFigures() const { return jitter_.figures(); }

    // Send side: one 20 ms frame. Return true when a frame was queued for takeOutgoing.
    bool sendVoice(ConstFrame pcm);
    bool sendComfortNoise(std::uint8_t noiseLevel);
    [[nodiscard]] bool takeOutgoing(OutgoingMedia &out);

private:
    OutgoingMedia *nextOutgoingSlot();
    void refillDecoded();
    // One frame at the decoder's rate.
    void playoutCodecFrame(Frame out);
    [[nodiscard]] int decoderRate() const { return decoder_ != nullptr ? decoder_->sampleRate() : sampleRate(); }

    std::uint64_t format_ = 0;
    std::unique_ptr<Codec> encoder_;
    std::unique_ptr<Codec> decoder_;
    JitterBuffer jitter_;
    ComfortNoise comfortNoise_;
    FrameResampler playoutResampler_;
    FrameResampler sendResampler_;
    bool peerSilent_ = false;
    bool receivedAny_ = false;

    // Payloads may carry several frames; the rest waits here for the next ticks.
    // G.722 is the widest (two samples per byte), plus what is left of the packet before.
    static constexpr std::size_t kDecodedCapacity = 2 * kMaxPayloadBytes + kMaxFrameSamples;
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
