// Who may ring the phone, what a stranger's frames can cost it, and how a
// call that goes silent ends.
#include <gtest/gtest.h>

#include "simulated_network.h"

using namespace iax;
using namespace iax::protocol;
using namespace iax::protocol::testing;

namespace {

constexpr std::uint32_t Ulaw = 4;

// Throws std::bad_variant_access if the datagram is not a full frame, so do not pass mini frames.
// The result points into the datagram's bytes: keep the datagram alive as long as the frame is
// used.
wire::FullFrame asFull(const Datagram &d)
{
    return std::get<wire::FullFrame>(wire::parseDatagram(d.bytes));
}

// A caller written by hand, to send exactly the frames a test needs.
struct RawCaller {
    NetAddress address;
    std::uint16_t call;

    // The token has three cases that the phone treats differently: nullopt leaves the element out,
    // as a peer without call tokens would; an empty string includes it empty, which asks for a
    // challenge; any other value answers a challenge.
    std::vector<std::uint8_t> newFrame(std::optional<std::string> token) const
    {
        wire::IeWriter ies;
        ies.u16(wire::Ie::Version, 2).string(wire::Ie::CalledNumber, "s").u32(wire::Ie::Format, Ulaw);
        ies.u32(wire::Ie::Capability, Ulaw);
        if (token)
            ies.string(wire::Ie::CallToken, *token);
        return wire::encodeFullFrame({call, 0, false, 10, 0, 0, wire::FrameType::Iax, 1}, ies.data());
    }
};

// The client is the phone under test and the server is its registrar and caller. Tests with
// strangers bypass the simulated server: they feed bytes straight into client.receive and read the
// answers with replies().
struct Admission : ::testing::Test {
    EndpointOptions clientOptions()
    {
        EndpointOptions o;
        // Small limits, so a handful of hand-written callers reaches them: six set-ups in all,
        // four from one source.
        o.maxSetups = 6;
        o.maxSetupsPerSource = 4;
        return o;
    }
    // clientOptions() runs while the fixture is still being constructed, so it must not read
    // members declared below.
    SimulatedNetwork net{clientOptions(), serverOptions()};
    int allocations = 0;

    void SetUp() override
    {
        net.client.setFormats({Ulaw});
        net.server.setFormats({Ulaw});
        net.server.setIncomingCallAllocator([] { return 100; });
        // Hands out 0, 1, 2 and so on while counting. The first incoming call is therefore call 0
        // on the client, and a count of 0 proves that no call slot was taken.
        net.client.setIncomingCallAllocator([this] { return allocations++; });
    }

    // Frames view their datagram, so the last replies are kept alive here.
    std::vector<Datagram> lastReplies;
    // Drains the client's outgoing queue, so each call returns just what was sent since the last
    // one. It also replaces lastReplies, which invalidates the frames returned before: read what
    // you need from them first.
    std::vector<wire::FullFrame> replies()
    {
        lastReplies = net.client.takeDatagrams();
        std::vector<wire::FullFrame> out;
        for (const auto &d : lastReplies)
            out.push_back(asFull(d));
        return out;
    }

    // Sends a NEW, answers the call-token challenge and returns the replies to the NEW with the token.
    std::vector<wire::FullFrame> provenNew(const RawCaller &caller)
    {
        net.client.receive(caller.address, caller.newFrame(""), net.now);
        const auto challenge = replies();
        // EXPECT rather than ASSERT, because ASSERT needs a function returning void. If no
        // challenge came, at(0) throws and fails the test instead of reading past the end.
        EXPECT_EQ(challenge.size(), 1u);
        EXPECT_TRUE(challenge.at(0).isCommand(wire::Command::CallToken));
        const auto token = wire::IeList::parse(challenge.at(0).payload)->string(wire::Ie::CallToken);
        // Same address, port and call number as the first NEW; a token shown from another port is
        // refused.
        net.client.receive(caller.address, caller.newFrame(*token), net.now);
        return replies();
    }

    // Places the server's call 1 to the phone and lets the two sides exchange frames, so a test
    // can check the outcome on return.
    void placeFromServer()
    {
        CallParams p;
        p.calledNumber = "s";
        p.callerNumber = "700";
        net.server.placeCall(1, net.clientAddress, p, net.now);
        net.pump();
    }
};

} // namespace

