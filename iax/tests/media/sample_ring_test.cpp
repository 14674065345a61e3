#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "spsc_ring.h"

// A new sound replaces what the speaker still had queued: the consumer skips
// it at its next pop, and the ring's room comes back.
TEST(SampleRing, WhatIsDroppedIsSkippedAndWhatFollowsIsTakenAtOnce)
{
    iax::audio::SpscRing<16> ring;
    const std::vector<std::int16_t> stale(12, 1);
    const std::vector<std::int16_t> fresh{7, 8, 9};
    ASSERT_EQ(ring.push(stale), 12U);
    ring.dropQueued();
    EXPECT_EQ(ring.size(), 0U);
    EXPECT_EQ(ring.push(fresh), 3U);
    EXPECT_EQ(ring.size(), 3U);

    std::array<std::int16_t, 8> out{};
    ASSERT_EQ(ring.pop(out), 3U);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(out[2], 9);
    EXPECT_EQ(ring.push(std::vector<std::int16_t>(16, 2)), 16U) << "the skipped samples' room is free again";
    ring.dropQueued();
    EXPECT_EQ(ring.pop(out), 0U);
}
