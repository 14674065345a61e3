/*
 * Drives a client and a server endpoint through whole calls over a simulated network and checks
 * the events, counters and datagrams that result. An action such as placeCall() or hangup() takes
 * effect on the other side once net.pump() or net.advance() has carried the datagrams across;
 * clientOf<T>() and serverOf<T>() then give the events recorded so far, oldest first. Most tests
 * start from establish(), which leaves call 0 on the client connected to call 100 on the server.
 * Tests of hostile or odd input go past the network instead, handing bytes to receive() and
 * reading the answer with takeDatagrams().
 */
#include <gtest/gtest.h>

#include <cmath>

#include "simulated_network.h"

using namespace iax;
using namespace iax::protocol;
using namespace iax::protocol::testing;

namespace {

// Formats are single bits, so a list of them can be joined into one capability mask; these two are
// the values the endpoints are given in SetUp().
constexpr std::uint32_t Ulaw = 4;
constexpr std::uint32_t Gsm = 2;

// Call numbers are local to each endpoint: the client uses 0 for its one line while the server
// counts up from 100, so a test that mixed the two up would fail at once.
struct CallFixture : ::testing::Test {
    SimulatedNetwork net{{}, serverOptions()};
    int nextServerCall = 100;
    // Both client callbacks in SetUp() read this flag through the captured this, so a test can
    // make the line look taken at any moment by clearing it.
    bool clientSlotFree = true;

    void SetUp() override
    {
        net.client.setFormats({Ulaw});
        net.server.setFormats({Ulaw, Gsm});
        // The first incoming call becomes 100 and the next 101. establish() relies on this when it
        // answers call 100, so a test must not let another call reach the server before it.
        net.server.setIncomingCallAllocator([this] { return nextServerCall++; });
        // A negative number tells the endpoint that there is no slot for the call.
        net.client.setIncomingCallAllocator([this] { return clientSlotFree ? 0 : -1; });
        net.client.setIncomingCallAvailable([this] { return clientSlotFree; });
    }

    CallParams params(const std::string &password = "bobpw")
    {
        CallParams p;
        p.calledNumber = "600";
        p.username = "bob";
        p.password = password;
        p.callerName = "Bob";
        p.callerNumber = "201";
        return p;
    }

    // Returns the history and not just the current state, so a test can check both the order of
    // changes and, with back(), where the call ended up.
    std::vector<int> clientStates() const
    {
        std::vector<int> out;
        for (const auto &s : net.clientOf<CallState>())
            out.push_back(s.state);
        return out;
    }

    // Client calls the server; the server answers.
    void establish()
    {
        net.client.placeCall(0, net.serverAddress, params(), net.now);
        net.pump();
        ASSERT_EQ(net.serverOf<CallState>().size(), 1u);
        net.server.answer(100, net.now);
        net.pump();
    }
};

} // namespace

TEST_F(CallFixture, OutgoingCallThroughTokenAndMd5ToAnswerAndHangup)
{
    establish();
    const auto incoming = net.serverOf<CallState>().front();
    EXPECT_EQ(incoming.local, "600");
    EXPECT_EQ(incoming.remote, "201");
    EXPECT_EQ(incoming.remoteName, "Bob");
    EXPECT_EQ(incoming.username, "bob");
    EXPECT_EQ(incoming.format, Ulaw);
    using namespace callstate;
    // The whole history is compared, so an extra or repeated event fails too. The second entry has
    // the same flags as the first, and Ringing is gone again once Complete is set.
    EXPECT_EQ(clientStates(), (std::vector<int>{Active | Outgoing, Active | Outgoing, Active | Outgoing | Ringing,
                                                Active | Outgoing | Complete}));
    ASSERT_EQ(net.clientOf<MediaOpened>().size(), 1u);
    EXPECT_EQ(net.clientOf<MediaOpened>().front().format, Ulaw);

    net.client.hangup(0, net.now);
    net.pump();
    EXPECT_EQ(clientStates().back(), Free);
    EXPECT_EQ(net.serverOf<CallState>().back().state, Free);
    EXPECT_EQ(net.serverOf<CallEnded>().back().causeCode, 16);
    // Lets time pass after the hangup so that a frame still waiting for its acknowledgement would
    // be sent again; the client must have nothing left in its queue.
    net.advance(1000);
    EXPECT_TRUE(net.client.takeDatagrams().empty());
}

