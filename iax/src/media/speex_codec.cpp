/*
 * Puts Speex behind the Codec interface, with one class for both bands; the factories at the end
 * pair each Speex mode with its format and rate. Encoding and decoding have separate bit buffers
 * and library states, so the two directions do not disturb each other. Both states carry history
 * from frame to frame: packets have to be decoded in order, with conceal() taking the place of a
 * lost one.
 */
#include <algorithm>
#include <array>

#include <speex/speex.h>

#include "codec_impl.h"
#include "iaxc.h"

namespace iax::media {

namespace {

// Quality 8 is 15 kbit/s narrowband (38 bytes per 20 ms) and 28 kbit/s
// wideband: clear speech at a third of G.711's rate; complexity 3 keeps the
// encoder cheap.
constexpr int kQuality = 8;
constexpr int kComplexity = 3;
// A frame is at least this many bits; fewer left means padding.
constexpr int kMinFrameBits = 5;

class SpeexCodec final : public Codec {
public:
    SpeexCodec(const SpeexMode *mode, std::uint64_t format, int rate)
        : format_(format), rate_(rate), encoder_(speex_encoder_init(mode)), decoder_(speex_decoder_init(mode))
    {
        int quality = kQuality;
        int complexity = kComplexity;
        int enhance = 1;
        speex_encoder_ctl(encoder_, SPEEX_SET_QUALITY, &quality);
        speex_encoder_ctl(encoder_, SPEEX_SET_COMPLEXITY, &complexity);
        speex_decoder_ctl(decoder_, SPEEX_SET_ENH, &enhance);
        speex_bits_init(&encodeBits_);
        speex_bits_init(&decodeBits_);
    }

    ~SpeexCodec() override
    {
        speex_bits_destroy(&encodeBits_);
        speex_bits_destroy(&decodeBits_);
        speex_encoder_destroy(encoder_);
        speex_decoder_destroy(decoder_);
    }

    // A copy would destroy the same library states a second time.
    SpeexCodec(const SpeexCodec &) = delete;
    SpeexCodec &operator=(const SpeexCodec &) = delete;

    std::uint64_t format() const override { return format_; }
    int sampleRate() const override { return rate_; }

    std::size_t encode(ConstFrame pcm, std::span<std::uint8_t> out) override
    {
        if (pcm.size() != frameSamples(rate_))
            return 0;
        // Speex may overwrite its input while encoding, so it gets a copy of the caller's frame.
        std::array<spx_int16_t, kMaxFrameSamples> input;
        std::copy(pcm.begin(), pcm.end(), input.begin());
        speex_bits_reset(&encodeBits_);
        speex_encode_int(encoder_, input.data(), &encodeBits_);
        // speex_bits_write would cut the data to fit, so a buffer that is too small yields 0
        // instead of a truncated frame.
        if (static_cast<std::size_t>(speex_bits_nbytes(&encodeBits_)) > out.size())
            return 0;
        return static_cast<std::size_t>(
            speex_bits_write(&encodeBits_, reinterpret_cast<char *>(out.data()), static_cast<int>(out.size())));
    }

    std::size_t decode(std::span<const std::uint8_t> payload, std::span<std::int16_t> out) override
    {
        if (payload.empty())
            return 0;
        speex_bits_read_from(&decodeBits_, reinterpret_cast<const char *>(payload.data()),
                             static_cast<int>(payload.size()));
        const std::size_t frame = frameSamples(rate_);
        std::size_t written = 0;
        // One payload may hold several frames: at 8 kHz two of them fill 320 samples. Only whole
        // frames are added, so written stays within out.size() and the unsigned subtraction cannot
        // wrap.
        while (out.size() - written >= frame && speex_bits_remaining(&decodeBits_) >= kMinFrameBits) {
            if (speex_decode_int(decoder_, &decodeBits_, out.data() + written) != 0)
                break;
            written += frame;
        }
        return written;
    }

    void conceal(Frame out) override
    {
        // Null bits tell Speex that the frame was lost, and it extrapolates from its history. A
        // shorter buffer is left untouched.
        if (out.size() >= frameSamples(rate_))
            speex_decode_int(decoder_, nullptr, out.data());
    }

private:
    std::uint64_t format_;
    int rate_;
    void *encoder_;
    void *decoder_;
    SpeexBits encodeBits_{};
    SpeexBits decodeBits_{};
};

} // namespace

std::unique_ptr<Codec> makeSpeexCodec()
{
    return std::make_unique<SpeexCodec>(&speex_nb_mode, IAXC_FORMAT_SPEEX, kNarrowbandRate);
}

std::unique_ptr<Codec> makeSpeexWidebandCodec()
{
    return std::make_unique<SpeexCodec>(&speex_wb_mode, IAXC_FORMAT_SPEEX16, kWidebandRate);
}

} // namespace iax::media
