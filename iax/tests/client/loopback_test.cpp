// The library through its C interface against iax-testserver on loopback.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "iaxc.h"
#include "test_server_process.h"

using namespace std::chrono_literals;
using vesk::testing::TestServerProcess;

namespace {

// The accounts the test server is started with; the user names and passwords in the tests below
// must match them.
const char *const Config = "user bob bobpw\nuser alice alicepw\n";

// Guards `events`, which the library's callback fills and the test's thread empties.
std::mutex eventsMutex;
std::condition_variable eventsChanged;
std::deque<iaxc_event> events;
// Set once the processing thread has been stopped; a callback after that is counted in
// lateCallbacks and fails the test in TearDown.
std::atomic<bool> callbacksForbidden{false};
std::atomic<int> lateCallbacks{0};

// The library's event callback. It only queues a copy and wakes waitFor, so the checks run on the
// test's thread.
int record(iaxc_event e)
{
    if (callbacksForbidden)
        ++lateCallbacks;
    // No test here waits for level events, so they are kept out of the queue. They still count as
    // late callbacks, since that check comes first.
    if (e.type == IAXC_EVENT_LEVELS)
        return 1;
    {
        std::lock_guard lock(eventsMutex);
        events.push_back(e);
    }
    eventsChanged.notify_all();
    return 1;
}

// Waits for an event matching `match`, consuming every event up to it.
std::optional<iaxc_event> waitFor(const std::function<bool(const iaxc_event &)> &match,
                                  std::chrono::milliseconds timeout = 10s)
{
    // Events that do not match are dropped for good, so a test must wait for things in the order
    // they arrive: waiting for a call's end first would swallow its earlier states.
    std::unique_lock lock(eventsMutex);
    const auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        while (!events.empty()) {
            const iaxc_event e = events.front();
            events.pop_front();
            if (match(e))
                return e;
        }
        // An event can arrive just as the time runs out. Giving up only on an empty queue lets the
        // loop look at that event first.
        if (eventsChanged.wait_until(lock, until) == std::cv_status::timeout && events.empty())
            return std::nullopt;
    }
}

// Matches by id because several registrations can be pending at once, each with its own reply.
auto registration(int id)
{
    return [id](const iaxc_event &e) { return e.type == IAXC_EVENT_REGISTRATION && e.ev.reg.id == id; };
}

// All of `bits` must be set and others may be too: asking for COMPLETE also accepts ACTIVE |
// COMPLETE.
auto stateWith(int callNo, int bits)
{
    return [callNo, bits](const iaxc_event &e) {
        return e.type == IAXC_EVENT_STATE && e.ev.call.callNo == callNo && (e.ev.call.state & bits) == bits;
    };
}

// A call has ended when a state event for its slot lacks the ACTIVE bit. The same event can still
// carry BUSY, which tells why it ended.
auto callEnded(int callNo)
{
    return [callNo](const iaxc_event &e) {
        return e.type == IAXC_EVENT_STATE && e.ev.call.callNo == callNo && !(e.ev.call.state & IAXC_CALL_STATE_ACTIVE);
    };
}

// Starts the library with null audio and a single call slot for each test, and shuts it down
// afterwards. With one slot, a call that is up has number 0 and a second one finds no room.
class Loopback : public ::testing::Test {
protected:
    void SetUp() override
    {
        {
            // The queue is global, so events left over from the previous test would otherwise
            // satisfy this one's waits.
            std::lock_guard lock(eventsMutex);
            events.clear();
        }
        callbacksForbidden = false;
        lateCallbacks = 0;
        iaxc_set_preferred_source_udp_port(-1);
        // The callback is in place before the library starts, so no early event is missed.
        iaxc_set_event_callback(record);
        ASSERT_EQ(iaxc_initialize(AUDIO_INTERNAL_NULL, 1), 0);
        iaxc_set_callerid("Bob", "201");
        ASSERT_EQ(iaxc_start_processing_thread(), 0);
    }

    void TearDown() override
    {
        // The server object is local to the test's body and already gone by now. The pause leaves
        // the processing thread time to deal with the hangups before it is stopped.
        iaxc_dump_all_calls();
        iaxc_millisleep(100);
        iaxc_stop_processing_thread();
        // Callbacks are allowed until the stop returns. From here on, 50 ms are watched for any
        // that still come.
        callbacksForbidden = true;
        iaxc_millisleep(50);
        EXPECT_EQ(lateCallbacks, 0);
        // Undoes the loss set by the retransmission test, so that it does not carry over.
        iaxc_set_test_drop_every(0);
        iaxc_shutdown();
    }

    std::string server(const TestServerProcess &s) const { return "127.0.0.1:" + std::to_string(s.port()); }

    // An ASSERT that fails here leaves only this helper: the failure is recorded, but the calling
    // test runs on.
    void registerBob(const TestServerProcess &s)
    {
        const int id = iaxc_register("bob", "bobpw", server(s).c_str());
        ASSERT_GE(id, 0);
        const auto reply = waitFor(registration(id));
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->ev.reg.reply, IAXC_REGISTRATION_REPLY_ACK);
    }
};

} // namespace

