// A phone on an open network, with real processes on loopback: iaxcall
// registered with iax-testserver while iax-flooder sprays its port, and a
// server that dies and comes back.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <thread>

#include "child_process.h"
#include "test_server_process.h"

using namespace std::chrono_literals;
using vesk::testing::ChildProcess;
using vesk::testing::countLinesWith;
using vesk::testing::TestServerProcess;

namespace {

const std::string Users = "user bob bobpw\n";

struct HostileNetwork : ::testing::Test {
    std::string passwordFile = ::testing::TempDir() + "/hostile-bob.pw";

    void SetUp() override { std::ofstream(passwordFile) << "bobpw\n"; }

    std::unique_ptr<ChildProcess> phone(int serverPort, std::vector<std::string> extra)
    {
        std::vector<std::string> argv{IAXCALL_PATH, "--port", "0", "--server", "127.0.0.1:" + std::to_string(serverPort),
                                      "--user", "bob", "--password-file", passwordFile, "--register", "--answer"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return std::make_unique<ChildProcess>(argv);
    }

    static int portOf(ChildProcess &process)
    {
        for (const auto &line : process.lines()) {
            const auto json = nlohmann::json::parse(line, nullptr, false);
            if (!json.is_discarded() && json.value("event", "") == "started")
                return json.at("port");
        }
        return 0;
    }

    static nlohmann::json statisticsOf(ChildProcess &process)
    {
        for (const auto &line : process.lines()) {
            const auto json = nlohmann::json::parse(line, nullptr, false);
            if (!json.is_discarded() && json.value("event", "") == "statistics")
                return json;
        }
        return {};
    }
};

} // namespace

TEST_F(HostileNetwork, AFloodOfJunkAndSpoofedFramesNeitherStopsNorEndsTheServersCall)
{
    TestServerProcess server(Users);
    ASSERT_TRUE(server.running());
    auto bob = phone(server.port(), {"--timeout", "60", "--hangup-after", "9"});
    ASSERT_TRUE(bob->waitForLine({"\"registration\"", "\"ack\""}));
    const int port = portOf(*bob);
    ASSERT_GT(port, 0);

    ChildProcess flooder({IAX_FLOODER_PATH, "--port", std::to_string(port), "--rate", "20000", "--seconds", "10"});
    std::this_thread::sleep_for(2s);
    // The genuine call arrives mid-flood and is answered; the spray names every call number meanwhile.
    server.send("call bob");
    ASSERT_TRUE(bob->waitForLine({"\"state\"", "\"complete\""}, 20s));
    EXPECT_FALSE(flooder.wait(0s)) << "the call was only answered after the flood";
    EXPECT_EQ(flooder.wait(30s), 0);

    // The phone hangs up itself after six seconds: nothing the flood sent ended the call first.
    EXPECT_EQ(bob->wait(30s), 0);
    for (const auto &line : bob->lines()) {
        EXPECT_EQ(line.find("hung up:"), std::string::npos) << line;
        EXPECT_EQ(line.find("rejected:"), std::string::npos) << line;
        EXPECT_EQ(line.find("connection lost"), std::string::npos) << line;
    }
    EXPECT_TRUE(server.waitForLine({"\"hangup\"", "\"cause\":16"}, 5s));
    const auto stats = statisticsOf(*bob);
    ASSERT_FALSE(stats.is_null());
    const std::uint64_t dropped = stats.value("malformed", 0ull) + stats.value("spoofed", 0ull) +
                                  stats.value("unknown_dialog", 0ull) + stats.value("refused", 0ull) +
                                  stats.value("duplicates", 0ull) + stats.value("out_of_window", 0ull);
    EXPECT_GT(dropped, 10000u) << stats.dump();
    EXPECT_GT(stats.value("spoofed", 0ull), 0u) << stats.dump();
}

// Every refresh is a whole new dialog (call token, challenge, answer,
// acknowledgement) whose replies the phone has to pick out of the flood, while
// the flood also names the refresh's own call numbers.
TEST_F(HostileNetwork, RegistrationRefreshesAreAcknowledgedThroughAFlood)
{
    TestServerProcess server(Users, {"--max-refresh", "2"});
    ASSERT_TRUE(server.running());
    auto bob = phone(server.port(), {"--timeout", "120"});
    ASSERT_TRUE(bob->waitForLine({"\"registration\"", "\"ack\""}));
    const int port = portOf(*bob);
    ASSERT_GT(port, 0);
    const std::vector<std::string> registered{"\"registered\"", "\"bob\""};

    ChildProcess flooder({IAX_FLOODER_PATH, "--port", std::to_string(port), "--rate", "20000", "--seconds", "12"});
    std::this_thread::sleep_for(2s);
    // The server acknowledges a refresh only after the phone answered its
    // challenge, and the phone starts the next refresh only once it took the
    // previous acknowledgement: two more acknowledgements prove a whole
    // refresh went through inside the flood.
    const int beforeFlood = countLinesWith(server.lines(), registered);
    bool refreshedDuringFlood = false;
    while (!refreshedDuringFlood && !flooder.wait(100ms))
        refreshedDuringFlood = countLinesWith(server.lines(), registered) >= beforeFlood + 2;
    EXPECT_TRUE(refreshedDuringFlood) << testing::PrintToString(server.lines());
    EXPECT_EQ(flooder.wait(60s), 0);

    // And the refreshes go on after it.
    const int afterFlood = countLinesWith(server.lines(), registered);
    const auto until = std::chrono::steady_clock::now() + 30s;
    while (countLinesWith(server.lines(), registered) == afterFlood && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(100ms);
    EXPECT_GT(countLinesWith(server.lines(), registered), afterFlood);
    EXPECT_EQ(countLinesWith(server.lines(), {"\"unregistered\""}), 0);
    // The account never left the registered state the phone reported first.
    const auto lines = bob->lines();
    EXPECT_EQ(countLinesWith(lines, {"\"registration\""}), countLinesWith(lines, {"\"registration\"", "\"ack\""}))
        << testing::PrintToString(lines);
}

TEST_F(HostileNetwork, ACallWhoseServerDiesEndsAsConnectionLost)
{
    auto server = std::make_unique<TestServerProcess>(Users);
    ASSERT_TRUE(server->running());
    auto bob = phone(server->port(), {"--timeout", "60", "--silence-timeout", "3"});
    ASSERT_TRUE(bob->waitForLine({"\"registration\"", "\"ack\""}));
    server->send("call bob");
    ASSERT_TRUE(bob->waitForLine({"\"state\"", "\"complete\""}, 20s));
    server.reset(); // gone without a word
    EXPECT_TRUE(bob->waitForLine({"connection lost"}, 20s)) << testing::PrintToString(bob->lines());
    EXPECT_EQ(bob->wait(20s), 0);
}

TEST_F(HostileNetwork, ARegistrationFollowsItsServerThroughARestartOnTheSamePort)
{
    const std::string config = ::testing::TempDir() + "/hostile-users.conf";
    std::ofstream(config) << Users;
    auto startServer = [&](int port) {
        auto process = std::make_unique<ChildProcess>(std::vector<std::string>{
            IAX_TESTSERVER_PATH, "--config", config, "--port", std::to_string(port), "--max-refresh", "2"});
        EXPECT_TRUE(process->waitForLine({"\"listening\""}));
        return process;
    };
    auto first = startServer(0);
    int port = 0;
    for (const auto &line : first->lines())
        if (const auto json = nlohmann::json::parse(line, nullptr, false); json.value("event", "") == "listening")
            port = json.at("port");
    ASSERT_GT(port, 0);
    auto bob = phone(port, {"--timeout", "120"});
    ASSERT_TRUE(bob->waitForLine({"\"registration\"", "\"ack\""}));

    first.reset();
    ASSERT_TRUE(bob->waitForLine({"\"registration\"", "\"timeout\""}, 60s));
    auto second = startServer(port);
    ASSERT_TRUE(second->waitForLine({"\"registered\"", "\"bob\""}, 30s));
    // Calls from the server that came back ring the phone again.
    second->send("call bob");
    EXPECT_TRUE(bob->waitForLine({"\"state\"", "\"complete\""}, 20s));
}
