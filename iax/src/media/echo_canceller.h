// Acoustic echo cancellation with speexdsp: what the speaker played is the
// reference that the adaptive filter removes from the microphone.
#pragma once

#include <array>
#include <cstddef>

#include "codec.h"

struct SpeexEchoState_;

namespace iax::media {

class EchoCanceller {
public:
    EchoCanceller();
    ~EchoCanceller();
    EchoCanceller(const EchoCanceller &) = delete;
    EchoCanceller &operator=(const EchoCanceller &) = delete;

    // Call with every frame handed to the speaker.
    void played(ConstFrame speaker);
    // Removes the echo of played frames from a captured frame, in place.
    void cancel(Frame microphone);
    void reset();

    [[nodiscard]] SpeexEchoState_ *state() const { return state_; }

private:
    SpeexEchoState_ *state_;
    // Played frames wait here until the capture that may contain their echo;
    // speaker and microphone run on separate clocks, so the queue absorbs the
    // difference and drops the oldest reference when it runs over.
    static constexpr std::size_t kQueueFrames = 16;
    std::array<std::array<std::int16_t, kFrameSamples>, kQueueFrames> queue_{};
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

} // namespace iax::media