// Accepting from a registered server is the default, so this test never calls setAcceptFrom. The
// same server call is placed twice, before and after registering, and just the second one rings.
TEST_F(Admission, ByDefaultOnlyARegisteredServerRingsThePhone)
{
    placeFromServer();
    EXPECT_TRUE(net.clientOf<CallState>().empty());
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(net.client.stats().refused, 1u);
    ASSERT_EQ(net.serverOf<CallEnded>().size(), 1u);
    EXPECT_TRUE(net.serverOf<CallEnded>().front().rejected);

    // A stranger gets one small reply and nothing is kept for it, with or without a token IE.
    const RawCaller stranger{*NetAddress::fromNumeric("127.0.0.9", 4569), 55};
    for (const auto &token : {std::optional<std::string>{}, std::optional<std::string>{""}}) {
        net.client.receive(stranger.address, stranger.newFrame(token), net.now);
        const auto out = replies();
        ASSERT_EQ(out.size(), 1u);
        EXPECT_TRUE(out[0].isCommand(wire::Command::Reject));
    }
    // No pending timer means there is nothing to resend or expire, hence no state left behind for
    // the strangers.
    EXPECT_EQ(net.client.nextDeadline(), Never);

    net.client.startRegistration(1, net.serverAddress, "bob", "bobpw", net.now);
    net.pump();
    // Drops the rejection recorded for the first call; otherwise the check for no CallEnded at the
    // end would fail on it.
    net.serverEvents.clear();
    placeFromServer(); // the server's NEW carries an empty token IE: it is challenged like anyone
    ASSERT_EQ(net.clientOf<CallState>().size(), 1u);
    EXPECT_EQ(net.clientOf<CallState>().front().state, callstate::Active | callstate::Ringing);
    EXPECT_TRUE(net.serverOf<CallEnded>().empty());
}

TEST_F(Admission, AnyoneMustProveItsAddressWithATokenThatExpires)
{
    net.client.setAcceptFrom(AcceptFrom::Anyone);
    const RawCaller caller{*NetAddress::fromNumeric("127.0.0.9", 4569), 55};
    net.client.receive(caller.address, caller.newFrame(""), net.now);
    const auto challenge = replies();
    ASSERT_EQ(challenge.size(), 1u);
    ASSERT_TRUE(challenge[0].isCommand(wire::Command::CallToken));
    EXPECT_EQ(net.client.nextDeadline(), Never); // nothing kept for it
    const auto token = *wire::IeList::parse(challenge[0].payload)->string(wire::Ie::CallToken);

    struct Case {
        const char *what;
        RawCaller from;
        std::string token;
        TimeMs later;
        bool admitted;
    };
    // Same host and call number as the first caller, so the port alone decides this case.
    const RawCaller otherPort{*NetAddress::fromNumeric("127.0.0.9", 4570), 55};
    std::string forged = token;
    // Changes one character and keeps the length. The choice between '0' and '1' guarantees that
    // the result differs from the real token.
    forged.back() = forged.back() == '0' ? '1' : '0';
    // The valid case comes last on purpose: it shows that the refused attempts did not use the
    // token up. The expired case passes a time 12 s ahead to receive but leaves net.now alone, so
    // the valid case still runs at the token's own time.
    for (const auto &c : {Case{"another port", otherPort, token, 0, false},
                          Case{"forged", caller, forged, 0, false},
                          Case{"expired", caller, token, 12000, false},
                          Case{"valid", caller, token, 0, true}}) {
        net.client.receive(c.from.address, c.from.newFrame(c.token), net.now + c.later);
        const auto out = replies();
        ASSERT_FALSE(out.empty()) << c.what;
        EXPECT_EQ(out[0].isCommand(wire::Command::Accept), c.admitted) << c.what;
        EXPECT_EQ(out[0].isCommand(wire::Command::Reject), !c.admitted) << c.what;
    }
    // A peer without call tokens at all goes to the set-up table directly.
    const RawCaller oldStack{*NetAddress::fromNumeric("127.0.0.10", 4569), 56};
    net.client.receive(oldStack.address, oldStack.newFrame(std::nullopt), net.now);
    const auto out = replies();
    ASSERT_FALSE(out.empty());
    EXPECT_TRUE(out[0].isCommand(wire::Command::Accept));
    // Admitted, but nothing rings and no slot is taken before our ACCEPT is acknowledged.
    EXPECT_TRUE(net.clientOf<CallState>().empty());
    // Neither hand-written caller answers the ACCEPT, so even after the exchange the phone must
    // stay quiet.
    net.pump();
    EXPECT_TRUE(net.clientOf<CallState>().empty());
    EXPECT_EQ(allocations, 0);
}

