// iaxcall's exit codes and its JSON lines, against iax-testserver.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <thread>
#include <tuple>

#include "child_process.h"
#include "free_udp_port.h"
#include "test_server_process.h"

using namespace std::chrono_literals;
using vesk::testing::ChildProcess;
using vesk::testing::freeUdpPort;
using vesk::testing::TestServerProcess;

namespace {

// The framework builds a new fixture object for each test, so each one starts its own server with
// an empty log. The tests that count the server's lines rely on that.
struct Iaxcall : ::testing::Test {
    // One directive per line, so each needs its newline even where the literal continues on the
    // next source line. What an extension does decides the exit code the tests expect from
    // dialling it: 604 gives 4, 603 gives 5, 602 rings until --timeout and gives 6.
    TestServerProcess server{"user bob bobpw\nuser alice alicepw\nextension 600 echo\nextension 602 ring\n"
                             "extension 603 busy\nextension 604 reject\nextension 606 busy-keep\n"
                             "extension 607 congestion-keep\nmailbox alice 3 7\n"};
    std::string passwordFile = ::testing::TempDir() + "/bob.pw";

    // A failed ASSERT in here skips the test body, so no test runs against a server that did not
    // start.
    void SetUp() override
    {
        ASSERT_TRUE(server.running());
        std::ofstream(passwordFile) << "bobpw\n";
    }

    // Runs iaxcall to its end against the fixture's server and blocks meanwhile, so a phone that
    // has to be alive beside another one is started as a ChildProcess by the test itself. `lines`
    // is overwritten, not appended to, and a test may reuse one vector for several runs.
    int run(std::vector<std::string> args, std::vector<std::string> *lines = nullptr)
    {
        std::vector<std::string> argv{IAXCALL_PATH, "--port", "0", "--server",
                                      "127.0.0.1:" + std::to_string(server.port())};
        argv.insert(argv.end(), args.begin(), args.end());
        ChildProcess call(argv);
        // Longer than the largest --timeout passed through here (20 s), so iaxcall's own limit
        // comes first.
        const auto code = call.wait(30s);
        // Read only after the wait, so that the last events are among the lines.
        if (lines)
            *lines = call.lines();
        // No exit code within the wait becomes -1, which no test expects, so a hanging iaxcall
        // shows as a failed comparison.
        return code.value_or(-1);
    }
};

} // namespace

TEST_F(Iaxcall, ExitCodesTellTheOutcome)
{
    const std::string pw = passwordFile;
    const std::string wrong = ::testing::TempDir() + "/wrong.pw";
    std::ofstream(wrong) << "nope\n";
    struct Case {
        std::vector<std::string> args;
        int code;
    };
    // Expected codes by outcome: 0 done, 1 bad usage, 2 wrong password, 4 rejected, 5 busy or
    // congestion, 6 not answered in time, 7 no call came in. The rows for 606 and 607 get no
    // hangup from the server, so code 5 has to come from the busy or congestion signal alone.
    const Case cases[] = {
        {{"--user", "bob", "--password-file", pw, "--register"}, 0},
        {{"--user", "bob", "--password-file", wrong, "--register"}, 2},
        {{"--user", "bob", "--password-file", pw, "--dial", "600", "--hangup-after", "0.3"}, 0},
        {{"--user", "bob", "--password-file", pw, "--dial", "604"}, 4},
        {{"--user", "bob", "--password-file", pw, "--dial", "603"}, 5},
        // As a PBX does: BUSY or CONGESTION, and the channel kept open.
        {{"--user", "bob", "--password-file", pw, "--dial", "606", "--timeout", "20"}, 5},
        {{"--user", "bob", "--password-file", pw, "--dial", "607", "--timeout", "20"}, 5},
        {{"--user", "bob", "--password-file", pw, "--dial", "602", "--timeout", "1"}, 6},
        {{"--answer", "--timeout", "0.5"}, 7},
        {{"--register"}, 1},
        {{"--user", "bob", "--password", "bobpw", "--register"}, 1}, // no password on the command line
        {{"--dial", "600", "--codec", "ulaw,g729"}, 1},
        {{"--dial", "600", "--record", "/nonexistent/heard.wav"}, 1},
    };
    // EXPECT rather than ASSERT: a failing row prints its arguments and the remaining rows still
    // run.
    for (const auto &c : cases)
        EXPECT_EQ(run(c.args), c.code) << testing::PrintToString(c.args);
}

