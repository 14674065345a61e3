// What the library reports of a call against what the network did to it: an
// echo call through the benches' lossy relay (5 % loss, 40 +/- 40 ms towards
// the phone) and one through a clean relay, with the quality reports the
// phone makes every second.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "iaxc.h"
#include "lossy_relay.h"
#include "test_server_process.h"

using namespace std::chrono_literals;

namespace {

std::mutex mutex;
std::condition_variable changed;
bool answered = false;
std::vector<iaxc_ev_netstats> reports;

int record(iaxc_event e)
{
    std::lock_guard lock(mutex);
    if (e.type == IAXC_EVENT_STATE && (e.ev.call.state & IAXC_CALL_STATE_COMPLETE) != 0)
        answered = true;
    if (e.type == IAXC_EVENT_NETSTAT)
        reports.push_back(e.ev.netstats);
    changed.notify_all();
    return 1;
}

struct Outcome {
    std::vector<iaxc_ev_netstats> reports; // the last one is the call's final report
    double relayLossPercent = 0;           // of the datagrams from the server to the phone
};

Outcome echoCallThrough(const vesk::bench::Impairment &impairment, std::chrono::seconds length)
{
    vesk::testing::TestServerProcess server("user bob bobpw\nextension 600 echo\n");
    EXPECT_TRUE(server.running());
    vesk::bench::LossyRelay relay(server.port(), impairment);
    {
        std::lock_guard lock(mutex);
        answered = false;
        reports.clear();
    }
    iaxc_set_preferred_source_udp_port(-1);
    iaxc_set_event_callback(record);
    EXPECT_EQ(iaxc_initialize(AUDIO_INTERNAL_NULL, 1), 0);
    const iaxc_format ulaw = IAXC_FORMAT_ULAW;
    iaxc_set_format_preference(&ulaw, 1);
    iaxc_set_netstat_interval(1);
    EXPECT_EQ(iaxc_start_processing_thread(), 0);
    EXPECT_GE(iaxc_call(("bob:bobpw@127.0.0.1:" + std::to_string(relay.port()) + "/600").c_str()), 0);
    {
        std::unique_lock lock(mutex);
        EXPECT_TRUE(changed.wait_for(lock, 20s, [] { return answered; }));
    }
    std::this_thread::sleep_for(length);
    iaxc_dump_all_calls();
    {
        std::unique_lock lock(mutex);
        EXPECT_TRUE(changed.wait_for(lock, 5s, [] { return !reports.empty() && reports.back().final; }));
    }
    iaxc_stop_processing_thread();
    iaxc_shutdown();
    Outcome outcome;
    {
        std::lock_guard lock(mutex);
        outcome.reports = reports;
    }
    const double dropped = static_cast<double>(relay.dropped());
    outcome.relayLossPercent = 100.0 * dropped / std::max(1.0, dropped + static_cast<double>(relay.relayed()));
    return outcome;
}

// The estimate that earns the display's fourth bar (R = 80, "users satisfied" in ITU-T G.109).
constexpr float FourBars = 4.03f;

} // namespace

TEST(QualityUnderLoss, TheFiguresMatchWhatTheRelayDidAndTheEstimateFalls)
{
    const vesk::bench::Impairment lossy; // 5 % loss, 40 +/- 40 ms, uniform
    const Outcome poor = echoCallThrough(lossy, 20s);
    ASSERT_GE(poor.reports.size(), 10u);
    const iaxc_ev_netstats &end = poor.reports.back();
    ASSERT_TRUE(end.final);
    EXPECT_GT(end.local.packets, 800);
    // Loss as counted from the timestamps, against the relay's own count
    // (which also holds the few signalling datagrams).
    const double lossPercent = 100.0 * end.local.losscnt / (end.local.losscnt + end.local.packets);
    EXPECT_NEAR(lossPercent, poor.relayLossPercent, 1.0);
    // Delays uniform over 0..80 ms differ between two frames by 80/3 ms on
    // average, which is where RFC 3550's estimator settles.
    constexpr double relayJitterMs = 80.0 / 3;
    EXPECT_NEAR(end.local.jitter, relayJitterMs, 0.3 * relayJitterMs);
    EXPECT_GT(end.local.ooo, 0) << "delays this uneven reorder frames";
    EXPECT_GT(end.local.delay, 20) << "the jitter buffer grows to hold them";
    EXPECT_GT(end.rtt, 0);
    // What the mark showed during the call, and the call's summing up.
    std::vector<float> during;
    for (std::size_t i = 2; i + 1 < poor.reports.size(); ++i) // once the buffer has settled
        during.push_back(poor.reports[i].estimate);
    std::sort(during.begin(), during.end());
    EXPECT_LT(during[during.size() / 2], FourBars) << "fewer bars";
    EXPECT_LT(end.estimate, FourBars);

    const Outcome clean = echoCallThrough({0.0, 0ms, 0ms}, 8s);
    ASSERT_FALSE(clean.reports.empty());
    const iaxc_ev_netstats &cleanEnd = clean.reports.back();
    EXPECT_EQ(cleanEnd.local.losscnt, 0);
    EXPECT_LT(cleanEnd.local.jitter, 5);
    EXPECT_GE(cleanEnd.estimate, FourBars) << "four bars on a clean loopback";
    EXPECT_GT(cleanEnd.estimate, end.estimate);
}
