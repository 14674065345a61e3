#include "echo_canceller.h"

#include <algorithm>
#include <array>

#include <speex/speex_echo.h>

namespace iax::media {

namespace {
// 256 ms of echo path: the device buffers on both sides plus a room's
// reverberation. A longer tail in 10 ms blocks adapts too slowly: the
// canceller needs several seconds more to reach the same depth.
constexpr int kTailMs = 256;
} // namespace

EchoCanceller::EchoCanceller(int rate)
    : block_(filterBlockSamples(rate)),
      state_(speex_echo_state_init(static_cast<int>(block_), rate / 1000 * kTailMs))
{
    speex_echo_ctl(state_, SPEEX_ECHO_SET_SAMPLING_RATE, &rate);
}

EchoCanceller::~EchoCanceller()
{
    speex_echo_state_destroy(state_);
}

void EchoCanceller::cancel(Frame microphone, ConstFrame speaker)
{
    std::array<std::int16_t, kMaxFrameSamples> input;
    const std::size_t n = std::min({microphone.size(), speaker.size(), input.size()});
    std::copy_n(microphone.begin(), n, input.begin());
    for (std::size_t at = 0; at + block_ <= n; at += block_)
        speex_echo_cancellation(state_, input.data() + at, speaker.data() + at, microphone.data() + at);
}

void EchoCanceller::reset()
{
    speex_echo_state_reset(state_);
}

} // namespace iax::media