// Fills the table from one host, then from several, and finally lets every set-up expire. The
// later counts depend on what the earlier loops left in the table.
TEST_F(Admission, HalfOpenSetupsAreBoundedAndDroppedWithinTheGiveUp)
{
    net.client.setAcceptFrom(AcceptFrom::Anyone);
    auto admitted = [&](const std::vector<wire::FullFrame> &out) {
        return !out.empty() && out[0].isCommand(wire::Command::Accept);
    };
    // One host on many ports: four set-ups, then refusals.
    int fromOneHost = 0;
    // Six ports, 5000 to 5005, with one host address: the first four are admitted and the last two
    // refused, so the limit counts hosts and not ports.
    for (std::uint16_t port = 5000; port < 5006; ++port)
        fromOneHost += admitted(provenNew({*NetAddress::fromNumeric("127.0.0.9", port), 55}));
    EXPECT_EQ(fromOneHost, 4);
    // Other hosts: the overall limit of six.
    int fromOthers = 0;
    // Four of the six places are taken, so two of these five hosts get in and three are refused,
    // though each is far below its own limit.
    for (int host = 20; host < 25; ++host)
        fromOthers += admitted(provenNew({*NetAddress::fromNumeric("127.0.0." + std::to_string(host), 4569), 55}));
    EXPECT_EQ(fromOthers, 2);

    // None of them ever acknowledges: they never ring and are gone after the give-up.
    for (TimeMs t = 0; t <= 32000; t += 500) {
        // The clock is moved by hand, 65 steps of 500 ms or 32.5 s in all. What the client sends
        // meanwhile is thrown away, so no set-up can complete.
        net.now += 500;
        net.client.tick(net.now);
        (void)net.client.takeDatagrams();
    }
    EXPECT_TRUE(net.clientOf<CallState>().empty());
    EXPECT_EQ(allocations, 0);
    // 2 + 3 refused above and 6 that timed out: 11. Refusals and time-outs share this counter.
    EXPECT_EQ(net.client.stats().setupsDropped, 5u + 6u);
    EXPECT_EQ(net.client.nextDeadline(), Never);
    // The same host and port get in again, so expiry gave back both the host's place and the
    // overall one.
    EXPECT_TRUE(admitted(provenNew({*NetAddress::fromNumeric("127.0.0.9", 5000), 56})));
}

// Ten hosts with one set-up each stay under the per-host limit and exhaust the overall six. The
// registered server's call must still get through and take the one slot that is allocated.
TEST_F(Admission, ARegisteredServerIsNotStarvedByStrangersInSetUp)
{
    net.client.setAcceptFrom(AcceptFrom::Anyone);
    net.client.startRegistration(1, net.serverAddress, "bob", "bobpw", net.now);
    net.pump();
    for (int host = 20; host < 30; ++host)
        (void)provenNew({*NetAddress::fromNumeric("127.0.0." + std::to_string(host), 4569), 55});
    placeFromServer();
    ASSERT_EQ(net.clientOf<CallState>().size(), 1u);
    EXPECT_EQ(allocations, 1);
}

