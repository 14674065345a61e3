/*
 * Brings a frame to the size of the output span through a speexdsp resampler state, which lives on
 * between calls while both sizes stay the same.
 */
#include "frame_resampler.h"

#include <algorithm>

#include <speex/speex_resampler.h>

#include "codec.h"

namespace iax::media {

namespace {
// Speech quality at a modest cost (speexdsp's VoIP setting).
constexpr int kQuality = 3;
} // namespace

FrameResampler::~FrameResampler()
{
    if (state_ != nullptr)
        speex_resampler_destroy(state_);
}

void FrameResampler::convert(std::span<const std::int16_t> in, std::span<std::int16_t> out)
{
    if (in.size() == out.size()) {
        std::copy(in.begin(), in.end(), out.begin());
        return;
    }
    // The state is tied to one pair of rates, so a changed size replaces it and the filter history
    // starts afresh.
    if (state_ == nullptr || in.size() != inSize_ || out.size() != outSize_) {
        if (state_ != nullptr)
            speex_resampler_destroy(state_);
        int error = 0;
        // 320 samples in 20 ms give 16000.
        const auto rateOf = [](std::size_t frame) { return static_cast<spx_uint32_t>(frame * 1000 / kFrameMs); };
        state_ = speex_resampler_init(1, rateOf(in.size()), rateOf(out.size()), kQuality, &error);
        inSize_ = in.size();
        outSize_ = out.size();
    }
    // Both lengths are in-out: afterwards outLength holds the samples written, and the rest of the
    // frame becomes silence.
    auto inLength = static_cast<spx_uint32_t>(in.size());
    auto outLength = static_cast<spx_uint32_t>(out.size());
    if (state_ == nullptr)
        outLength = 0;
    else
        speex_resampler_process_int(state_, 0, in.data(), &inLength, out.data(), &outLength);
    std::fill(out.begin() + outLength, out.end(), std::int16_t{0});
}

} // namespace iax::media