// Authentication comes before the server announces a call. With a wrong password the client gets a
// single rejected CallEnded and a Free state, while the server's user gets no CallState at all.
TEST_F(CallFixture, WrongPasswordIsRejectedWithNoAuthority)
{
    net.client.placeCall(0, net.serverAddress, params("wrong"), net.now);
    net.pump();
    const auto ended = net.clientOf<CallEnded>();
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_TRUE(ended.front().rejected);
    EXPECT_EQ(ended.front().causeCode, 50);
    EXPECT_EQ(clientStates().back(), callstate::Free);
    EXPECT_TRUE(net.serverOf<CallState>().empty());
}

TEST_F(CallFixture, IncomingCallRingsAndIsRefusedAsBusyWithoutAFreeSlot)
{
    ASSERT_TRUE(net.server.registeredAddress("bob") == std::nullopt);
    // The caller here is the server, from which the client holds no registration, so the client
    // must be told to take calls from Anyone before the request arrives.
    net.client.setAcceptFrom(AcceptFrom::Anyone);
    CallParams p;
    p.calledNumber = "s";
    p.callerNumber = "700";
    p.callerName = "Alice";
    // The number 1 is the server's own choice for an outgoing call; the client knows the same call
    // as 0, from its allocator.
    net.server.placeCall(1, net.clientAddress, p, net.now);
    net.pump();
    using namespace callstate;
    ASSERT_EQ(clientStates(), std::vector<int>{Active | Ringing});
    EXPECT_EQ(net.clientOf<CallState>().front().remote, "700");
    EXPECT_EQ(net.clientOf<CallState>().front().remoteName, "Alice");
    net.client.answer(0, net.now);
    net.pump();
    EXPECT_EQ(clientStates().back(), Active | Complete);
    EXPECT_EQ(net.serverOf<CallState>().back().state, Active | Outgoing | Complete);

    // Call 0 is still up, and the flag now makes the client report that too. The second call must
    // be turned down without disturbing the first.
    clientSlotFree = false;
    net.server.placeCall(2, net.clientAddress, p, net.now);
    net.pump();
    ASSERT_FALSE(net.serverOf<CallEnded>().empty());
    EXPECT_EQ(net.serverOf<CallEnded>().back().causeCode, 17);
    EXPECT_TRUE(net.serverOf<CallEnded>().back().rejected);
    // The callId is checked along with the state because the server now holds two calls, and Busy
    // must be reported for the new one, 2, and not for 1.
    EXPECT_EQ(net.serverOf<CallState>().back().callId, 2);
    EXPECT_EQ(net.serverOf<CallState>().back().state, Busy);
}

// Mini frames carry just the low 16 bits of the timestamp, so the receiver must restore the upper
// bits. At 20 ms a frame the wrap comes near frame 3277 (65536 / 20 = 3276.8), and 3600 frames
// reach about 72000, well past it.
TEST_F(CallFixture, VoiceTimestampsSurviveThe16BitWrap)
{
    establish();
    std::vector<std::uint8_t> silence(160, 0xFF);
    int fullVoiceFrames = 0;
    // The loss callback serves as a tap here: it counts full voice frames and returns false so
    // that nothing is dropped.
    net.lose = [&](const Datagram &d, bool) {
        const auto parsed = wire::parseDatagram(d.bytes);
        if (const auto *f = std::get_if<wire::FullFrame>(&parsed))
            fullVoiceFrames += f->type == wire::FrameType::Voice;
        return false;
    };
    for (int i = 0; i < 3600; ++i) { // 72 s of 20 ms frames
        net.now += 20;
        net.server.sendVoice(100, Ulaw, 20, silence, net.now);
        net.client.tick(net.now);
        net.server.tick(net.now);
        // Pumping inside the loop delivers each frame at its own time. The clock is moved first,
        // so that the sender stamps the frame with the new time.
        net.pump();
    }
    const auto voice = net.clientOf<Voice>();
    ASSERT_EQ(voice.size(), 3600u);
    // A step of exactly 20 between neighbours shows that no frame jumped back or ahead by 65536 at
    // the wrap.
    for (std::size_t i = 1; i < voice.size(); ++i)
        ASSERT_EQ(voice[i].timestamp, voice[i - 1].timestamp + 20) << i;
    EXPECT_GT(voice.back().timestamp, 65536u);
    EXPECT_EQ(fullVoiceFrames, 2); // the first frame and the one where the upper bits change
}

