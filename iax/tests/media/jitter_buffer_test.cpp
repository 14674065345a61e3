#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "iaxc.h"
#include "jitter_buffer.h"

using iax::media::JitterBuffer;

namespace {

// Each packet carries its sequence number; the network hands over packets in
// the order and at the ticks the scenario says.
struct Arrival {
    int tick;
    int sequence;
};

std::vector<int> playOut(const std::vector<Arrival> &arrivals, int ticks, std::uint32_t firstTimestamp,
                         iax::PlayoutFigures *figures = nullptr)
{
    JitterBuffer jitter;
    std::vector<int> played;
    std::size_t next = 0;
    for (int tick = 0; tick < ticks; ++tick) {
        for (; next < arrivals.size() && arrivals[next].tick == tick; ++next) {
            const int seq = arrivals[next].sequence;
            const std::array<std::uint8_t, 4> payload = {static_cast<std::uint8_t>(seq >> 8),
                                                         static_cast<std::uint8_t>(seq), 0, 0};
            jitter.put(firstTimestamp + static_cast<std::uint32_t>(seq) * 20, 20, IAXC_FORMAT_ULAW, payload);
        }
        JitterBuffer::Packet packet;
        if (jitter.pop(packet)) {
            EXPECT_EQ(packet.format, std::uint32_t{IAXC_FORMAT_ULAW});
            played.push_back(packet.payload[0] << 8 | packet.payload[1]);
        } else {
            played.push_back(-1);
        }
    }
    if (figures != nullptr)
        *figures = jitter.figures();
    return played;
}

std::vector<Arrival> inOrder(int count)
{
    std::vector<Arrival> arrivals;
    for (int i = 0; i < count; ++i)
        arrivals.push_back({i, i});
    return arrivals;
}

// The sequences played after start-up, without the misses before the first.
std::vector<int> afterStart(std::vector<int> played)
{
    while (!played.empty() && played.front() < 0)
        played.erase(played.begin());
    return played;
}

void expectStrictlyRising(const std::vector<int> &played)
{
    int last = -1;
    for (const int seq : played) {
        if (seq < 0)
            continue;
        EXPECT_GT(seq, last);
        last = seq;
    }
}

} // namespace

TEST(JitterBuffer, PlaysAStreamAcrossTheSixteenBitTimestampWrapWithoutAGap)
{
    // Starts 2 s before 65536 ms, where mini frames wrap, and runs 4 s past it.
    const auto played = afterStart(playOut(inOrder(300), 300, 65536 - 2000));
    ASSERT_GT(played.size(), 280u);
    for (std::size_t i = 1; i + 1 < played.size(); ++i)
        EXPECT_EQ(played[i], played[i - 1] + 1) << "at " << i;
}

TEST(JitterBuffer, ReportsALostPacketAsMissingAndGoesOn)
{
    auto arrivals = inOrder(100);
    arrivals.erase(arrivals.begin() + 50);
    const auto played = afterStart(playOut(arrivals, 100, 0));
    const auto gap = std::find(played.begin(), played.end(), 49);
    ASSERT_NE(gap, played.end());
    ASSERT_LT(gap + 2, played.end());
    EXPECT_EQ(*(gap + 1), -1);
    EXPECT_EQ(*(gap + 2), 51);
}

TEST(JitterBuffer, PlaysDuplicatesOnce)
{
    std::vector<Arrival> arrivals;
    for (int i = 0; i < 100; ++i) {
        arrivals.push_back({i, i});
        arrivals.push_back({i, i});
    }
    const auto played = playOut(arrivals, 100, 1000);
    expectStrictlyRising(played);
    EXPECT_GT(std::count_if(played.begin(), played.end(), [](int s) { return s >= 0; }), 90);
}

TEST(JitterBuffer, ReordersAndAdaptsToLatePackets)
{
    // Every odd packet overtakes its even predecessor, which comes a tick late.
    std::vector<Arrival> arrivals;
    for (int i = 0; i < 200; i += 2) {
        arrivals.push_back({i, i + 1});
        arrivals.push_back({i + 1, i});
    }
    iax::PlayoutFigures figures;
    const auto played = playOut(arrivals, 200, 5000, &figures);
    expectStrictlyRising(played);
    EXPECT_LE(figures.dropped, 4u) << "only while it grows";
    EXPECT_NEAR(figures.delayMs, 20, 10) << "a frame waits for the one that overtook it";
    // Once the buffer has grown by a frame, nothing is missing any more.
    const std::vector<int> tail(played.begin() + 100, played.end() - 2);
    EXPECT_EQ(std::count(tail.begin(), tail.end(), -1), 0);
}

TEST(JitterBuffer, DropsAPacketThatComesAfterItsTurn)
{
    auto arrivals = inOrder(100);
    arrivals[40].tick = 70; // 600 ms late
    std::sort(arrivals.begin(), arrivals.end(), [](const Arrival &a, const Arrival &b) { return a.tick < b.tick; });
    iax::PlayoutFigures figures;
    const auto played = playOut(arrivals, 100, 0, &figures);
    expectStrictlyRising(played);
    EXPECT_EQ(figures.dropped, 1u);
    EXPECT_LE(figures.delayMs, 20u) << "an orderly stream waits hardly at all";
}

TEST(JitterBuffer, KeepsPlayingAfterMorePacketsCameFarTooLateThanItHasRoomFor)
{
    // A minute of a poor network: every tenth packet arrives 600 ms late,
    // long after its turn, 300 of them in all.
    auto arrivals = inOrder(3000);
    for (std::size_t i = 5; i < arrivals.size(); i += 10)
        arrivals[i].tick += 30;
    std::stable_sort(arrivals.begin(), arrivals.end(),
                     [](const Arrival &a, const Arrival &b) { return a.tick < b.tick; });
    iax::PlayoutFigures figures;
    const auto played = playOut(arrivals, 3000, 0, &figures);
    expectStrictlyRising(played);
    // Every frame never played was counted, but those still queued or on
    // their way when the minute ends.
    const auto unplayed = 3000 - std::count_if(played.begin(), played.end(), [](int s) { return s >= 0; });
    EXPECT_GE(figures.dropped, 300u);
    EXPECT_NEAR(figures.dropped, unplayed, 15);
    const std::vector<int> lastSecond(played.end() - 50, played.end());
    EXPECT_GE(std::count_if(lastSecond.begin(), lastSecond.end(), [](int s) { return s >= 0; }), 40);
}

TEST(JitterBuffer, RejectsPayloadsItCannotHold)
{
    JitterBuffer jitter;
    const std::vector<std::uint8_t> huge(iax::media::kMaxPayloadBytes + 1, 0);
    EXPECT_FALSE(jitter.put(0, 20, IAXC_FORMAT_ULAW, huge));
    EXPECT_FALSE(jitter.put(0, 20, IAXC_FORMAT_ULAW, {}));
    // A flood far beyond the pool is refused, never overruns.
    const std::array<std::uint8_t, 1> one = {1};
    int accepted = 0;
    for (std::uint32_t i = 0; i < 1000; ++i)
        accepted += jitter.put(i * 20, 20, IAXC_FORMAT_ULAW, one) ? 1 : 0;
    EXPECT_GT(accepted, 0);
    JitterBuffer::Packet packet;
    for (int i = 0; i < 1100; ++i)
        (void)jitter.pop(packet);
}
