// Converts 20 ms frames between two rates with speexdsp's resampler, for the
// few places where a frame's rate is not the one it must be played or sent
// at (a call on another rate than the devices, 8 kHz sounds in a 16 kHz
// call). Keeps its filter state from frame to frame, so the frames join up.
#pragma once

#include <cstdint>
#include <span>

struct SpeexResamplerState_;

namespace iax::media {

class FrameResampler {
public:
    FrameResampler() = default;
    ~FrameResampler();
    FrameResampler(const FrameResampler &) = delete;
    FrameResampler &operator=(const FrameResampler &) = delete;

    // `in` covers the same time as `out`; their sizes give the two rates.
    void convert(std::span<const std::int16_t> in, std::span<std::int16_t> out);

private:
    SpeexResamplerState_ *state_ = nullptr;
    std::size_t inSize_ = 0;
    std::size_t outSize_ = 0;
};

} // namespace iax::media