TEST_F(Loopback, RegistersAndReportsRejectionWithTheRightId)
{
    TestServerProcess s(Config);
    ASSERT_TRUE(s.running());
    const int good = iaxc_register("bob", "bobpw", server(s).c_str());
    const int bad = iaxc_register("bob", "wrong", server(s).c_str());
    EXPECT_NE(good, bad);
    // Waiting for the rejected id may consume the good registration's event, so that one is
    // confirmed from the server's output instead.
    const auto rejected = waitFor(registration(bad));
    ASSERT_TRUE(rejected);
    EXPECT_EQ(rejected->ev.reg.reply, IAXC_REGISTRATION_REPLY_REJ);
    EXPECT_TRUE(s.waitForLine({"\"registered\"", "bob"}));
    EXPECT_EQ(iaxc_unregister(good), 0);
    EXPECT_TRUE(s.waitForLine({"\"unregistered\"", "bob"}));
    EXPECT_EQ(iaxc_unregister(1000), -1);
}

TEST_F(Loopback, PlacedCallIsSelectedAnsweredEchoedAndHungUp)
{
    TestServerProcess s(Config);
    ASSERT_TRUE(s.running());
    const std::string dial = "bob:bobpw@" + server(s) + "/600";
    const int call = iaxc_call(dial.c_str());
    ASSERT_EQ(call, 0);
    EXPECT_EQ(iaxc_selected_call(), call);
    EXPECT_EQ(iaxc_call(dial.c_str()), -1) << "one slot only";
    // Earlier state events of the call lack some of these bits and are skipped until one carries
    // all four.
    const auto up = waitFor(stateWith(call, IAXC_CALL_STATE_ACTIVE | IAXC_CALL_STATE_OUTGOING |
                                                IAXC_CALL_STATE_COMPLETE | IAXC_CALL_STATE_SELECTED));
    ASSERT_TRUE(up);
    EXPECT_STREQ(up->ev.call.remote, "600");
    EXPECT_EQ(up->ev.call.format, IAXC_FORMAT_OPUS) << "both sides prefer HD voice by default";
    iaxc_send_dtmf('7');
    EXPECT_TRUE(s.waitForLine({"\"dtmf\"", "\"7\""}));
    // Silence goes out and the echo comes back.
    iaxc_millisleep(600);
    iaxc_statistics stats{};
    ASSERT_EQ(iaxc_get_statistics(&stats), 0);
    EXPECT_GT(stats.received, 15u);
    EXPECT_GT(stats.sent, 15u);
    iaxc_dump_call();
    ASSERT_TRUE(waitFor(callEnded(call)));
    EXPECT_TRUE(s.waitForLine({"\"hangup\"", "\"cause\":16"}));
}

TEST_F(Loopback, BusyAndRejectedCallsEndWithTheirReasons)
{
    TestServerProcess s(Config);
    ASSERT_TRUE(s.running());
    const int busy = iaxc_call(("bob:bobpw@" + server(s) + "/603").c_str());
    // The first call has to end before the next is placed, because there is only one slot.
    const auto busyEnd = waitFor(callEnded(busy));
    ASSERT_TRUE(busyEnd);
    EXPECT_TRUE(busyEnd->ev.call.state & IAXC_CALL_STATE_BUSY);

    const int rejected = iaxc_call(("bob:bobpw@" + server(s) + "/604").c_str());
    // The notice is awaited before the end of the call. The other way round, the wait for the end
    // would discard it.
    const auto notice = waitFor([](const iaxc_event &e) { return e.type == IAXC_EVENT_TEXT; });
    ASSERT_TRUE(notice);
    EXPECT_STREQ(notice->ev.text.message, "rejected: cause 21 Call rejected");
    const auto end = waitFor(callEnded(rejected));
    ASSERT_TRUE(end);
    EXPECT_FALSE(end->ev.call.state & IAXC_CALL_STATE_BUSY);
}

TEST_F(Loopback, IncomingCallRingsIsAnsweredAndASecondOneGetsBusy)
{
    TestServerProcess s(Config);
    ASSERT_TRUE(s.running());
    // The server can only call a user who has registered, since that is how it learns the address.
    registerBob(s);
    s.send("call bob 1234");
    const auto ringing = waitFor(stateWith(0, IAXC_CALL_STATE_ACTIVE | IAXC_CALL_STATE_RINGING));
    ASSERT_TRUE(ringing);
    EXPECT_FALSE(ringing->ev.call.state & IAXC_CALL_STATE_OUTGOING);
    EXPECT_TRUE(ringing->ev.call.state & IAXC_CALL_STATE_SELECTED);
    EXPECT_STREQ(ringing->ev.call.remote, "9000");
    EXPECT_STREQ(ringing->ev.call.remote_name, "Test Server");
    EXPECT_STREQ(ringing->ev.call.local, "1234");
    iaxc_answer_call(0);
    ASSERT_TRUE(waitFor(stateWith(0, IAXC_CALL_STATE_ACTIVE | IAXC_CALL_STATE_COMPLETE)));

    // The answered call still holds the only slot, so this one is refused with cause 17, user
    // busy.
    s.send("call bob");
    EXPECT_TRUE(s.waitForLine({"\"rejected\"", "\"cause\":17"}));
    iaxc_quelch(0, 1);
    iaxc_unquelch(0);
    iaxc_dump_call_number(0);
    ASSERT_TRUE(waitFor(callEnded(0)));
}

