/*
 * Tests the processing of microphone audio before it is encoded: echo removal, the voice decision,
 * the slow gain and the level figures. Signals are generated, cut into 20 ms frames and passed
 * through in order, because the pipeline and the gain adapt from one frame to the next. Both
 * change the frame in place, so the tests hand them a fresh copy each time and take any reading of
 * the input beforehand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "capture_pipeline.h"
#include "iaxc.h"
#include "levels.h"
#include "signals.h"
#include "slow_input_gain.h"

using namespace iax::media;

namespace {
// Stands in as the speaker signal where nothing is being played.
const std::array<std::int16_t, kFrameSamples> kQuiet{};

// Returns a view, not a copy: the signal must outlive it and hold at least index + 1 whole frames.
ConstFrame frameAt(const std::vector<std::int16_t> &signal, std::size_t index)
{
    return ConstFrame(signal.data() + index * kFrameSamples, kFrameSamples);
}
} // namespace

TEST(EchoFilter, RemovesADelayedEchoOfTheSpeaker)
{
    CapturePipeline pipeline(kSampleRate);
    pipeline.configure(IAXC_FILTER_ECHO, kSilenceThresholdOff);
    constexpr std::size_t kFrames = 400; // 8 s
    constexpr std::size_t kDelay = 320;  // 40 ms from speaker to microphone
    const auto speaker = iax::testing::whiteNoise((kFrames + 2) * kFrameSamples, 8000.0);
    std::vector<std::int16_t> microphone(speaker.size(), 0);
    // Starting at kDelay keeps the index from going below zero; the first 320 microphone samples
    // stay silent, as no echo has arrived yet.
    for (std::size_t i = kDelay; i < speaker.size(); ++i)
        microphone[i] = static_cast<std::int16_t>(speaker[i - kDelay] / 2);

    // These are sums of energy, so the factor 31.6 in the final check is 10^(15/10), that is 15
    // dB.
    double echoIn = 0.0;
    double echoOut = 0.0;
    for (std::size_t f = 0; f < kFrames; ++f) {
        std::array<std::int16_t, kFrameSamples> frame;
        std::copy_n(microphone.begin() + static_cast<std::ptrdiff_t>(f * kFrameSamples), kFrameSamples, frame.begin());
        // Measured first, since process overwrites the frame with the cleaned signal.
        const double before = iax::testing::energy(frame);
        (void)pipeline.process(frame, frameAt(speaker, f));
        if (f >= kFrames - 100) { // the last two seconds, after convergence
            echoIn += before;
            echoOut += iax::testing::energy(frame);
        }
    }
    // At least 15 dB less echo.
    EXPECT_LT(echoOut, echoIn / 31.6);
}

TEST(SilenceDetection, LevelGateStopsVoiceAfterTheHangover)
{
    CapturePipeline pipeline(kSampleRate);
    pipeline.configure(0, -40.0f);
    // Amplitude 8000 is about -15 dBFS, well above the gate at -40.
    const auto speech = iax::testing::tone(440.0, kFrameSamples, 8000.0);
    std::array<std::int16_t, kFrameSamples> frame;
    std::copy(speech.begin(), speech.end(), frame.begin());
    EXPECT_TRUE(pipeline.process(frame, kQuiet).voice);

    int voiceFrames = 0;
    int silenceStarts = 0;
    for (int i = 0; i < 30; ++i) {
        frame.fill(3); // about -80 dBFS
        const auto decision = pipeline.process(frame, kQuiet);
        voiceFrames += decision.voice ? 1 : 0;
        silenceStarts += decision.silenceStarted ? 1 : 0;
        if (!decision.voice) {
            // The noise level is given as a positive number of dB below full scale, so about 80 is
            // expected here.
            EXPECT_GE(decision.noiseLevel, 70);
        }
    }
    // Ten frames of 20 ms make the 200 ms; the speech frame above was the first, which leaves
    // nine.
    EXPECT_EQ(voiceFrames, 9); // 200 ms of hangover, counting the speech frame
    // The flag marks the change from voice to silence, not each silent frame, so it can trigger a
    // single comfort noise frame.
    EXPECT_EQ(silenceStarts, 1);

    // Voice has to come back on the very first loud frame, or the start of a word would be lost.
    std::copy(speech.begin(), speech.end(), frame.begin());
    EXPECT_TRUE(pipeline.process(frame, kQuiet).voice);
}

TEST(SilenceDetection, OffSendsEveryFrameAndVadStopsOnDigitalSilence)
{
    CapturePipeline off(kSampleRate);
    off.configure(0x1F, kSilenceThresholdOff);
    CapturePipeline vad(kSampleRate);
    vad.configure(0, 0.0f);
    int offVoice = 0;
    int vadVoice = 0;
    for (int i = 0; i < 100; ++i) {
        std::array<std::int16_t, kFrameSamples> a{};
        std::array<std::int16_t, kFrameSamples> b{};
        offVoice += off.process(a, kQuiet).voice ? 1 : 0;
        vadVoice += vad.process(b, kQuiet).voice ? 1 : 0;
    }
    EXPECT_EQ(offVoice, 100);
    // Not zero, because the detector may hold on for some frames before it settles on silence.
    EXPECT_LT(vadVoice, 20);
}

TEST(SlowInputGain, RaisesQuietSpeechSlowlyAndBacksOffFromClipping)
{
    SlowInputGain quiet;
    const auto soft = iax::testing::tone(300.0, kFrameSamples, 600.0); // about -38 dBFS
    for (int i = 0; i < 50; ++i) {
        // A new copy each time: feeding the output back in would apply the gain again and again.
        std::array<std::int16_t, kFrameSamples> frame;
        std::copy(soft.begin(), soft.end(), frame.begin());
        quiet.process(frame);
    }
    EXPECT_GT(quiet.gainDb(), 2.0f);
    EXPECT_LT(quiet.gainDb(), 3.0f); // one second moves it a few dB only

    SlowInputGain loud;
    const auto hot = iax::testing::tone(300.0, kFrameSamples, 32000.0);
    for (int i = 0; i < 5; ++i) {
        std::array<std::int16_t, kFrameSamples> frame;
        std::copy(hot.begin(), hot.end(), frame.begin());
        loud.process(frame);
    }
    // It backs off until the peaks are clear of clipping, then slowly.
    EXPECT_LT(loud.gainDb(), -1.0f);
    // Five frames are 100 ms. Between 1 and 2 dB down, the peak of 32000 falls to somewhere
    // between 28500 and 25400.
    EXPECT_GT(loud.gainDb(), -2.0f);
}

TEST(Levels, DecibelsRelativeToFullScale)
{
    struct Case {
        float rms;
        float db;
    };
    // Half of full scale is -6.02 dB and a tenth is -20 dB. The ends are clamped: 0.01 would come
    // to about -130 dB but gives -99, and 40000 gives 0.
    const Case cases[] = {{32767.0f, 0.0f}, {16383.5f, -6.02f}, {3276.7f, -20.0f}, {1.0f, -90.31f},
                          {0.0f, -99.0f},   {0.01f, -99.0f},    {40000.0f, 0.0f}};
    for (const Case &c : cases)
        EXPECT_NEAR(levelDb(c.rms), c.db, 0.01f) << c.rms;

    const auto full = std::vector<std::int16_t>(160, -32767);
    EXPECT_NEAR(rmsOf(full), 32767.0f, 0.5f);
    LevelMeter meter;
    meter.add(iax::testing::tone(1000.0, 160, 1000.0));
    meter.add(full);
    // This is the level of the full-scale block by itself; a mean energy over both blocks would
    // come out about 3 dB lower.
    EXPECT_NEAR(meter.take(), 0.0f, 0.01f);
    EXPECT_EQ(meter.take(), kSilenceDb); // a new period starts silent
}
