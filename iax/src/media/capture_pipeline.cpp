/*
 * Runs each microphone frame in place through gain control, echo cancellation and the speexdsp
 * preprocessor, as far as configure() has switched them on, and then decides whether to send it.
 * The level is taken just before the preprocessor, while the voice detector's verdict comes out of
 * it. The hangover count and the last decision carry over between frames, so frames must come in
 * capture order.
 */
#include "capture_pipeline.h"

#include <speex/speex_preprocess.h>

#include "comfort_noise.h"
#include "iaxc.h"
#include "levels.h"

namespace iax::media {

namespace {
// Voice keeps flowing for 200 ms after the last speech, so word endings and
// short pauses are not clipped.
constexpr int kHangoverFrames = 10;

bool on(int filters, int bit)
{
    return (filters & bit) != 0;
}
} // namespace

CapturePipeline::CapturePipeline(int rate)
    : block_(filterBlockSamples(rate)), echo_(rate), preprocess_(speex_preprocess_state_init(static_cast<int>(block_), rate))
{
    // filters_ starts at -1, so this first call is not taken for a repeat and really sets up the
    // preprocessor.
    configure(0, kSilenceThresholdOff);
}

CapturePipeline::~CapturePipeline()
{
    speex_preprocess_state_destroy(preprocess_);
}

void CapturePipeline::configure(int filters, float threshold)
{
    if (filters == filters_ && threshold == threshold_)
        return;
    // The initial -1 has every bit set and would read as echo cancellation being on, hence the
    // test for a negative value.
    const bool echoWasOn = filters_ >= 0 && on(filters_, IAXC_FILTER_ECHO);
    filters_ = filters;
    threshold_ = threshold;
    int denoise = on(filters, IAXC_FILTER_DENOISE) ? 1 : 0;
    int agc = on(filters, IAXC_FILTER_AGC) ? 1 : 0;
    speex_preprocess_ctl(preprocess_, SPEEX_PREPROCESS_SET_DENOISE, &denoise);
    speex_preprocess_ctl(preprocess_, SPEEX_PREPROCESS_SET_AGC, &agc);
    // speexdsp complains on stderr at every switch of its detector: only touch it on a change.
    if (int vad = threshold >= 0.0f ? 1 : 0; vad != vadOn_) {
        speex_preprocess_ctl(preprocess_, SPEEX_PREPROCESS_SET_VAD, &vad);
        vadOn_ = vad;
    }
    SpeexEchoState_ *echoState = on(filters, IAXC_FILTER_ECHO) ? echo_.state() : nullptr;
    // Gives the preprocessor the canceller's state so it can also suppress the echo left over;
    // null detaches it.
    speex_preprocess_ctl(preprocess_, SPEEX_PREPROCESS_SET_ECHO_STATE, echoState);
    preprocessing_ = denoise != 0 || agc != 0 || vadOn_ != 0 || echoState != nullptr;
    if (echoWasOn && echoState == nullptr)
        echo_.reset();
    if (!on(filters, IAXC_FILTER_AAGC))
        inputGain_.reset();
}

bool CapturePipeline::isSpeech(float levelBeforePreprocess, bool vadSaysSpeech) const
{
    // The threshold picks one of three modes: off lets everything through, 0 or above asks the
    // detector, and anything between compares levels. At -40 a frame of -35 dB is speech and one
    // of -45 is not.
    if (threshold_ <= kSilenceThresholdOff)
        return true;
    if (threshold_ >= 0.0f)
        return vadSaysSpeech;
    return levelBeforePreprocess >= threshold_;
}

CapturePipeline::Decision CapturePipeline::process(Frame frame, ConstFrame speaker)
{
    if (on(filters_, IAXC_FILTER_AAGC))
        inputGain_.process(frame);
    if (on(filters_, IAXC_FILTER_ECHO))
        echo_.cancel(frame, speaker);
    // The gate judges the signal itself; the preprocessor's smoothing and
    // noise estimate would blur a level threshold.
    const float level = levelDb(rmsOf(frame));
    bool vadSaysSpeech = false;
    // The call stands before the "or", so every block is processed even after one was found to be
    // speech. One such block makes the whole frame speech.
    if (preprocessing_)
        for (std::size_t at = 0; at + block_ <= frame.size(); at += block_)
            vadSaysSpeech = speex_preprocess_run(preprocess_, frame.data() + at) != 0 || vadSaysSpeech;

    Decision decision;
    if (isSpeech(level, vadSaysSpeech)) {
        // Speech sets the count to 10 and each silent frame lowers it first, so nine silent frames
        // still go out and the tenth, reaching 0, is held back.
        hangoverLeft_ = kHangoverFrames;
    } else if (hangoverLeft_ > 0) {
        --hangoverLeft_;
    }
    decision.voice = hangoverLeft_ > 0 || threshold_ <= kSilenceThresholdOff;
    // Compares with the previous frame, so it must come before sending_ is updated. As sending_
    // starts true, a call that begins in silence reports it too.
    decision.silenceStarted = sending_ && !decision.voice;
    sending_ = decision.voice;
    if (!decision.voice)
        decision.noiseLevel = noiseLevelFromDb(level);
    return decision;
}

} // namespace iax::media
