#include "echo_canceller.h"

#include <algorithm>
#include <array>

#include <speex/speex_echo.h>

namespace iax::media {

namespace {
// 512 ms of echo path: the device buffers on both sides plus a room's
// reverberation.
constexpr int kTailSamples = 4096;
} // namespace

EchoCanceller::EchoCanceller() : state_(speex_echo_state_init(kFrameSamples, kTailSamples))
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
    speex_echo_cancellation(state_, input.data(), speaker.data(), microphone.data());
}

void EchoCanceller::reset()
{
    speex_echo_state_reset(state_);
}

} // namespace iax::media
