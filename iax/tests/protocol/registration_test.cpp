/*
 * Runs the client's registration exchange against a server endpoint on a simulated network with a
 * fake clock. Most tests start or stop a registration, let pump() or advance() carry the
 * datagrams, then compare the replies gathered from the client's events. The lose hook serves both
 * to drop traffic and to inspect it on the way. The plaintext test has no server and feeds a bare
 * client a hand-built challenge.
 */
#include <gtest/gtest.h>

#include "simulated_network.h"

using namespace iax;
using namespace iax::protocol;
using namespace iax::protocol::testing;

namespace {

// Replies pile up for the life of the network and across registration ids, so a later expectation
// has to include the earlier ones.
std::vector<int> replies(const SimulatedNetwork &net)
{
    std::vector<int> out;
    for (const auto &r : net.clientOf<RegistrationReply>())
        out.push_back(r.reply);
    return out;
}

// std::get throws when the datagram is not a full frame, so hooks that use this fit only exchanges
// made of full frames.
wire::FullFrame asFull(const Datagram &d)
{
    return std::get<wire::FullFrame>(wire::parseDatagram(d.bytes));
}

} // namespace

TEST(Registration, TokenChallengeAndAcceptanceWithOrWithoutTokens)
{
    for (const bool tokens : {true, false}) {
        SimulatedNetwork net({}, serverOptions(tokens));
        std::vector<std::int64_t> commands;
        net.lose = [&](const Datagram &d, bool fromClient) {
            const auto frame = asFull(d);
            if (fromClient)
                commands.push_back(frame.subclass);
            return false;
        };
        net.client.startRegistration(5, net.serverAddress, "bob", "bobpw", net.now);
        net.pump();
        EXPECT_EQ(replies(net), std::vector<int>{regreply::Ack});
        EXPECT_EQ(net.clientOf<RegistrationReply>().front().id, 5);
        EXPECT_EQ(net.server.registeredAddress("bob"), net.clientAddress);
        // REGREQ, [REGREQ with token], REGREQ with MD5, ACK of REGACK.
        const std::vector<std::int64_t> expected =
            tokens ? std::vector<std::int64_t>{13, 13, 13, 4} : std::vector<std::int64_t>{13, 13, 4};
        EXPECT_EQ(commands, expected);
    }
}

TEST(Registration, WrongSecretOrUnknownUserIsRejected)
{
    // The second secret would be right for bob, but the server's lookup returns nothing for eve.
    // The client sees the same reply in both cases.
    for (const auto &[user, secret] : {std::pair{"bob", "nope"}, std::pair{"eve", "bobpw"}}) {
        SimulatedNetwork net({}, serverOptions());
        net.client.startRegistration(1, net.serverAddress, user, secret, net.now);
        net.pump();
        EXPECT_EQ(replies(net), std::vector<int>{regreply::Rej}) << user;
        EXPECT_FALSE(net.server.registeredAddress(user));
    }
}

TEST(Registration, PasswordNeverTravelsInClearUnderMd5)
{
    SimulatedNetwork net({}, serverOptions());
    bool leaked = false;
    net.lose = [&](const Datagram &d, bool) {
        const std::string text(d.bytes.begin(), d.bytes.end());
        // Once set, the flag stays set, so a later datagram without the password cannot hide an
        // earlier one.
        leaked = leaked || text.find("bobpw") != std::string::npos;
        return false;
    };
    net.client.startRegistration(1, net.serverAddress, "bob", "bobpw", net.now);
    net.pump();
    // Without an accepted registration the next check would prove little: the password could be
    // absent just because the exchange stopped early.
    EXPECT_EQ(replies(net), std::vector<int>{regreply::Ack});
    EXPECT_FALSE(leaked);
}

TEST(Registration, RefreshesBeforeExpiryAndReportsOnlyChanges)
{
    EndpointOptions clientOptions;
    clientOptions.requestedRefresh = 60;
    auto server = serverOptions();
    server.grantedRefresh = 30;
    // Shared with the lookup below, so the test can change the server's secret after the options
    // have been moved into the network.
    auto secret = std::make_shared<std::string>("bobpw");
    server.secretFor = [secret](const std::string &) -> std::optional<std::string> { return *secret; };
    SimulatedNetwork net(clientOptions, server);
    int requests = 0;
    net.lose = [&](const Datagram &d, bool fromClient) {
        // A zero destination call marks a request that opens an exchange; one that answers a
        // challenge carries the server's call number and is not counted.
        if (fromClient && asFull(d).isCommand(wire::Command::RegReq) && asFull(d).destCall == 0)
            ++requests;
        return false;
    };
    net.client.startRegistration(1, net.serverAddress, "bob", "bobpw", net.now);
    net.pump();
    net.advance(24000, 100); // granted 30 s: the refresh is due after 25 s
    const int before = requests;
    net.advance(2000, 100);
    EXPECT_GT(requests, before);
    EXPECT_EQ(replies(net), std::vector<int>{regreply::Ack});
    *secret = "changed";
    // The refresh at about 25 s puts the next one at about 50 s, inside this stretch from 26 s to
    // 52 s, where it meets the changed secret.
    net.advance(26000, 100);
    EXPECT_EQ(replies(net), (std::vector<int>{regreply::Ack, regreply::Rej}));
}

