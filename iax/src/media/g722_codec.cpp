/*
 * Adapts spandsp's G.722 coder to the codec interface at 16 kHz. Encoder and decoder each hold a
 * state that adapts from frame to frame, so one object serves one stream and needs its frames in
 * order. Lost frames are covered by the repeater, which replays earlier decoded output.
 */
#include <algorithm>
#include <memory>

extern "C" {
#include <spandsp.h>
}

#include "codec_impl.h"
#include "frame_repeater.h"
#include "iaxc.h"

namespace iax::media {

namespace {

// 64 kbit/s: two samples per byte, the only rate IAX peers use.
constexpr int kBitRate = 64000;
constexpr std::size_t kSamplesPerByte = 2;

struct EncoderDeleter {
    void operator()(g722_encode_state_t *state) const { g722_encode_free(state); }
};
struct DecoderDeleter {
    void operator()(g722_decode_state_t *state) const { g722_decode_free(state); }
};

class G722Codec final : public Codec {
public:
    // The null first argument makes spandsp allocate the states, which the deleters above hand
    // back. The repeater is sized for 320 samples, not its narrowband default of 160.
    G722Codec()
        : encoder_(g722_encode_init(nullptr, kBitRate, 0)), decoder_(g722_decode_init(nullptr, kBitRate, 0)),
          repeater_(frameSamples(kWidebandRate))
    {
    }

    std::uint64_t format() const override { return IAXC_FORMAT_G722; }
    int sampleRate() const override { return kWidebandRate; }

    std::size_t encode(ConstFrame pcm, std::span<std::uint8_t> out) override
    {
        // A 320-sample frame needs 160 bytes; less room returns 0 before the encoder state moves
        // on.
        const std::size_t bytes = pcm.size() / kSamplesPerByte;
        if (encoder_ == nullptr || out.size() < bytes)
            return 0;
        return static_cast<std::size_t>(g722_encode(encoder_.get(), out.data(), pcm.data(), static_cast<int>(pcm.size())));
    }

    std::size_t decode(std::span<const std::uint8_t> payload, std::span<std::int16_t> out) override
    {
        // Limits the input by the room for its output: 320 samples take at most 160 bytes.
        const std::size_t bytes = std::min(payload.size(), out.size() / kSamplesPerByte);
        if (decoder_ == nullptr || bytes == 0)
            return 0;
        const int written = g722_decode(decoder_.get(), out.data(), payload.data(), static_cast<int>(bytes));
        const std::size_t samples = written > 0 ? static_cast<std::size_t>(written) : 0;
        repeater_.remember(out.first(samples));
        return samples;
    }

    // The decoder state is left alone here, so the next payload continues from the last one
    // decoded.
    void conceal(Frame out) override { repeater_.conceal(out); }

private:
    std::unique_ptr<g722_encode_state_t, EncoderDeleter> encoder_;
    std::unique_ptr<g722_decode_state_t, DecoderDeleter> decoder_;
    FrameRepeater repeater_;
};

} // namespace

std::unique_ptr<Codec> makeG722Codec()
{
    return std::make_unique<G722Codec>();
}

} // namespace iax::media