TEST_F(Admission, FramesNamingALiveCallOrRegistrationFromElsewhereChangeNothing)
{
    net.client.startRegistration(1, net.serverAddress, "bob", "bobpw", net.now);
    net.pump();
    placeFromServer();
    // Call 0 is the fixture allocator's first number.
    net.client.answer(0, net.now);
    net.pump();
    ASSERT_TRUE(net.client.hasCall(0));
    // Remembered so that the forged frames can be shown to raise no event at all.
    const auto before = net.clientEvents.size();

    // The server's next frames of each kind, with the call's real numbers, sent from another port.
    const NetAddress spoofer = *NetAddress::fromNumeric("127.0.0.1", 4571);
    std::vector<std::vector<std::uint8_t>> spoofed;
    // Taking the datagrams out of the server's queue also keeps them from reaching the client by
    // the normal path. The client sees them just from the spoofer's address, so a hangup that took
    // effect could have come from nowhere else.
    auto capture = [&] {
        for (auto &d : net.server.takeDatagrams())
            spoofed.push_back(std::move(d.bytes));
    };
    const std::vector<std::uint8_t> voice(160, 0x55);
    net.server.sendVoice(1, Ulaw, 20, voice, net.now); // full voice frame
    // A mini frame carries the sender's call number but not the receiver's, so it can be matched
    // by source address alone. That is why it is counted apart from the others below.
    net.server.sendVoice(1, Ulaw, 20, voice, net.now + 20); // mini frame
    net.server.transfer(1, "700", net.now);
    net.server.hangup(1, net.now);
    capture();
    ASSERT_GE(spoofed.size(), 4u);
    for (const auto &bytes : spoofed)
        net.client.receive(spoofer, bytes, net.now);
    EXPECT_TRUE(net.client.hasCall(0));
    EXPECT_EQ(net.clientEvents.size(), before);
    // The mini frame finds no dialog from that address; everything else names the call.
    EXPECT_EQ(net.client.stats().spoofed, spoofed.size() - 1);
    EXPECT_EQ(net.client.stats().unknownDialog, 1u);

    // A registration reply from elsewhere is ignored too: the refresh still completes with the server.
    std::optional<Datagram> request;
    // Used as a tap, not as a filter: it returns false for every datagram, so nothing is lost, and
    // keeps a copy of the first registration request. Testing fromClient first means the server's
    // datagrams are never parsed here.
    net.lose = [&](const Datagram &d, bool fromClient) {
        if (fromClient && asFull(d).isCommand(wire::Command::RegReq) && !request)
            request = d;
        return false;
    };
    net.advance(51000, 500);
    ASSERT_TRUE(request);
    const auto req = asFull(*request);
    // Addressed to the call number the client used in its own request, so the wrong source address
    // is what gives this refusal away.
    const auto regrej = wire::encodeFullFrame({9, req.sourceCall, false, 50, 0, 1, wire::FrameType::Iax, 16}, {});
    const auto spoofedBefore = net.client.stats().spoofed;
    net.client.receive(spoofer, regrej, net.now);
    EXPECT_GE(net.client.stats().spoofed + net.client.stats().unknownDialog, spoofedBefore + 1);
    // Had the forged refusal been believed, a reply other than Ack would appear among these.
    for (const auto &r : net.clientOf<RegistrationReply>())
        EXPECT_EQ(r.reply, regreply::Ack);
}

// Each timeout needs its own endpoint options, so the test builds a separate network per round and
// leaves the fixture's net unused. A first phase without voice but with pings must keep the call;
// a second phase with the server cut off must end it.
TEST_F(Admission, ASilentPeerEndsTheCallAsConnectionLost)
{
    for (const TimeMs silence : {TimeMs{10000}, TimeMs{60000}}) {
        EndpointOptions options;
        options.silenceTimeout = silence;
        SimulatedNetwork call(options, serverOptions());
        call.client.setFormats({Ulaw});
        call.server.setFormats({Ulaw});
        call.server.setIncomingCallAllocator([] { return 100; });
        CallParams p;
        p.calledNumber = "600";
        p.username = "bob";
        p.password = "bobpw";
        call.client.placeCall(0, call.serverAddress, p, call.now);
        call.pump();
        call.server.answer(100, call.now);
        call.pump();
        // Quiet but alive: the pings keep it up.
        call.advance(3 * silence, 500);
        ASSERT_TRUE(call.client.hasCall(0)) << silence;
        EXPECT_TRUE(call.clientOf<CallEnded>().empty());

        // One direction only: the client's frames still go out, but nothing from the server
        // arrives. The timeout must depend on what is received.
        call.lose = [](const Datagram &, bool fromClient) { return !fromClient; };
        const TimeMs start = call.now;
        // Stops as soon as the call is gone, or one second past the timeout at the latest, so a
        // call that never ends fails the test instead of hanging it. For 10000 ms that is 11000
        // ms.
        while (call.client.hasCall(0) && call.now - start < silence + 1000)
            call.advance(500, 500);
        EXPECT_FALSE(call.client.hasCall(0)) << silence;
        EXPECT_LE(call.now - start, silence + 1000);
        ASSERT_FALSE(call.clientOf<CallEnded>().empty());
        EXPECT_EQ(call.clientOf<CallEnded>().back().cause, "connection lost");
    }
}

