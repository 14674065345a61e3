/*
 * Adapts libgsm to the codec interface, turning 160 samples into 33 bytes and back. Encoding takes
 * exactly one frame, while decoding walks through a payload of several and hands the result to the
 * repeater for use when a frame is lost.
 */
#include <algorithm>
#include <array>

extern "C" {
#include <gsm.h>
}

#include "codec_impl.h"
#include "frame_repeater.h"
#include "iaxc.h"

namespace iax::media {

namespace {

struct GsmDeleter {
    void operator()(gsm_state *state) const { gsm_destroy(state); }
};
using GsmHandle = std::unique_ptr<gsm_state, GsmDeleter>;

constexpr std::size_t kSamples = frameSamples(kNarrowbandRate);

class GsmCodec final : public Codec {
public:
    // Each direction needs its own state, because GSM predicts from the frames that went before.
    GsmCodec() : encoder_(gsm_create()), decoder_(gsm_create()) {}

    std::uint64_t format() const override { return IAXC_FORMAT_GSM; }

    std::size_t encode(ConstFrame pcm, std::span<std::uint8_t> out) override
    {
        if (out.size() < kGsmFrameBytes || pcm.size() != kSamples)
            return 0;
        std::array<gsm_signal, kSamples> input;
        // The copy is needed because gsm_encode takes a pointer to non-const samples.
        std::copy(pcm.begin(), pcm.end(), input.begin());
        gsm_encode(encoder_.get(), input.data(), out.data());
        return kGsmFrameBytes;
    }

    std::size_t decode(std::span<const std::uint8_t> payload, std::span<std::int16_t> out) override
    {
        std::size_t written = 0;
        std::array<gsm_byte, kGsmFrameBytes> frame;
        // Leftover bytes short of a frame are ignored: 70 bytes give 2 frames if there is room for
        // 320 samples.
        while (payload.size() >= kGsmFrameBytes && out.size() - written >= kSamples) {
            std::copy_n(payload.begin(), kGsmFrameBytes, frame.begin());
            payload = payload.subspan(kGsmFrameBytes);
            std::array<gsm_signal, kSamples> decoded;
            // A refused frame ends the loop, but the frames decoded before it still count.
            if (gsm_decode(decoder_.get(), frame.data(), decoded.data()) != 0)
                break;
            std::copy(decoded.begin(), decoded.end(), out.begin() + static_cast<std::ptrdiff_t>(written));
            written += kSamples;
        }
        // When nothing was decoded, the repeater keeps its older frame and its fade goes on.
        repeater_.remember(out.first(written));
        return written;
    }

    void conceal(Frame out) override { repeater_.conceal(out); }

private:
    GsmHandle encoder_;
    GsmHandle decoder_;
    FrameRepeater repeater_;
};

} // namespace

std::unique_ptr<Codec> makeGsmCodec()
{
    return std::make_unique<GsmCodec>();
}

} // namespace iax::media