TEST(Registration, TimesOutAfterTheRetransmissionsAndRecoversWithLoss)
{
    SimulatedNetwork net({}, serverOptions());
    net.lose = [](const Datagram &, bool) { return true; };
    net.client.startRegistration(1, net.serverAddress, "bob", "bobpw", net.now);
    // With everything lost, the client must still be waiting at 31 s and have given up by 33 s;
    // the two checks bracket the timeout.
    net.advance(31000, 100);
    EXPECT_TRUE(replies(net).empty());
    net.advance(2000, 100);
    EXPECT_EQ(replies(net), std::vector<int>{regreply::Timeout});

    SimulatedNetwork lossy({}, serverOptions());
    int n = 0;
    // The counter runs over both directions together, so datagrams 3, 6, 9 and so on vanish
    // whichever side sent them.
    lossy.lose = [&](const Datagram &, bool) { return ++n % 3 == 0; };
    lossy.client.startRegistration(1, lossy.serverAddress, "bob", "bobpw", lossy.now);
    lossy.advance(30000, 50);
    EXPECT_EQ(replies(lossy), std::vector<int>{regreply::Ack});
}

// The release is reported once the server has let the peer go (a phone
// going to sleep waits for it), or once there is nobody left to tell.
TEST(Registration, ReleaseSendsRegrelAndServerForgetsThePeer)
{
    SimulatedNetwork net({}, serverOptions());
    net.client.startRegistration(1, net.serverAddress, "bob", "bobpw", net.now);
    net.pump();
    ASSERT_TRUE(net.server.registeredAddress("bob"));
    net.client.stopRegistration(1, net.now);
    net.pump();
    EXPECT_FALSE(net.server.registeredAddress("bob"));
    const auto peers = net.serverOf<PeerRegistration>();
    ASSERT_EQ(peers.size(), 2u);
    EXPECT_FALSE(peers.back().registered);
    EXPECT_EQ(replies(net), (std::vector<int>{regreply::Ack, regreply::Released}));

    // Never accepted, or unknown: over at once.
    net.client.startRegistration(2, *NetAddress::fromNumeric("127.0.0.1", 4571), "bob", "bobpw", net.now);
    // No pump() has run since the start, so id 2 has had no answer, and id 9 was never started.
    // Each stop still yields a reply, taking the count from 2 to 4.
    net.client.stopRegistration(2, net.now);
    net.client.stopRegistration(9, net.now);
    net.pump();
    EXPECT_EQ(replies(net).size(), 4u);

    // A server gone silent: over when the release gives up.
    net.client.startRegistration(3, net.serverAddress, "bob", "bobpw", net.now);
    net.pump();
    net.lose = [](const Datagram &, bool) { return true; };
    net.client.stopRegistration(3, net.now);
    net.advance(1000, 50);
    // The Ack for id 3 was the fifth reply; after one second the release is still waiting, so
    // there is no sixth.
    EXPECT_EQ(replies(net).size(), 5u);
    net.advance(60000, 500);
    EXPECT_EQ(replies(net).back(), regreply::Released);
    EXPECT_EQ(replies(net).size(), 6u);
    // The release was lost on the way, so the server still holds the peer that the client has
    // reported as released.
    EXPECT_TRUE(net.server.registeredAddress("bob"));
}

TEST(Registration, SendsThePasswordOnlyWhenTheServerOffersNothingButPlaintext)
{
    Endpoint client({});
    const auto server = *NetAddress::fromNumeric("127.0.0.1", 4569);
    client.startRegistration(3, server, "bob", "bobpw", 0);
    const auto first = client.takeDatagrams();
    ASSERT_EQ(first.size(), 1u);
    const auto request = asFull(first[0]);
    wire::IeWriter challenge;
    challenge.u16(wire::Ie::AuthMethods, wire::authmethod::Plaintext).string(wire::Ie::Username, "bob");
    // The challenge comes from call 500 and goes to the client's own call. Its sequence numbers
    // are 0, for the server's first frame, and 1, which acknowledges the client's frame 0.
    const auto regauth = wire::encodeFullFrame({500, request.sourceCall, false, 1, 0, 1, wire::FrameType::Iax,
                                                static_cast<std::int64_t>(wire::Command::RegAuth)},
                                               challenge.data());
    client.receive(server, regauth, 10);
    const auto second = client.takeDatagrams();
    ASSERT_EQ(second.size(), 1u);
    const auto answer = asFull(second[0]);
    EXPECT_TRUE(answer.isCommand(wire::Command::RegReq));
    EXPECT_EQ(answer.destCall, 500);
    const auto ies = wire::IeList::parse(answer.payload);
    ASSERT_TRUE(ies);
    EXPECT_EQ(ies->string(wire::Ie::Password), "bobpw");
    EXPECT_FALSE(ies->has(wire::Ie::Md5Result));
}

TEST(Registration, AServerThatGoesAwayAndReturnsHasUsBackWithoutHelp)
{
    auto server = serverOptions();
    server.grantedRefresh = 6;
    SimulatedNetwork net({}, server);
    bool down = false;
    net.lose = [&](const Datagram &, bool) { return down; };
    net.client.startRegistration(1, net.serverAddress, "bob", "bobpw", net.now);
    net.pump();
    down = true;
    // The refresh falls due within the granted 6 s and its retransmissions run out a little over
    // 30 s later, so 40 s covers the timeout.
    net.advance(40000, 100);
    EXPECT_EQ(replies(net), (std::vector<int>{regreply::Ack, regreply::Timeout}));
    down = false;
    // There is no second startRegistration: the client retries by itself. An Ack that follows a
    // Timeout is reported, unlike that of an ordinary refresh.
    net.advance(11000, 100);
    EXPECT_EQ(replies(net), (std::vector<int>{regreply::Ack, regreply::Timeout, regreply::Ack}));
}