TEST_F(Iaxcall, PrintsEveryEventAsOneJsonLineAndSendsDtmf)
{
    std::vector<std::string> lines;
    ASSERT_EQ(run({"--user", "bob", "--password-file", passwordFile, "--register", "--dial", "600", "--dtmf", "42#",
                   "--hangup-after", "0.3"},
                  &lines),
              0);
    std::vector<std::string> kinds;
    for (const auto &line : lines) {
        const auto json = nlohmann::json::parse(line, nullptr, false);
        // Has to stop here on a line that does not parse, because at() below throws on a discarded
        // value. It also throws when "event" is missing, which fails the test too.
        ASSERT_FALSE(json.is_discarded()) << line;
        kinds.push_back(json.at("event"));
    }
    // Only the first and last events have a fixed place; registration and state may appear
    // anywhere between them.
    EXPECT_EQ(kinds.front(), "started");
    EXPECT_EQ(kinds.back(), "exit");
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), "registration"), kinds.end());
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), "state"), kinds.end());
    // Checked in the server's log, not in iaxcall's own lines, so the digits really crossed the
    // connection. The quotes are part of the search text: a 4 inside some number does not match.
    // The order of the digits is not checked.
    for (const char *digit : {"\"4\"", "\"2\"", "\"#\""})
        EXPECT_TRUE(server.waitForLine({"\"dtmf\"", digit}, 2s)) << digit;
}

// alice has a mailbox with 3 new and 7 old messages; bob has none.
TEST_F(Iaxcall, RegistrationEventsCarryTheVoicemailCounts)
{
    const std::string alicePw = ::testing::TempDir() + "/alice.pw";
    std::ofstream(alicePw) << "alicepw\n";
    // The last two values are new and old messages, in the order of the server's mailbox line.
    // Bob's zeros show that an account without a mailbox still gets the fields.
    for (const auto &[user, pw, fresh, old] : {std::tuple{"alice", alicePw, 3, 7}, std::tuple{"bob", passwordFile, 0, 0}}) {
        std::vector<std::string> lines;
        ASSERT_EQ(run({"--user", user, "--password-file", pw, "--register"}, &lines), 0);
        // Both words must be in the same line, so a registration event with another status is
        // passed over.
        const auto ack = std::find_if(lines.begin(), lines.end(), [](const std::string &line) {
            return line.find("\"registration\"") != std::string::npos && line.find("\"ack\"") != std::string::npos;
        });
        ASSERT_NE(ack, lines.end()) << user;
        const auto json = nlohmann::json::parse(*ack);
        EXPECT_EQ(json.at("new_messages"), fresh) << user;
        EXPECT_EQ(json.at("old_messages"), old) << user;
        // Old messages sit in the high byte and new ones in the low byte: for alice (7 << 8) | 3 =
        // 1795, for bob 0.
        EXPECT_EQ(json.at("msgcount"), (old << 8) | fresh) << user;
    }
}

TEST_F(Iaxcall, TwoPhonesTalkThroughTheServerByUserName)
{
    const std::string alicePw = ::testing::TempDir() + "/alice.pw";
    std::ofstream(alicePw) << "alicepw\n";
    const std::string where = "127.0.0.1:" + std::to_string(server.port());
    // Started directly because run() would block until she exits, and she has to be waiting while
    // bob dials.
    ChildProcess alice({IAXCALL_PATH, "--port", "0", "--server", where, "--user", "alice", "--password-file", alicePw,
                        "--register", "--answer", "--timeout", "20"});
    // Bob dials her by user name, which the server can only resolve once her registration is in.
    ASSERT_TRUE(alice.waitForLine({"\"registration\"", "\"ack\""}));
    std::vector<std::string> bob;
    EXPECT_EQ(run({"--user", "bob", "--password-file", passwordFile, "--dial", "alice", "--dtmf", "9",
                   "--hangup-after", "0.5"},
                  &bob),
              0);
    // She has no --hangup-after of her own: bob's hang-up after half a second, passed on by the
    // server, is what ends her.
    EXPECT_EQ(alice.wait(10s), 0);
    EXPECT_TRUE(alice.waitForLine({"\"dtmf\"", "\"9\""}, 1s));
    EXPECT_TRUE(alice.waitForLine({"\"complete\"", "\"remote\":\"bob\""}, 1s));
    // alice's call came in on her registration, the first (id 0); the call bob placed names none.
    EXPECT_TRUE(alice.waitForLine({"\"state\"", "\"remote\":\"bob\"", "\"registration\":0"}, 1s));
    // Equal counts mean that no state line of bob's names a registration. The check after it rules
    // out the empty case, where 0 would equal 0.
    EXPECT_EQ(vesk::testing::countLinesWith(bob, {"\"state\"", "\"registration\":-1"}),
              vesk::testing::countLinesWith(bob, {"\"state\""}));
    EXPECT_GT(vesk::testing::countLinesWith(bob, {"\"state\""}), 0);
}

