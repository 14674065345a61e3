// Our receiver reports as a real Asterisk reads them: it PINGs a call every
// 21 s and fills the REMOTE columns of `iax2 show netstats` from our PONG.
#include "asterisk_case.h"

#include <optional>
#include <sstream>
#include <thread>

using namespace std::chrono_literals;
using vesk::testing::AsteriskCase;
using vesk::testing::ChildProcess;
using vesk::testing::eventsOf;

namespace {

// The figures of one `iax2 show netstats` row: the round trip, then Jit Del
// Lost % Drop OOO Kpkts for LOCAL (what Asterisk hears) and REMOTE (what the
// phone says it hears).
struct NetstatsRow {
    int rtt = 0;
    std::vector<int> local;
    std::vector<int> remote;
};

std::optional<NetstatsRow> bobsRow(const std::string &table)
{
    std::istringstream lines(table);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("IAX2/bob-", 0) != 0)
            continue;
        std::istringstream fields(line);
        std::string channel;
        NetstatsRow row;
        fields >> channel >> row.rtt;
        for (auto *side : {&row.local, &row.remote})
            for (int i = 0, value = 0; i < 7 && fields >> value; ++i)
                side->push_back(value);
        if (fields && row.remote.size() == 7)
            return row;
    }
    return std::nullopt;
}

} // namespace

// A 30 s echo call: by Asterisk's first PING (21 s in) the phone has
// received about 1000 frames, all in order and on time on this machine.
TEST_F(AsteriskCase, NetstatsShowsWhatThePhoneReportsInItsPongs)
{
    ASSERT_TRUE(pbx.start());
    ChildProcess phone(iaxcall("bob", {"--dial", "600", "--codec", "ulaw", "--audio", "null", "--hangup-after", "30",
                                       "--timeout", "45"}));
    std::optional<NetstatsRow> row;
    const auto until = std::chrono::steady_clock::now() + 35s;
    while (std::chrono::steady_clock::now() < until) {
        row = bobsRow(pbx.cli("iax2 show netstats"));
        if (row && row->remote[6] >= 1)
            break;
        std::this_thread::sleep_for(500ms);
    }
    ASSERT_TRUE(row) << pbx.cli("iax2 show netstats");
    const auto &remote = row->remote;
    EXPECT_GE(remote[6], 1) << "thousands of frames received";
    EXPECT_GE(remote[0], 0) << "jitter";
    EXPECT_LT(remote[0], 40) << "jitter on loopback";
    EXPECT_EQ(remote[2], 0) << "lost";
    EXPECT_EQ(remote[3], 0) << "loss percent";
    EXPECT_EQ(remote[5], 0) << "out of order";

    EXPECT_EQ(phone.wait(40s), 0);
    const auto quality = eventsOf(phone.lines(), "quality");
    ASSERT_FALSE(quality.empty());
    EXPECT_TRUE(quality.back().value("final", false));
    EXPECT_GE(quality.back()["inbound"].value("received", 0), 1000);
    EXPECT_FALSE(quality.back()["rtt_ms"].is_null());
}
