// Everything the microphone signal passes before it is encoded: the input
// gain control, echo cancellation, speexdsp preprocessing (noise reduction,
// AGC, voice activity) and the silence decision.
#pragma once

#include <cstdint>

#include "codec.h"
#include "echo_canceller.h"
#include "slow_input_gain.h"

struct SpeexPreprocessState_;

namespace iax::media {

// At or below this the silence threshold is off: every frame is voice.
inline constexpr float kSilenceThresholdOff = -99.0f;

class CapturePipeline {
public:
    // For 20 ms frames at `rate`.
    explicit CapturePipeline(int rate);
    ~CapturePipeline();
    CapturePipeline(const CapturePipeline &) = delete;
    CapturePipeline &operator=(const CapturePipeline &) = delete;

    // filters: IAXC_FILTER_* bits. threshold: kSilenceThresholdOff, a level in
    // dBFS below which a frame is silence (-98..-1), or 0 and above for
    // speexdsp's voice activity detector.
    void configure(int filters, float threshold);

    struct Decision {
        bool voice = true;             // send this frame
        bool silenceStarted = false;   // first silent frame after voice
        std::uint8_t noiseLevel = 127; // -dBov of the background, for comfort noise
    };
    // Processes a captured frame in place. `speaker` is what the speaker
    // device took during the same 20 ms, the echo canceller's reference.
    Decision process(Frame frame, ConstFrame speaker);

    [[nodiscard]] float inputGainDb() const { return inputGain_.gainDb(); }

private:
    [[nodiscard]] bool isSpeech(float levelBeforePreprocess, bool vadSaysSpeech) const;

    std::size_t block_;
    int filters_ = -1;
    float threshold_ = kSilenceThresholdOff;
    SlowInputGain inputGain_;
    EchoCanceller echo_;
    SpeexPreprocessState_ *preprocess_;
    int vadOn_ = 0;
    // speexdsp's preprocessor delays its output by one frame, so it runs only
    // while something needs it.
    bool preprocessing_ = false;
    int hangoverLeft_ = 0;
    bool sending_ = true;
};

} // namespace iax::media