// The test environment sets VESK_AUDIO_DRIVER=null: the default audio of
// iaxcall is the devices, so the override reaching it shows as the one
// "null" device; a number that is no device is a usage error.
TEST_F(Iaxcall, ListsAndChoosesAudioDevices)
{
    std::vector<std::string> lines;
    ASSERT_EQ(run({"--list-devices"}, &lines), 0);
    // Listing prints the device and nothing else, without the started and exit events of a normal
    // run.
    ASSERT_EQ(lines.size(), 1U);
    const auto device = nlohmann::json::parse(lines.front());
    // Compares the whole object, so an added or missing field fails as well.
    EXPECT_EQ(device, (nlohmann::json{{"device", 0}, {"name", "null"}, {"input", true}, {"output", true},
                                      {"ring", true}}));

    const std::string pw = passwordFile;
    const std::vector<std::string> call{"--user", "bob", "--password-file", pw, "--dial", "600", "--hangup-after", "0.3"};
    // Puts the options under test in front of a call that otherwise succeeds with 0, so a
    // different exit code comes from those options.
    const auto with = [&](std::vector<std::string> extra) {
        extra.insert(extra.end(), call.begin(), call.end());
        return extra;
    };
    EXPECT_EQ(run(with({"--input", "0", "--output", "0", "--ring", "0"})), 0);
    EXPECT_EQ(run(with({"--audio", "null"})), 0);
    // The only device is number 0, so 1 is already one past the end.
    EXPECT_EQ(run(with({"--input", "1"})), 1);
    EXPECT_EQ(run(with({"--ring", "-1"})), 1);
    EXPECT_EQ(run(with({"--audio", "speakers"})), 1);
}

namespace {

// With exceptions turned off, a failed parse gives a discarded value instead of throwing. An empty
// line does not parse either, so it would count as a message below.
bool isJson(const std::string &line)
{
    return !nlohmann::json::parse(line, nullptr, false).is_discarded();
}

} // namespace

// Every refusal is one line on standard error that names the problem, and
// its own exit code; nothing is sent to a server that is iaxcall itself.
TEST_F(Iaxcall, UsageErrorsAndUnreachableServersSayWhyInOneLine)
{
    const std::string where = "127.0.0.1:" + std::to_string(server.port());
    // Taken once and used both as iaxcall's own port and as its server's, which makes the two
    // addresses equal.
    const std::string self = std::to_string(freeUdpPort());
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string says;
    };
    // The texts are fragments to be found inside the message, not whole messages. The host name
    // ends in .invalid, a domain reserved so that it never resolves, which makes code 8
    // independent of the network.
    const Case cases[] = {
        {{}, 1, "give --register, --dial NUMBER or --answer"},
        {{"--dial", "600"}, 1, "--dial needs --server"},
        {{"--server", "127.0.0.1:99999", "--dial", "600"}, 1, "the port must be a number from 1 to 65535"},
        {{"--server", "[::1", "--dial", "600"}, 1, "brackets"},
        {{"--server", where, "--register"}, 1, "--register needs --server and --user"},
        {{"--server", where, "--user", "bob", "--register"}, 1, "--user needs --password-file, or --no-password"},
        {{"--server", where, "--user", "bob", "--password-file", "/nonexistent/bob.pw", "--register"}, 1,
         "cannot read the password file /nonexistent/bob.pw"},
        {{"--server", where, "--dial", "600", "--timeout", "soon"}, 1, "--timeout"},
        {{"--frobnicate"}, 1, "--frobnicate"},
        {{"--server", "no-such-host.invalid", "--dial", "600"}, 8, "cannot find the server no-such-host.invalid"},
        // With no server on its port, the address is iaxcall's own.
        {{"--port", self, "--server", "127.0.0.1:" + self, "--dial", "600"}, 9, "no server at 127.0.0.1:" + self},
        {{"--port", self, "--server", "127.0.0.1:" + self, "--user", "bob", "--no-password", "--register"}, 9,
         "no server at 127.0.0.1:" + self},
    };
    for (const auto &c : cases) {
        // run() is not used here because it puts --port and --server in front, and several rows
        // are about those being absent, malformed or pointing at iaxcall itself.
        std::vector<std::string> argv{IAXCALL_PATH, "--audio", "null"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        ChildProcess call(argv, true);
        EXPECT_EQ(call.wait(30s).value_or(-1), c.code) << testing::PrintToString(c.args);
        std::vector<std::string> messages;
        for (const auto &line : call.lines())
            if (!isJson(line))
                messages.push_back(line);
        // ASSERT, because front() below needs an element. Unlike a wrong exit code, a wrong number
        // of messages ends the loop.
        ASSERT_EQ(messages.size(), 1U) << testing::PrintToString(c.args) << testing::PrintToString(messages);
        // rfind from position 0 can only match at the very start, so this tests the prefix.
        EXPECT_EQ(messages.front().rfind("iaxcall: ", 0), 0U) << messages.front();
        EXPECT_NE(messages.front().find(c.says), std::string::npos) << messages.front();
    }
    // Four rows name this server's real address. Its log staying at one line shows that they were
    // refused before the server had anything to report.
    EXPECT_EQ(server.lines().size(), 1U) << "only the server's own listening line";
}

