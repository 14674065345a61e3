#include "echo_canceller.h"

#include <algorithm>
#include <array>

#include <speex/speex_echo.h>

namespace iax::media {

namespace {
// 256 ms of echo path: the device buffers on both sides plus a room's
// reverberation. A longer tail in 10 ms blocks adapts too slowly: the
// canceller needs several seconds more to reach the same depth.
constexpr int kTailSamples = 2048;
} // namespace

EchoCanceller::EchoCanceller() : state_(speex_echo_state_init(kFilterBlockSamples, kTailSamples))
{
    int rate = kSampleRate;
    speex_echo_ctl(state_, SPEEX_ECHO_SET_SAMPLING_RATE, &rate);
}

EchoCanceller::~EchoCanceller()
{
    speex_echo_state_destroy(state_);
}

void EchoCanceller::cancel(Frame microphone, ConstFrame speaker)
{
    std::array<std::int16_t, kFrameSamples> input;
    std::copy(microphone.begin(), microphone.end(), input.begin());
    for (std::size_t at = 0; at < kFrameSamples; at += kFilterBlockSamples)
        speex_echo_cancellation(state_, input.data() + at, speaker.data() + at, microphone.data() + at);
}

void EchoCanceller::reset()
{
    speex_echo_state_reset(state_);
}

} // namespace iax::media
