#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <opus/opus.h>

#include "codec_impl.h"
#include "iaxc.h"

namespace iax::media {

namespace {

// Opus runs at 16 kHz here: voice carries next to nothing above 8 kHz, and
// the whole media path (echo canceller, noise suppression) then works at the
// same rate as for the other wideband codecs, at a third of 48 kHz's cost.
constexpr int kRate = kWidebandRate;
// A voice bitrate with room for the in-band redundancy that rebuilds a lost
// frame from the next packet.
constexpr int kBitRate = 32000;
// The loss the encoder prepares for: with none expected it sends no redundancy.
constexpr int kExpectedLossPercent = 10;
constexpr int kComplexity = 5;
constexpr std::size_t kFrame = frameSamples(kRate);

// VESK_OPUS_FEC=off sends no redundancy and rebuilds nothing from it, so
// what the redundancy buys under loss can be measured against plain
// concealment (bench_loss).
bool inbandFecWanted()
{
    const char *setting = std::getenv("VESK_OPUS_FEC");
    return setting == nullptr || std::strcmp(setting, "off") != 0;
}

struct EncoderDeleter {
    void operator()(OpusEncoder *state) const { opus_encoder_destroy(state); }
};
struct DecoderDeleter {
    void operator()(OpusDecoder *state) const { opus_decoder_destroy(state); }
};

class OpusCodec final : public Codec {
public:
    OpusCodec() : fec_(inbandFecWanted())
    {
        int error = OPUS_OK;
        encoder_.reset(opus_encoder_create(kRate, 1, OPUS_APPLICATION_VOIP, &error));
        decoder_.reset(opus_decoder_create(kRate, 1, &error));
        if (encoder_ != nullptr) {
            opus_encoder_ctl(encoder_.get(), OPUS_SET_BITRATE(kBitRate));
            opus_encoder_ctl(encoder_.get(), OPUS_SET_INBAND_FEC(fec_ ? 1 : 0));
            opus_encoder_ctl(encoder_.get(), OPUS_SET_PACKET_LOSS_PERC(kExpectedLossPercent));
            opus_encoder_ctl(encoder_.get(), OPUS_SET_COMPLEXITY(kComplexity));
            opus_encoder_ctl(encoder_.get(), OPUS_SET_SIGNAL(OPUS_SIGNAL_VOICE));
            // A constant size per frame: in an encrypted call varying sizes
            // would tell a listener on the wire when and how one speaks, and
            // the receiver checks that encrypted voice keeps its size.
            opus_encoder_ctl(encoder_.get(), OPUS_SET_VBR(0));
        }
    }

    std::uint64_t format() const override { return IAXC_FORMAT_OPUS; }
    int sampleRate() const override { return kRate; }

    std::size_t encode(ConstFrame pcm, std::span<std::uint8_t> out) override
    {
        if (encoder_ == nullptr || pcm.size() != kFrame)
            return 0;
        const opus_int32 bytes = opus_encode(encoder_.get(), pcm.data(), static_cast<int>(kFrame), out.data(),
                                             static_cast<opus_int32>(out.size()));
        return bytes > 0 ? static_cast<std::size_t>(bytes) : 0;
    }

    std::size_t decode(std::span<const std::uint8_t> payload, std::span<std::int16_t> out) override
    {
        if (decoder_ == nullptr || payload.empty())
            return 0;
        const int samples = opus_decode(decoder_.get(), payload.data(), static_cast<opus_int32>(payload.size()),
                                        out.data(), static_cast<int>(out.size()), 0);
        return samples > 0 ? static_cast<std::size_t>(samples) : 0;
    }

    void conceal(Frame out) override
    {
        if (decoder_ == nullptr || out.size() < kFrame || opus_decode(decoder_.get(), nullptr, 0, out.data(), static_cast<int>(kFrame), 0) <= 0)
            std::fill(out.begin(), out.end(), std::int16_t{0});
    }

    bool recover(std::span<const std::uint8_t> next, Frame out) override
    {
        // Without redundancy in `next` the decoder conceals by itself.
        if (!fec_ || decoder_ == nullptr || next.empty() || out.size() < kFrame)
            return false;
        return opus_decode(decoder_.get(), next.data(), static_cast<opus_int32>(next.size()), out.data(),
                           static_cast<int>(kFrame), 1) == static_cast<int>(kFrame);
    }

private:
    bool fec_;
    std::unique_ptr<OpusEncoder, EncoderDeleter> encoder_;
    std::unique_ptr<OpusDecoder, DecoderDeleter> decoder_;
};

} // namespace

std::unique_ptr<Codec> makeOpusCodec()
{
    return std::make_unique<OpusCodec>();
}

} // namespace iax::media
