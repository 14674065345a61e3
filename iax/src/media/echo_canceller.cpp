#include "echo_canceller.h"

#include <algorithm>

#include <speex/speex_echo.h>

namespace iax::media {

namespace {
// 256 ms of echo tail: the device buffers plus a room's reverberation.
constexpr int kTailSamples = 2048;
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

void EchoCanceller::played(ConstFrame speaker)
{
    if (count_ == kQueueFrames) {
        head_ = (head_ + 1) % kQueueFrames;
        --count_;
    }
    std::copy(speaker.begin(), speaker.end(), queue_[(head_ + count_) % kQueueFrames].begin());
    ++count_;
}

void EchoCanceller::cancel(Frame microphone)
{
    static constexpr std::array<std::int16_t, kFrameSamples> kSilence{};
    const std::array<std::int16_t, kFrameSamples> &reference = count_ > 0 ? queue_[head_] : kSilence;
    std::array<std::int16_t, kFrameSamples> input;
    std::copy(microphone.begin(), microphone.end(), input.begin());
    speex_echo_cancellation(state_, input.data(), reference.data(), microphone.data());
    if (count_ > 0) {
        head_ = (head_ + 1) % kQueueFrames;
        --count_;
    }
}

void EchoCanceller::reset()
{
    speex_echo_state_reset(state_);
    head_ = count_ = 0;
}

} // namespace iax::media
