/*
 * Pairs the phone with a test server process that it owns, logs in as one of the server's
 * configured users, and checks the server's side of a call through its printed lines. Those lines
 * are matched either by the text they contain or as JSON events.
 */
#include "realphone.h"

#include <QTest>

// One directive per line. The bob entry must agree with the name and password that startLoggedIn()
// uses.
const std::string RealPhone::standardConfig = "user bob bobpw\n"
                                              "user alice alicepw\n"
                                              "extension 600 echo\n"
                                              "extension 601 tone\n"
                                              "extension 602 ring\n"
                                              "extension 603 busy\n"
                                              "extension 604 reject\n"
                                              "extension 605 congestion\n"
                                              "extension 606 busy-keep\n"
                                              "extension 607 congestion-keep\n";

RealPhone::RealPhone(const std::string &serverConfig, std::vector<std::string> serverArguments)
    : server(serverConfig, std::move(serverArguments))
{
}

// The phone ends before its server, so it can still release its registration.
RealPhone::~RealPhone()
{
    // The server is a member of this class and is destroyed before the base destructor runs, so
    // leaving quit() to the base would be too late.
    quit();
}

QString RealPhone::serverAddress() const
{
    return QStringLiteral("127.0.0.1:%1").arg(server.port());
}

bool RealPhone::startLoggedIn(int maxCalls, const Settings &settings)
{
    return PhoneUnderTest::startLoggedIn(QStringLiteral("bob"), QStringLiteral("bobpw"), serverAddress(), maxCalls,
                                         settings);
}

int RealPhone::serverLines(const std::vector<std::string> &parts)
{
    return vesk::testing::countLinesWith(server.lines(), parts);
}

bool RealPhone::waitForServer(const std::vector<std::string> &parts, int count)
{
    // Matching lines printed before the call count too, so waiting for a second occurrence takes a
    // count of 2.
    return QTest::qWaitFor([&] { return serverLines(parts) >= count; }, PatienceMs);
}

std::vector<nlohmann::json> RealPhone::serverEvents(const std::string &event)
{
    std::vector<nlohmann::json> events;
    for (const std::string &line : server.lines()) {
        // With exceptions off, a line that is not JSON comes back as discarded and is skipped.
        auto json = nlohmann::json::parse(line, nullptr, false);
        if (!json.is_discarded() && json.value("event", std::string()) == event)
            events.push_back(std::move(json));
    }
    return events;
}