TEST_F(Admission, AFloodOfStrangersDoesNotStarveTheServersChallenge)
{
    net.client.startRegistration(1, net.serverAddress, "bob", "bobpw", net.now);
    net.pump();
    // One host on a thousand ports, 6000 to 6999, each asking for a challenge at the same instant.
    for (std::uint16_t i = 0; i < 1000; ++i) {
        const RawCaller stranger{*NetAddress::fromNumeric("127.0.0.9", static_cast<std::uint16_t>(6000 + i)), 55};
        net.client.receive(stranger.address, stranger.newFrame(""), net.now);
    }
    (void)net.client.takeDatagrams();
    // Proves that the flood really reached the reply limit; without this the test could pass
    // without having stressed anything.
    EXPECT_GT(net.client.stats().repliesSuppressed, 0u);
    // net.now has not moved since the flood, so the server's challenge cannot be relying on time
    // having passed.
    placeFromServer();
    ASSERT_EQ(net.clientOf<CallState>().size(), 1u);
}

// Several accounts may be registered at once, some with one server: a call is
// told which of them it came in on by its source and the number it calls.
TEST(IncomingRegistration, ACallNamesTheRegistrationOfTheServerItCameFrom)
{
    struct Registered {
        int id;
        std::string user;
        bool atServer; // false: at an address where nobody answers
    };
    struct Case {
        const char *what;
        std::vector<Registered> registrations;
        std::string called;
        bool released;
        int expected;
    };
    // The id order differs from the list order where it matters: with 5 listed before 2, the
    // answer 2 shows that the lowest id wins and not the first entry. In the last case "alice"
    // matches registration 1 by name, but that one is at another address, so the call belongs to
    // 2.
    const std::vector<Case> cases{
        {"one registration", {{1, "bob", true}}, "s", false, 1},
        {"the called user picks among accounts at one server", {{1, "alice", true}, {2, "bob", true}, {3, "carol", true}},
         "bob", false, 2},
        {"no user is the called number: the lowest id", {{5, "alice", true}, {2, "carol", true}}, "s", false, 2},
        {"the server's registration is never acknowledged", {{1, "bob", false}}, "bob", false, -1},
        {"a refused registration", {{1, "mallory", true}}, "mallory", false, -1},
        {"a released registration", {{1, "bob", true}}, "bob", true, -1},
        {"another server's registration", {{1, "alice", false}, {2, "bob", true}}, "alice", false, 2},
    };
    for (const auto &c : cases) {
        auto options = serverOptions();
        // Having no secret for mallory makes the server refuse that registration. Every other
        // user's secret is the name plus "pw", matching the password the client registers with
        // below.
        options.secretFor = [](const std::string &user) -> std::optional<std::string> {
            if (user == "mallory")
                return std::nullopt;
            return user + "pw";
        };
        SimulatedNetwork net{EndpointOptions{}, options};
        const NetAddress nobody = *NetAddress::fromNumeric("127.0.0.1", 4571);
        // Loses everything sent to this address, so a registration there stays unanswered.
        net.lose = [&](const Datagram &d, bool) { return d.to == nobody; };
        net.client.setFormats({Ulaw});
        net.server.setFormats({Ulaw});
        // Lets the call in even when no registration is valid. Under the default it would be
        // rejected and the cases expecting -1 would have no state to look at.
        net.client.setAcceptFrom(AcceptFrom::Anyone);
        net.client.setIncomingCallAllocator([] { return 7; });
        for (const auto &r : c.registrations)
            net.client.startRegistration(r.id, r.atServer ? net.serverAddress : nobody, r.user, r.user + "pw",
                                         net.now);
        net.pump();
        if (c.released) {
            for (const auto &r : c.registrations)
                net.client.stopRegistration(r.id, net.now);
            // Gives the release a second to complete, so the call arrives after the registration
            // has ended.
            net.advance(1000);
        }
        CallParams p;
        p.calledNumber = c.called;
        net.server.placeCall(1, net.clientAddress, p, net.now);
        net.pump();
        const auto states = net.clientOf<CallState>();
        ASSERT_FALSE(states.empty()) << c.what;
        for (const auto &state : states)
            EXPECT_EQ(state.registration, c.expected) << c.what;

        // Calls the phone places belong to no registration, even to a registered server.
        CallParams out;
        out.calledNumber = "600";
        // Call 8 keeps clear of 7, which the allocator gave to the incoming call still in place.
        net.client.placeCall(8, net.serverAddress, out, net.now);
        ASSERT_TRUE(net.client.callState(8)) << c.what;
        EXPECT_EQ(net.client.callState(8)->registration, -1) << c.what;
    }
}

