/*
 * Checks how sounds are added into fixed-size frames on two separate outputs, the ring and the
 * speaker, chosen by a bool. A test fills a vector, wraps it with soundOf, hands it to play and
 * then pulls frames with mixFrames, as a sound advances by being mixed. The id play returns is
 * what stop takes.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "sound_mixer.h"

using namespace iax::media;

namespace {

// Borrows the vector's storage, so the vector must outlive the sound's use and not be resized.
// malloced stays 0, which keeps the mixer from freeing memory the vector owns.
iaxc_sound soundOf(std::vector<short> &samples, int repeat)
{
    iaxc_sound sound{};
    sound.data = samples.data();
    sound.len = static_cast<long>(samples.size());
    sound.repeat = repeat;
    sound.channel = 1;
    return sound;
}

// Each frame starts zeroed, so whatever no sound fills reads as 0.
std::vector<std::int16_t> mixFrames(SoundMixer &mixer, bool ring, int frames)
{
    std::vector<std::int16_t> out;
    for (int f = 0; f < frames; ++f) {
        std::array<std::int16_t, kFrameSamples> frame{};
        mixer.mixInto(ring, frame);
        out.insert(out.end(), frame.begin(), frame.end());
    }
    return out;
}

} // namespace

TEST(SoundMixer, PlaysTheRepeatsThenStopsReading)
{
    SoundMixer mixer;
    std::vector<short> samples(100);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<short>(i + 1);
    iaxc_sound sound = soundOf(samples, 3);
    const int id = mixer.play(&sound, true);
    EXPECT_GT(id, 0);
    EXPECT_EQ(sound.id, id);

    // Three passes over 100 samples: out[250] is 250 % 100 + 1 = 51.
    const auto out = mixFrames(mixer, true, 3);
    for (std::size_t i = 0; i < 300; ++i)
        EXPECT_EQ(out[i], static_cast<std::int16_t>(i % 100 + 1)) << i;
    for (std::size_t i = 300; i < out.size(); ++i)
        EXPECT_EQ(out[i], 0) << i;
    EXPECT_FALSE(mixer.playing(true));
    EXPECT_EQ(mixer.stop(id), -1); // already done

    // Zero repeats play once, like one.
    iaxc_sound once = soundOf(samples, 0);
    mixer.play(&once, false);
    const auto single = mixFrames(mixer, false, 2);
    EXPECT_EQ(single[99], 100);
    EXPECT_EQ(single[100], 0);
}

TEST(SoundMixer, StopsExactlyTheSoundAskedForAndKeepsRingAndSpeakerApart)
{
    SoundMixer mixer;
    std::vector<short> a(160, 100);
    std::vector<short> b(160, 10);
    iaxc_sound forever = soundOf(a, -1);
    iaxc_sound other = soundOf(b, -1);
    const int first = mixer.play(&forever, true);
    const int second = mixer.play(&other, true);
    EXPECT_NE(first, second);

    // Fifty frames run well past the 160 samples, so both sounds have looped and still add up to
    // 100 + 10.
    EXPECT_EQ(mixFrames(mixer, true, 50).back(), 110);
    EXPECT_EQ(mixFrames(mixer, false, 1).back(), 0); // nothing on the speaker
    EXPECT_EQ(mixer.stop(first), 0);
    EXPECT_EQ(mixFrames(mixer, true, 1).back(), 10);
    EXPECT_EQ(mixer.stop(second), 0);
    EXPECT_EQ(mixFrames(mixer, true, 1).back(), 0);
}

TEST(SoundMixer, ClipsInsteadOfWrappingAndFreesWhatItWasGiven)
{
    SoundMixer mixer;
    std::vector<short> loud(160, 30000);
    iaxc_sound one = soundOf(loud, 1);
    iaxc_sound two = soundOf(loud, 1);
    mixer.play(&one, false);
    mixer.play(&two, false);
    // The sum, 60000, would wrap to -5536 in 16 bits.
    EXPECT_EQ(mixFrames(mixer, false, 1).front(), 32767);

    // malloced: the mixer frees the samples when done or stopped (ASan checks).
    for (int repeat : {1, -1}) {
        // With repeat 1 the 50 samples end within the frame and are freed there; with -1 it is
        // stop that must free them.
        auto *data = static_cast<short *>(std::calloc(50, sizeof(short)));
        iaxc_sound owned{};
        owned.data = data;
        owned.len = 50;
        owned.repeat = repeat;
        owned.malloced = 1;
        const int id = mixer.play(&owned, false);
        (void)mixFrames(mixer, false, 1);
        mixer.stop(id);
    }
    EXPECT_EQ(mixer.play(nullptr, false), -1);
    iaxc_sound empty{};
    EXPECT_EQ(mixer.play(&empty, false), -1);
}