TEST_F(CallFixture, CallSetupAndTeardownRecoverFromLoss)
{
    int n = 0;
    // Drops datagrams 4, 8, 12 and so on, counted over both directions and including repeats, so
    // the loss pattern is the same on each run.
    net.lose = [&](const Datagram &, bool) { return ++n % 4 == 0; };
    net.client.placeCall(0, net.serverAddress, params(), net.now);
    // Lost frames are sent again only as time passes, so pump() alone would not get the call
    // through; the long advance leaves room for several attempts.
    net.advance(15000, 50);
    ASSERT_EQ(net.serverOf<CallState>().size(), 1u);
    net.server.answer(100, net.now);
    net.advance(15000, 50);
    EXPECT_EQ(clientStates().back(), callstate::Active | callstate::Outgoing | callstate::Complete);
    net.client.hangup(0, net.now);
    net.advance(15000, 50);
    std::vector<int> serverStates;
    for (const auto &s : net.serverOf<CallState>())
        serverStates.push_back(s.state);
    using namespace callstate;
    // Retransmitted frames can arrive twice, but a duplicate must not be reported twice. The
    // server therefore sees exactly one ring, one answer and one end in spite of the loss.
    EXPECT_EQ(serverStates, (std::vector<int>{Active | Ringing, Active | Complete, Free}));
}

TEST_F(CallFixture, MidCallCommandsDtmfTextQuelchAndTransfer)
{
    establish();
    net.client.sendDtmf(0, '5', net.now);
    net.client.sendText(0, "hello", net.now);
    net.client.transfer(0, "700", net.now);
    net.pump();
    ASSERT_EQ(net.serverOf<Dtmf>().size(), 1u);
    EXPECT_EQ(net.serverOf<Dtmf>().front().digit, '5');
    ASSERT_EQ(net.serverOf<Text>().size(), 1u);
    EXPECT_EQ(net.serverOf<Text>().front().text, "hello");
    ASSERT_EQ(net.serverOf<TransferRequested>().size(), 1u);
    EXPECT_EQ(net.serverOf<TransferRequested>().front().number, "700");
    // Tests the one bit, since the other flags of the running call stay set beside it.
    EXPECT_TRUE(clientStates().back() & callstate::Transfer);

    EXPECT_TRUE(net.server.canSendMedia(100));
    // A quelch works on the other side: the client asks for silence and it is the server that may
    // no longer send media, until unquelch() lifts it.
    net.client.quelch(0, true, net.now);
    net.pump();
    EXPECT_FALSE(net.server.canSendMedia(100));
    net.client.unquelch(0, net.now);
    net.pump();
    EXPECT_TRUE(net.server.canSendMedia(100));
    const auto quelches = net.serverOf<Quelch>();
    ASSERT_EQ(quelches.size(), 2u);
    EXPECT_TRUE(quelches[0].quelched && quelches[0].callId == 100);
    EXPECT_FALSE(quelches[1].quelched);
}

TEST_F(CallFixture, SpoofedAndGarbageDatagramsAreDroppedAndCounted)
{
    establish();
    // Replay the server's next frame from another address: the call must ignore it.
    net.server.hangup(100, net.now);
    // Takes the hangup frame out of the queue instead of pumping it, so that the test decides from
    // which address it arrives first.
    auto frames = net.server.takeDatagrams();
    ASSERT_EQ(frames.size(), 1u);
    const auto stranger = *NetAddress::fromNumeric("127.0.0.2", 4569);
    // The bytes are valid and name a live call; the address alone is wrong. The frame must be
    // refused before it changes the call's sequence state, or the genuine copy below would look
    // like a duplicate.
    net.client.receive(stranger, frames[0].bytes, net.now);
    EXPECT_EQ(net.client.stats().spoofed, 1u);
    EXPECT_TRUE(net.client.hasCall(0));
    // The top bit of the first byte marks a full frame, whose header takes 12 bytes, so three
    // bytes cannot be parsed.
    const std::vector<std::uint8_t> garbage{0x80, 0x01, 0x00};
    net.client.receive(net.serverAddress, garbage, net.now);
    EXPECT_EQ(net.client.stats().malformed, 1u);
    // The genuine frame still ends the call.
    net.client.receive(net.serverAddress, frames[0].bytes, net.now);
    EXPECT_FALSE(net.client.hasCall(0));
}