// Each account keeps its own encryption for the calls that come in on it.
TEST(IncomingRegistration, ACallFollowsTheEncryptionOfItsRegistration)
{
    struct Case {
        const char *called;
        EncryptionPolicy serverOffers;
        bool rings;
        bool encrypted;
    };
    // alice requires encryption, bob refuses it, carol has no policy of her own: the phone's (offered).
    for (const auto &c : {Case{"alice", EncryptionPolicy::Off, false, false},
                          Case{"alice", EncryptionPolicy::Offered, true, true},
                          Case{"bob", EncryptionPolicy::Offered, true, false},
                          Case{"carol", EncryptionPolicy::Offered, true, true}}) {
        auto options = serverOptions();
        options.secretFor = [](const std::string &user) -> std::optional<std::string> { return user + "pw"; };
        SimulatedNetwork net{EndpointOptions{}, options};
        net.client.setFormats({Ulaw});
        net.server.setFormats({Ulaw});
        net.client.setIncomingCallAllocator([] { return 7; });
        int id = 1;
        // Ids follow the list: alice 1, bob 2, carol 3. The two policy calls below use these
        // numbers, so reordering the names would give the policies to the wrong accounts.
        for (const std::string user : {"alice", "bob", "carol"})
            net.client.startRegistration(id++, net.serverAddress, user, user + "pw", net.now);
        net.client.setRegistrationEncryption(1, EncryptionPolicy::Required);
        net.client.setRegistrationEncryption(2, EncryptionPolicy::Off);
        net.pump();

        CallParams p;
        p.calledNumber = c.called;
        // The same password the called account registered with, so a wrong secret cannot be the
        // reason a call fails to ring.
        p.password = std::string(c.called) + "pw";
        p.encryption = c.serverOffers;
        net.server.placeCall(1, net.clientAddress, p, net.now);
        net.pump();
        const auto states = net.clientOf<CallState>();
        ASSERT_EQ(!states.empty(), c.rings) << c.called;
        // A refused call leaves no states, and back() on an empty vector is undefined.
        if (c.rings) {
            EXPECT_EQ(states.back().encrypted, c.encrypted) << c.called;
        }
    }
}

// An intercom call's AUTOANSWER reaches the call's state; a plain call has none.
TEST(IncomingRegistration, TheCallerAsksForAnAnswerWithoutRinging)
{
    // The plain call is the control: it shows that the flag comes from the caller and is not
    // simply set on every incoming call.
    for (const bool intercom : {true, false}) {
        auto options = serverOptions();
        options.secretFor = [](const std::string &user) -> std::optional<std::string> { return user + "pw"; };
        SimulatedNetwork net{EndpointOptions{}, options};
        net.client.setFormats({Ulaw});
        net.server.setFormats({Ulaw});
        net.client.setIncomingCallAllocator([] { return 7; });
        net.client.startRegistration(1, net.serverAddress, "alice", "alicepw", net.now);
        net.pump();

        CallParams p;
        p.calledNumber = "alice";
        p.autoAnswer = intercom;
        net.server.placeCall(1, net.clientAddress, p, net.now);
        net.pump();
        const auto states = net.clientOf<CallState>();
        ASSERT_FALSE(states.empty()) << intercom;
        // Checks the first state and not the last, so the flag is known from the moment the call
        // is announced.
        EXPECT_EQ(states.front().autoAnswer, intercom);
        EXPECT_EQ(states.front().registration, 1);
    }
}
