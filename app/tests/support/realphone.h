#pragma once

#include "phoneundertest.h"
#include "test_server_process.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// The real phone registered with an iax-testserver process of its own on
// loopback: the fast, scriptable peer.
class RealPhone : public PhoneUnderTest
{
public:
    // bob and alice; the test extensions, with busy and congestion both ways.
    static const std::string standardConfig;

    // `serverArguments` go to the server's command line.
    explicit RealPhone(const std::string &serverConfig = standardConfig,
                       std::vector<std::string> serverArguments = {});
    ~RealPhone() override;

    vesk::testing::TestServerProcess server;

    QString serverAddress() const;
    // bob with his password at the test server, started and logged in.
    [[nodiscard]] bool startLoggedIn(int maxCalls = 1, const Settings &settings = {});

    // Until the server has printed `count` lines that carry every part.
    [[nodiscard]] bool waitForServer(const std::vector<std::string> &parts, int count = 1);
    int serverLines(const std::vector<std::string> &parts);
    std::vector<nlohmann::json> serverEvents(const std::string &event);
};
