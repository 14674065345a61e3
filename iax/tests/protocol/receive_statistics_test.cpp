#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "protocol/receive_statistics.h"

using iax::protocol::ReceiveStatistics;
using iax::protocol::TimeMs;

namespace {

// A frame as the network hands it over: the sender's timestamp and when it
// arrived; a timestamp of -1 stands for a comfort-noise frame (a pause).
struct Arrival {
    std::int64_t timestamp;
    TimeMs at;
};

constexpr std::int64_t Pause = -1;

ReceiveStatistics run(const std::vector<Arrival> &arrivals)
{
    ReceiveStatistics stats;
    for (const Arrival &a : arrivals) {
        if (a.timestamp == Pause)
            stats.pause();
        else
            stats.voice(static_cast<std::uint32_t>(a.timestamp), a.at);
    }
    return stats;
}

// 20 ms frames from `first`, each arriving `transit` ms after it was stamped, without the ones listed.
std::vector<Arrival> steady(int count, std::uint32_t first = 0, std::vector<int> missing = {}, TimeMs transit = 30)
{
    std::vector<Arrival> out;
    for (int i = 0; i < count; ++i)
        if (std::find(missing.begin(), missing.end(), i) == missing.end())
            out.push_back({first + i * 20, first + i * 20 + transit});
    return out;
}

std::vector<Arrival> join(std::vector<Arrival> a, const std::vector<Arrival> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(ReceiveStatistics, CountsGapsReorderingAndLateFrames)
{
    struct Case {
        const char *what;
        std::vector<Arrival> arrivals;
        std::uint32_t received, expected, lost, outOfOrder;
    };
    const std::vector<Case> cases = {
        {"in order", steady(50), 50, 50, 0, 0},
        {"single and burst gaps", steady(50, 0, {3, 10, 11, 12}), 46, 50, 4, 0},
        {"a gap in the very first steps", steady(10, 0, {1}), 9, 10, 1, 0},
        {"two frames swapped", {{0, 30}, {20, 50}, {60, 75}, {40, 80}, {80, 110}}, 5, 5, 0, 1},
        // A frame that comes after its gap was counted closes it again: it was late, not lost.
        {"late after a gap", join(steady(5, 0, {2}), {{40, 200}}), 5, 5, 0, 1},
        {"duplicate counts as out of order", {{0, 30}, {20, 50}, {20, 51}, {40, 70}}, 4, 4, 0, 1},
        // Comfort noise, then voice a second later: a pause, not 49 lost frames.
        {"pause after comfort noise", join(join(steady(5), {{Pause, 100}}), steady(5, 1080)), 10, 10, 0, 0},
        {"pause longer than a gap can be", join(steady(5), steady(5, 80 + 5000)), 10, 10, 0, 0},
        {"loss inside the next spurt still counts", join(join(steady(5), {{Pause, 100}}), steady(5, 1080, {2})), 9,
         10, 1, 0},
        {"timestamps across the 32-bit wrap", steady(10, 0xFFFFFF9C, {6}), 9, 10, 1, 0},
    };
    for (const Case &c : cases) {
        const ReceiveStatistics stats = run(c.arrivals);
        EXPECT_EQ(stats.received(), c.received) << c.what;
        EXPECT_EQ(stats.expected(), c.expected) << c.what;
        EXPECT_EQ(stats.lost(), c.lost) << c.what;
        EXPECT_EQ(stats.outOfOrder(), c.outOfOrder) << c.what;
    }
}

TEST(ReceiveStatistics, JitterFollowsRfc3550)
{
    EXPECT_DOUBLE_EQ(run(steady(100)).jitterMs(), 0) << "a constant transit time has no jitter";

    // Transit times alternating 20 and 30 ms: every difference is 10 ms, and
    // the estimator's running average climbs towards it.
    std::vector<Arrival> alternating;
    for (int i = 0; i < 300; ++i)
        alternating.push_back({i * 20, i * 20 + (i % 2 == 0 ? 20 : 30)});
    EXPECT_NEAR(run(alternating).jitterMs(), 10, 0.01);

    // The first steps, worked by hand: J += (|D| - J) / 16.
    const ReceiveStatistics three = run({{0, 100}, {20, 136}, {40, 140}});
    EXPECT_NEAR(three.jitterMs(), 1.0 + (16.0 - 1.0) / 16, 1e-9);
}