TEST_F(Loopback, CallThroughTheServerToAnotherRegisteredUserIsBridged)
{
    // The server calls the registered user named by the number; the user here is ourselves.
    TestServerProcess s(Config);
    ASSERT_TRUE(s.running());
    registerBob(s);
    iaxc_dump_all_calls();
    const int call = iaxc_call(("alice:alicepw@" + server(s) + "/bob").c_str());
    ASSERT_EQ(call, 0);
    // Our only slot is taken by our own outgoing leg, so the bridged leg to us is refused as busy.
    const auto end = waitFor(callEnded(call));
    ASSERT_TRUE(end);
    EXPECT_TRUE(end->ev.call.state & IAXC_CALL_STATE_BUSY);
}

TEST_F(Loopback, RetransmissionRecoversWhenEveryThirdDatagramIsLost)
{
    TestServerProcess s(Config);
    ASSERT_TRUE(s.running());
    // The loss applies to registration and call alike, hence the 30 s limits in place of the usual
    // 10 s.
    iaxc_set_test_drop_every(3);
    const int id = iaxc_register("bob", "bobpw", server(s).c_str());
    const auto reply = waitFor(registration(id), 30s);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->ev.reg.reply, IAXC_REGISTRATION_REPLY_ACK);
    const int call = iaxc_call(("bob:bobpw@" + server(s) + "/600").c_str());
    ASSERT_TRUE(waitFor(stateWith(call, IAXC_CALL_STATE_COMPLETE), 30s));
    iaxc_dump_call();
    ASSERT_TRUE(waitFor(callEnded(call), 30s));
    EXPECT_TRUE(s.waitForLine({"\"hangup\""}, 30s));
    iaxc_statistics stats{};
    ASSERT_EQ(iaxc_get_statistics(&stats), 0);
    // Both counters must have moved: without a dropped datagram and a repeated one, the successes
    // above would prove nothing about recovery.
    EXPECT_GT(stats.test_dropped, 0u);
    EXPECT_GT(stats.retransmitted, 0u);
}

TEST_F(Loopback, HostNamesAndIpv6ServersWork)
{
    TestServerProcess v4(Config);
    ASSERT_TRUE(v4.running());
    // A name is looked up off the caller's thread; the id comes back at once.
    const int byName = iaxc_register("bob", "bobpw", ("localhost:" + std::to_string(v4.port())).c_str());
    ASSERT_GE(byName, 0);
    const auto named = waitFor(registration(byName));
    ASSERT_TRUE(named);

    TestServerProcess v6(Config, {"--bind", "::1"});
    if (!v6.running())
        GTEST_SKIP() << "no IPv6 loopback here";
    // The brackets keep the port apart from the colons of the address.
    const int id = iaxc_register("bob", "bobpw", ("[::1]:" + std::to_string(v6.port())).c_str());
    const auto reply = waitFor(registration(id));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->ev.reg.reply, IAXC_REGISTRATION_REPLY_ACK);
    EXPECT_TRUE(v6.waitForLine({"\"registered\"", "[::1]"}));
}

// Does without the fixture, because the preferred port must be set before the library is
// initialized.
TEST(LoopbackPort, FallsBackToAFreePortWhenThePreferredOneIsTaken)
{
    const int blocker = ::socket(AF_INET6, SOCK_DGRAM, 0);
    ASSERT_GE(blocker, 0);
    // With IPV6_V6ONLY off the blocker holds the port for IPv4 as well as IPv6, so the library
    // cannot get it through either family.
    int off = 0;
    ::setsockopt(blocker, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
    sockaddr_in6 local{};
    local.sin6_family = AF_INET6;
    ASSERT_EQ(::bind(blocker, reinterpret_cast<sockaddr *>(&local), sizeof local), 0);
    // The bind asked for port 0, so the number the kernel chose has to be read back.
    socklen_t length = sizeof local;
    ::getsockname(blocker, reinterpret_cast<sockaddr *>(&local), &length);
    const int taken = ntohs(local.sin6_port);

    iaxc_set_preferred_source_udp_port(taken);
    ASSERT_EQ(iaxc_initialize(AUDIO_INTERNAL_NULL, 2), 0);
    EXPECT_GT(iaxc_get_bind_port(), 0);
    EXPECT_NE(iaxc_get_bind_port(), taken);
    iaxc_shutdown();
    // After shutdown no socket is bound, which is reported as -1.
    EXPECT_EQ(iaxc_get_bind_port(), -1);
    ::close(blocker);
}