TEST_F(CallFixture, PingIsAnsweredAndUnknownDialogsGetInval)
{
    establish();
    const auto stranger = *NetAddress::fromNumeric("127.0.0.1", 5000);
    // Destination call 0 means that the sender has no dialog yet. The client answers such a probe
    // without creating a call, echoing timestamp 123 and addressing the sender's call 77.
    const auto poke = wire::encodeFullFrame({77, 0, false, 123, 0, 0, wire::FrameType::Iax, 30}, {});
    net.client.receive(stranger, poke, net.now);
    // This frame claims an existing dialog, 999, which the client does not have, so the sender is
    // told that the call is invalid.
    const auto stray = wire::encodeFullFrame({77, 999, false, 5, 0, 0, wire::FrameType::Iax, 2}, {});
    net.client.receive(stranger, stray, net.now);
    const auto out = net.client.takeDatagrams();
    ASSERT_EQ(out.size(), 2u);
    const auto pong = std::get<wire::FullFrame>(wire::parseDatagram(out[0].bytes));
    EXPECT_TRUE(pong.isCommand(wire::Command::Pong));
    EXPECT_EQ(pong.timestamp, 123u);
    EXPECT_EQ(pong.destCall, 77);
    const auto inval = std::get<wire::FullFrame>(wire::parseDatagram(out[1].bytes));
    EXPECT_TRUE(inval.isCommand(wire::Command::Inval));
}

// Plays the server by hand from the middle of a real call. The header of the client's last full
// frame supplies the call numbers and sequence numbers that the forged frames need to be accepted.
TEST_F(CallFixture, AnswersLagAndTransferRequestsResendsOnVnakAndDiesOnInval)
{
    std::optional<wire::FullFrameHeader> last;
    net.lose = [&](const Datagram &d, bool fromClient) {
        const auto parsed = wire::parseDatagram(d.bytes);
        if (const auto *f = std::get_if<wire::FullFrame>(&parsed); f && fromClient)
            last = *f;
        return false;
    };
    establish();
    ASSERT_TRUE(last);
    net.lose = nullptr;
    const std::uint16_t ours = last->sourceCall;
    const std::uint16_t theirs = last->destCall;
    // The client's iseqno is the number it expects next from the server, so the first hand-made
    // frame has to carry exactly this one.
    std::uint8_t seq = last->iseqno;
    // Sends one command as the server and returns the client's replies. It acknowledges just what
    // the client had sent before this point, so the replies stay unacknowledged and can be asked
    // for again by VNAK.
    auto deliver = [&](wire::Command command, std::uint8_t oseqno) {
        const auto bytes = wire::encodeFullFrame({theirs, ours, false, 777, oseqno, last->oseqno,
                                                  wire::FrameType::Iax, static_cast<std::int64_t>(command)},
                                                 {});
        net.client.receive(net.serverAddress, bytes, net.now);
        std::vector<wire::FullFrame> replies;
        // The datagrams must outlive the lambda because the returned frames are parsed from their
        // bytes. The next call replaces them, so earlier replies must not be used after it.
        static std::vector<Datagram> keep;
        keep = net.client.takeDatagrams();
        for (const auto &d : keep)
            replies.push_back(std::get<wire::FullFrame>(wire::parseDatagram(d.bytes)));
        return replies;
    };

    auto replies = deliver(wire::Command::LagRq, seq++);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_TRUE(replies[0].isCommand(wire::Command::LagRp));
    EXPECT_EQ(replies[0].timestamp, 777u);

    replies = deliver(wire::Command::TxReq, seq++);
    ASSERT_FALSE(replies.empty());
    EXPECT_TRUE(replies[0].isCommand(wire::Command::TxRej));

    // The client expects seq but gets seq + 3. It asks for the missing frames with a VNAK naming
    // seq and counts the frame as out of window; seq is not advanced, since nothing was accepted.
    replies = deliver(wire::Command::Ping, static_cast<std::uint8_t>(seq + 3)); // a gap
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_TRUE(replies[0].isCommand(wire::Command::Vnak));
    EXPECT_EQ(replies[0].iseqno, seq);
    EXPECT_EQ(net.client.stats().outOfWindow, 1u);

    replies = deliver(wire::Command::Vnak, 0); // the peer missed our replies: both come again
    // The two replies come back in their first order, marked as retransmissions. The VNAK the
    // client sent itself is not among them.
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_TRUE(replies[0].retransmission);
    EXPECT_TRUE(replies[0].isCommand(wire::Command::LagRp));
    EXPECT_TRUE(replies[1].isCommand(wire::Command::TxRej));

    EXPECT_TRUE(net.client.hasCall(0));
    deliver(wire::Command::Inval, 0);
    EXPECT_FALSE(net.client.hasCall(0));
    net.pump();
    EXPECT_EQ(clientStates().back(), callstate::Free);
}

