// Acoustic echo cancellation with speexdsp: what the speaker device took is
// the reference that the adaptive filter removes from the microphone.
#pragma once

#include "codec.h"

struct SpeexEchoState_;

namespace iax::media {

// speexdsp's filters work in blocks of half a frame: its preprocessor delays
// what it returns by one block, so smaller blocks mean less added latency.
[[nodiscard]] constexpr std::size_t filterBlockSamples(int rate)
{
    return frameSamples(rate) / 2;
}

class EchoCanceller {
public:
    explicit EchoCanceller(int rate);
    ~EchoCanceller();
    EchoCanceller(const EchoCanceller &) = delete;
    EchoCanceller &operator=(const EchoCanceller &) = delete;

    // Removes from a captured frame, in place, the echo of what the speaker
    // played up to now; `speaker` is the latest frame the speaker took.
    void cancel(Frame microphone, ConstFrame speaker);
    void reset();

    [[nodiscard]] SpeexEchoState_ *state() const { return state_; }

private:
    std::size_t block_;
    SpeexEchoState_ *state_;
};

} // namespace iax::media
