/*
 * Exercises the sequencing, acknowledgement and retransmission of one dialog without an endpoint
 * around it. The peer is played by frames that are encoded and parsed again, so the dialog reads
 * what the wire format yields. Time is passed in as an argument, which lets each test step the
 * clock itself.
 */
#include <gtest/gtest.h>

#include "protocol/reliable_dialog.h"

using namespace iax;
using namespace iax::protocol;
using wire::Command;
using wire::FrameType;

namespace {

wire::FullFrame frameFrom(const std::vector<std::uint8_t> &bytes)
{
    return std::get<wire::FullFrame>(wire::parseDatagram(bytes));
}

// The static buffer keeps the encoded bytes in place after the return, for anything in the parsed
// frame that views them. Each call replaces its contents, so finish with one frame before building
// the next.
wire::FullFrame peerFrame(std::uint8_t oseqno, std::uint8_t iseqno, Command command = Command::Ping)
{
    static std::vector<std::uint8_t> storage;
    storage = wire::encodeFullFrame({900, 10, false, 50, oseqno, iseqno, FrameType::Iax,
                                     static_cast<std::int64_t>(command)},
                                    {});
    return frameFrom(storage);
}

} // namespace

TEST(ReliableDialog, RetransmitsWithBackOffThenGivesUp)
{
    ReliableDialog link(10, *NetAddress::fromNumeric("127.0.0.1", 4569), 0, 1000);
    (void)link.sendReliable(FrameType::Iax, 1, {}, 0);
    std::vector<std::vector<std::uint8_t>> out;
    std::vector<TimeMs> sentAt;
    for (TimeMs t = 0; t <= 40000 && !link.failed(); t += 10) {
        link.collectRetransmissions(t, out);
        // New frames are appended to out, so its growth since the last step tells how many were
        // sent at time t. The first transmission at 0 is not among them.
        while (sentAt.size() < out.size())
            sentAt.push_back(t);
    }
    EXPECT_EQ(sentAt, (std::vector<TimeMs>{2000, 12000, 22000}));
    EXPECT_TRUE(link.failed());
    ASSERT_EQ(out.size(), 3u);
    EXPECT_TRUE(frameFrom(out[0]).retransmission);
}

TEST(ReliableDialog, ClassifiesSequenceNumbersAcrossTheWrap)
{
    ReliableDialog link(10, *NetAddress::fromNumeric("127.0.0.1", 4569), 0, 1000);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(link.receive(peerFrame(static_cast<std::uint8_t>(i), 0), 0), ReliableDialog::Receipt::Accepted);
    EXPECT_EQ(link.iseqno(), 300 % 256);
    // After 300 frames the expected number is 44. Number 299 wraps to 43, just behind it, and 301
    // wraps to 45, one too far.
    EXPECT_EQ(link.receive(peerFrame(static_cast<std::uint8_t>(299), 0), 0), ReliableDialog::Receipt::Duplicate);
    EXPECT_EQ(link.receive(peerFrame(static_cast<std::uint8_t>(301), 0), 0), ReliableDialog::Receipt::Ahead);
    // Unsequenced frames never move the expected number.
    EXPECT_EQ(link.receive(peerFrame(200, 0, Command::Ack), 0), ReliableDialog::Receipt::Accepted);
    EXPECT_EQ(link.iseqno(), 300 % 256);
}

TEST(ReliableDialog, CumulativeAckStopsRetransmissionAndVnakResends)
{
    ReliableDialog link(10, *NetAddress::fromNumeric("127.0.0.1", 4569), 0, 1000);
    for (int i = 0; i < 3; ++i)
        (void)link.sendReliable(FrameType::Iax, 2, {}, 0);
    (void)link.receive(peerFrame(0, 2, Command::Ack), 40);
    std::vector<std::vector<std::uint8_t>> out;
    // The three frames are numbered 0 to 2, and an acknowledgement of 2 covers 0 and 1. Asking for
    // everything from 0 therefore resends only frame 2.
    link.collectFrom(0, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(frameFrom(out[0]).oseqno, 2);
    // An acknowledgement outside the window of outstanding frames is ignored.
    (void)link.receive(peerFrame(0, 9, Command::Ack), 50);
    EXPECT_FALSE(link.allAcknowledged());
    (void)link.receive(peerFrame(0, 3, Command::Ack), 60);
    EXPECT_TRUE(link.allAcknowledged());
    EXPECT_LT(link.rtt(), 100);
}

TEST(ReliableDialog, CommandTimestampsStrictlyIncrease)
{
    ReliableDialog link(10, *NetAddress::fromNumeric("127.0.0.1", 4569), 1000, 1000);
    const auto a = link.nextTimestamp(1005);
    const auto b = link.nextTimestamp(1005);
    const auto c = link.nextTimestamp(1100);
    EXPECT_EQ(a, 5u);
    // The same instant asked for twice gives 5, then 8, so equal times still yield rising stamps.
    // By 1100 the clock is ahead again and the plain difference of 100 is used.
    EXPECT_EQ(b, 8u);
    EXPECT_EQ(c, 100u);
}