// SIGTERM, SIGINT and SIGHUP end iaxcall as its own end does: the call hung
// up, the registration released, exit code 0.
TEST_F(Iaxcall, EndSignalsHangUpAndReleaseTheRegistration)
{
    const std::string where = "127.0.0.1:" + std::to_string(server.port());
    // The three rounds share one server whose log keeps growing, so the expected count of each
    // event is the round number: 1, 2, then 3.
    int round = 0;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        ++round;
        ChildProcess call({IAXCALL_PATH, "--port", "0", "--audio", "null", "--server", where, "--user", "bob",
                           "--password-file", passwordFile, "--register", "--dial", "600", "--timeout", "20"});
        // The signal must find an answered call, or there would be no hang-up to look for.
        ASSERT_TRUE(call.waitForLine({"\"state\"", "\"complete\""})) << signal;
        // Taken before the signal is sent, so the limit below covers the whole shutdown.
        const auto sent = std::chrono::steady_clock::now();
        call.terminate(signal);
        // A process still running after two seconds gives no exit code, which does not equal 0.
        EXPECT_EQ(call.wait(2s), 0) << signal;
        EXPECT_LE(std::chrono::steady_clock::now() - sent, 2s);
        // What the server saw by the time iaxcall ended, give or take the loopback's delivery.
        const auto seen = [&](const std::vector<std::string> &parts) {
            // Polls for up to 100 times 10 ms, one second, and stops as soon as the count is
            // reached. The count is then compared for equality, so a surplus hangup or release
            // fails too.
            for (int i = 0; i < 100 && vesk::testing::countLinesWith(server.lines(), parts) < round; ++i)
                std::this_thread::sleep_for(10ms);
            return vesk::testing::countLinesWith(server.lines(), parts);
        };
        EXPECT_EQ(seen({"\"hangup\""}), round) << signal;
        EXPECT_EQ(seen({"\"unregistered\"", "\"bob\""}), round) << signal;
    }
}

