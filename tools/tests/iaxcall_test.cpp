// iaxcall's exit codes and its JSON lines, against iax-testserver.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <tuple>

#include "child_process.h"
#include "test_server_process.h"

using namespace std::chrono_literals;
using vesk::testing::ChildProcess;
using vesk::testing::TestServerProcess;

namespace {

struct Iaxcall : ::testing::Test {
    TestServerProcess server{"user bob bobpw\nuser alice alicepw\nextension 600 echo\nextension 602 ring\n"
                             "extension 603 busy\nextension 604 reject\nextension 606 busy-keep\n"
                             "extension 607 congestion-keep\nmailbox alice 3 7\n"};
    std::string passwordFile = ::testing::TempDir() + "/bob.pw";

    void SetUp() override
    {
        ASSERT_TRUE(server.running());
        std::ofstream(passwordFile) << "bobpw\n";
    }

    int run(std::vector<std::string> args, std::vector<std::string> *lines = nullptr)
    {
        std::vector<std::string> argv{IAXCALL_PATH, "--port", "0", "--server",
                                      "127.0.0.1:" + std::to_string(server.port())};
        argv.insert(argv.end(), args.begin(), args.end());
        ChildProcess call(argv);
        const auto code = call.wait(30s);
        if (lines)
            *lines = call.lines();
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
        ASSERT_FALSE(json.is_discarded()) << line;
        kinds.push_back(json.at("event"));
    }
    EXPECT_EQ(kinds.front(), "started");
    EXPECT_EQ(kinds.back(), "exit");
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), "registration"), kinds.end());
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), "state"), kinds.end());
    for (const char *digit : {"\"4\"", "\"2\"", "\"#\""})
        EXPECT_TRUE(server.waitForLine({"\"dtmf\"", digit}, 2s)) << digit;
}

// alice has a mailbox with 3 new and 7 old messages; bob has none.
TEST_F(Iaxcall, RegistrationEventsCarryTheVoicemailCounts)
{
    const std::string alicePw = ::testing::TempDir() + "/alice.pw";
    std::ofstream(alicePw) << "alicepw\n";
    for (const auto &[user, pw, fresh, old] : {std::tuple{"alice", alicePw, 3, 7}, std::tuple{"bob", passwordFile, 0, 0}}) {
        std::vector<std::string> lines;
        ASSERT_EQ(run({"--user", user, "--password-file", pw, "--register"}, &lines), 0);
        const auto ack = std::find_if(lines.begin(), lines.end(), [](const std::string &line) {
            return line.find("\"registration\"") != std::string::npos && line.find("\"ack\"") != std::string::npos;
        });
        ASSERT_NE(ack, lines.end()) << user;
        const auto json = nlohmann::json::parse(*ack);
        EXPECT_EQ(json.at("new_messages"), fresh) << user;
        EXPECT_EQ(json.at("old_messages"), old) << user;
        EXPECT_EQ(json.at("msgcount"), (old << 8) | fresh) << user;
    }
}

TEST_F(Iaxcall, TwoPhonesTalkThroughTheServerByUserName)
{
    const std::string alicePw = ::testing::TempDir() + "/alice.pw";
    std::ofstream(alicePw) << "alicepw\n";
    const std::string where = "127.0.0.1:" + std::to_string(server.port());
    ChildProcess alice({IAXCALL_PATH, "--port", "0", "--server", where, "--user", "alice", "--password-file", alicePw,
                        "--register", "--answer", "--timeout", "20"});
    ASSERT_TRUE(alice.waitForLine({"\"registration\"", "\"ack\""}));
    std::vector<std::string> bob;
    EXPECT_EQ(run({"--user", "bob", "--password-file", passwordFile, "--dial", "alice", "--dtmf", "9",
                   "--hangup-after", "0.5"},
                  &bob),
              0);
    EXPECT_EQ(alice.wait(10s), 0);
    EXPECT_TRUE(alice.waitForLine({"\"dtmf\"", "\"9\""}, 1s));
    EXPECT_TRUE(alice.waitForLine({"\"complete\"", "\"remote\":\"bob\""}, 1s));
}

// The test environment sets VESK_AUDIO_DRIVER=null: the default audio of
// iaxcall is the devices, so the override reaching it shows as the one
// "null" device; a number that is no device is a usage error.
TEST_F(Iaxcall, ListsAndChoosesAudioDevices)
{
    std::vector<std::string> lines;
    ASSERT_EQ(run({"--list-devices"}, &lines), 0);
    ASSERT_EQ(lines.size(), 1U);
    const auto device = nlohmann::json::parse(lines.front());
    EXPECT_EQ(device, (nlohmann::json{{"device", 0}, {"name", "null"}, {"input", true}, {"output", true},
                                      {"ring", true}}));

    const std::string pw = passwordFile;
    const std::vector<std::string> call{"--user", "bob", "--password-file", pw, "--dial", "600", "--hangup-after", "0.3"};
    const auto with = [&](std::vector<std::string> extra) {
        extra.insert(extra.end(), call.begin(), call.end());
        return extra;
    };
    EXPECT_EQ(run(with({"--input", "0", "--output", "0", "--ring", "0"})), 0);
    EXPECT_EQ(run(with({"--audio", "null"})), 0);
    EXPECT_EQ(run(with({"--input", "1"})), 1);
    EXPECT_EQ(run(with({"--ring", "-1"})), 1);
    EXPECT_EQ(run(with({"--audio", "speakers"})), 1);
}