TEST_F(CallFixture, EachSideLearnsHowItIsHeardFromThePongs)
{
    net.client.setStatisticsInterval(1000, net.now);
    establish();
    // Mini voice frames lost on the way: every 10th towards the phone, every
    // 25th towards the server, none near the end (a trailing loss is not yet a gap).
    int toClient = 0;
    int toServer = 0;
    int lostToClient = 0;
    int lostToServer = 0;
    bool losing = true;
    // Only mini frames are counted and lost; full frames, and with them the PINGs and PONGs, get
    // through, so the reports themselves are not disturbed.
    net.lose = [&](const Datagram &d, bool fromClient) {
        if (!losing || !std::holds_alternative<wire::MiniFrame>(wire::parseDatagram(d.bytes)))
            return false;
        if (fromClient ? ++toServer % 25 == 0 : ++toClient % 10 == 0) {
            ++(fromClient ? lostToServer : lostToClient);
            return true;
        }
        return false;
    };
    std::vector<std::uint8_t> voice(160, 0xFF);
    constexpr int Frames = 300;
    for (int i = 0; i < Frames; ++i) {
        // In each direction frame 0 is full and frames 1 to 289 are mini frames exposed to loss.
        // That drops 28 towards the client (289 / 10) and 11 towards the server (289 / 25); the
        // last 10 frames arrive.
        losing = i < Frames - 10;
        net.now += 20;
        net.client.sendVoice(0, Ulaw, 20, voice, net.now);
        net.server.sendVoice(100, Ulaw, 20, voice, net.now);
        net.client.tick(net.now);
        net.server.tick(net.now);
        net.pump();
    }
    // The next PING brings the server's report on all of it.
    net.advance(5000, 100);

    const auto reports = net.clientOf<CallStatistics>();
    // 300 frames of 20 ms and the 5000 ms afterwards make 11 seconds, with a report every 1000 ms.
    ASSERT_GE(reports.size(), 10u);
    const CallStatistics &last = reports.back();
    EXPECT_FALSE(last.final);
    EXPECT_EQ(last.format, Ulaw);
    EXPECT_EQ(last.local.received, static_cast<std::uint32_t>(Frames - lostToClient));
    EXPECT_EQ(last.local.lost, static_cast<std::uint32_t>(lostToClient));
    // With 28 of 300 lost this is 9.33, rounded to 9.
    EXPECT_EQ(last.local.lossPercent, static_cast<std::uint32_t>(std::lround(100.0 * lostToClient / Frames)));
    EXPECT_EQ(last.local.outOfOrder, 0u);
    ASSERT_TRUE(last.rttMs) << "our PINGs were answered";
    EXPECT_EQ(*last.rttMs, 0) << "the simulated network takes no time";
    ASSERT_TRUE(last.remote) << "the server's PONGs carry its receiver report";
    EXPECT_EQ(last.remote->received, static_cast<std::uint32_t>(Frames - lostToServer));
    EXPECT_EQ(last.remote->lost, static_cast<std::uint32_t>(lostToServer));
    // What the client was told by PONG must equal what the server measures itself, field by field.
    EXPECT_EQ(*last.remote, *net.server.receiverReport(100));
    // The loss of each second shows in its own report, and the quiet seconds after have none.
    EXPECT_NEAR(reports[2].recentLossPercent, 10, 2);
    EXPECT_EQ(last.recentLossPercent, 0);

    net.client.hangup(0, net.now);
    net.pump();
    const auto ended = net.clientOf<CallStatistics>();
    // Hanging up adds exactly one report, the final one, with the same local totals as the last
    // periodic report.
    ASSERT_EQ(ended.size(), reports.size() + 1);
    EXPECT_TRUE(ended.back().final);
    EXPECT_EQ(ended.back().local, last.local);
    // In the final report this field covers the whole call and is not rounded: about 9.33, where
    // the last periodic report said 0.
    EXPECT_NEAR(ended.back().recentLossPercent, 100.0 * lostToClient / Frames, 0.01) << "the whole call's";
}