// The server calls bob, who answers and hands the call on: to alice, which
// the server carries out (bob's call ends, alice gets the server's caller),
// and to a number that leads nowhere, which the server leaves with bob as
// Asterisk does; bob then reports the refusal and hangs up.
TEST_F(Iaxcall, TransferIsCarriedOutOrRefused)
{
    const std::string alicePw = ::testing::TempDir() + "/alice.pw";
    std::ofstream(alicePw) << "alicepw\n";
    const std::string where = "127.0.0.1:" + std::to_string(server.port());
    // She serves only the first case: she answers the transferred call, hangs up after half a
    // second and exits. The second case does not need her.
    ChildProcess alice({IAXCALL_PATH, "--port", "0", "--server", where, "--user", "alice", "--password-file", alicePw,
                        "--register", "--answer", "--hangup-after", "0.5", "--timeout", "25"});
    ASSERT_TRUE(alice.waitForLine({"\"registration\"", "\"ack\""}));

    struct Case {
        const char *target;
        int code;
        const char *serverSays;
    };
    // Code 11 is the refused transfer. Each case starts a new bob, who has to register again
    // before the server can call him.
    for (const Case c : {Case{"alice", 0, "\"transferred\""}, Case{"999", 11, "\"transfer-failed\""}}) {
        ChildProcess bob({IAXCALL_PATH, "--port", "0", "--server", where, "--user", "bob", "--password-file",
                          passwordFile, "--register", "--answer", "--transfer", c.target, "--transfer-after", "0.3",
                          "--timeout", "20"});
        ASSERT_TRUE(bob.waitForLine({"\"registration\"", "\"ack\""}));
        server.send("call bob");
        EXPECT_EQ(bob.wait(20s), c.code) << c.target;
        // The target is searched for along with the event, so the line of one case cannot satisfy
        // the other.
        EXPECT_TRUE(server.waitForLine({c.serverSays, c.target}, 2s)) << c.target;
        if (c.code == 11) {
            EXPECT_TRUE(bob.waitForLine({"\"transfer refused\""}, 1s));
        }
    }
    EXPECT_EQ(alice.wait(20s), 0);
    // Alice sees the server's caller, 9000, and not bob, which shows that she was connected to the
    // original caller.
    EXPECT_TRUE(alice.waitForLine({"\"complete\"", "\"remote\":\"9000\""}, 1s));
}

// The echo extension sends our frames back: both directions carry voice,
// and after the first PING (5 s) the server's report of how it hears us.
TEST_F(Iaxcall, PrintsQualityDuringTheCallAndALastLineAtItsEnd)
{
    std::vector<std::string> lines;
    // Six seconds of call outlast the first PING at five; without it the outbound report and the
    // round trip time could not be required below.
    ASSERT_EQ(run({"--user", "bob", "--password-file", passwordFile, "--dial", "600", "--audio", "null",
                   "--stats-interval", "1", "--hangup-after", "6"},
                  &lines),
              0);
    std::vector<nlohmann::json> quality;
    for (const auto &line : lines)
        if (const auto json = nlohmann::json::parse(line, nullptr, false); json.value("event", "") == "quality")
            quality.push_back(json);
    // One line a second over six seconds plus the final one would be about seven; five leaves room
    // for timing. It also makes sure that back() has an element.
    ASSERT_GE(quality.size(), 5u);
    // Covers all lines but the last, as only that one may be marked final.
    for (std::size_t i = 0; i + 1 < quality.size(); ++i)
        EXPECT_FALSE(quality[i].at("final").get<bool>()) << i;
    const auto &last = quality.back();
    EXPECT_TRUE(last.at("final").get<bool>());
    EXPECT_EQ(last.at("codec"), "opus");
    const auto &inbound = last.at("inbound");
    // More than 200 frames in six seconds is a floor of about 33 a second, well above what a few
    // stray frames would reach.
    EXPECT_GT(inbound.at("received").get<int>(), 200) << last.dump();
    EXPECT_EQ(inbound.at("lost"), 0) << last.dump();
    // Null means that the server has not reported yet. Stops here because reading a field of null
    // would throw.
    ASSERT_FALSE(last.at("outbound").is_null()) << last.dump();
    EXPECT_GT(last.at("outbound").at("received").get<int>(), 200) << last.dump();
    ASSERT_FALSE(last.at("rtt_ms").is_null()) << last.dump();
    EXPECT_LT(last.at("rtt_ms").get<int>(), 100) << "on loopback";
    EXPECT_GT(last.at("estimated_mos").get<double>(), 4.0) << last.dump();
    // Only their presence is checked, since the values depend on timing.
    for (const char *field : {"loss_percent", "late", "out_of_order", "jitter_ms", "jitter_buffer_ms"})
        EXPECT_TRUE(inbound.contains(field)) << field;

    // 0 turns them off, the last one too.
    ASSERT_EQ(run({"--user", "bob", "--password-file", passwordFile, "--dial", "600", "--audio", "null",
                   "--stats-interval", "0", "--hangup-after", "1.5"},
                  &lines),
              0);
    // The vector holds only the second run by now. That call lasted 1.5 s, long enough for a line
    // at a one-second interval to have shown up.
    for (const auto &line : lines)
        EXPECT_EQ(line.find("\"quality\""), std::string::npos) << line;
}
