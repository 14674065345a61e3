#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "echo_reference.h"

using namespace iax::media;

namespace {
// Samples numbered 1, 2, 3... so a skip or a repeat shows.
struct NumberedSpeaker {
    void take(iax::audio::SampleRing &ring, std::size_t samples)
    {
        std::vector<std::int16_t> chunk(samples);
        std::iota(chunk.begin(), chunk.end(), static_cast<std::int16_t>(next));
        next += static_cast<int>(samples);
        ring.push(chunk);
    }
    int next = 1;
};
} // namespace

TEST(EchoReference, DropsWhatIsStaleThenReadsWithoutSkippingThroughBursts)
{
    iax::audio::SampleRing played;
    NumberedSpeaker speaker;
    EchoReference reference;
    speaker.take(played, 2000); // queued before the first capture
    ConstFrame first = reference.next(played, kFrameSamples);
    EXPECT_EQ(first[0], 2000 - 160 + 1);

    // Bursts of 800 samples every fifth capture: the reference stays continuous.
    int expected = first[159] + 1;
    for (int capture = 0; capture < 40; ++capture) {
        if (capture % 5 == 0)
            speaker.take(played, 800);
        ConstFrame frame = reference.next(played, kFrameSamples);
        for (const auto sample : frame)
            ASSERT_EQ(sample, expected++) << capture;
    }
}

TEST(EchoReference, ADryQueueGivesSilenceAndAHugeOneStartsAfresh)
{
    iax::audio::SampleRing played;
    NumberedSpeaker speaker;
    EchoReference reference;
    (void)reference.next(played, kFrameSamples);
    speaker.take(played, 100);
    ConstFrame partial = reference.next(played, kFrameSamples);
    EXPECT_EQ(partial[99], 100);
    EXPECT_EQ(partial[100], 0);

    speaker.take(played, 7000); // the clocks drifted: most of it is stale
    ConstFrame fresh = reference.next(played, kFrameSamples);
    EXPECT_EQ(fresh[0], 7100 - 160 + 1);
}
