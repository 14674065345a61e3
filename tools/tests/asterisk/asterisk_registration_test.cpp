// Registering iaxcall with a real Asterisk: MD5 behind call tokens,
// plaintext, a wrong password, the voicemail count in the acknowledgement,
// and registering again after the PBX restarted.
#include "asterisk_case.h"

#include <signal.h>

#include <thread>

using namespace std::chrono_literals;
using vesk::testing::AsteriskCase;
using vesk::testing::ChildProcess;
using vesk::testing::eventsOf;

namespace {

struct RegistrationCase {
    const char *name;
    const char *user;
    const char *password;
    bool accepted;
    int newMessages;
};

struct Registration : AsteriskCase, ::testing::WithParamInterface<RegistrationCase> {};

} // namespace

// `iax2 show peers` lists a registered user with our address and port, and
// once we release the registration the log says "Unregistered IAX2 'USER'".
// A wrong password is refused (REGREJ; Asterisk logs nothing) and leaves no
// address in `iax2 show peers`.
TEST_P(Registration, AsteriskAcceptsOrRefusesAndCountsVoicemail)
{
    const auto &c = GetParam();
    ASSERT_TRUE(pbx.start());
    ChildProcess phone(iaxcall(c.user, {"--register", "--answer", "--audio", "null"}, c.password));
    ASSERT_TRUE(phone.waitForLine({"\"registration\""}, 15s));
    const auto replies = eventsOf(phone.lines(), "registration");
    ASSERT_EQ(replies.size(), 1u);
    if (!c.accepted) {
        EXPECT_EQ(replies[0].value("reply", ""), "rejected");
        EXPECT_EQ(phone.wait(10s), 2);
        EXPECT_EQ(pbx.cli("iax2 show peers").find("127.0.0.1"), std::string::npos);
        return;
    }
    EXPECT_EQ(replies[0].value("reply", ""), "ack");
    EXPECT_EQ(replies[0].value("new_messages", -1), c.newMessages);

    const auto started = eventsOf(phone.lines(), "started");
    ASSERT_EQ(started.size(), 1u);
    const std::string port = std::to_string(started[0].value("port", 0));
    EXPECT_TRUE(pbx.waitForCli("iax2 show peers", {"127.0.0.1", port}, 5s)) << pbx.cli("iax2 show peers");
    phone.terminate(SIGTERM);
    EXPECT_EQ(phone.wait(10s), 0);
    EXPECT_TRUE(pbx.waitForLog({"Unregistered IAX2", std::string("'") + c.user + "'"}, 5s));
}

INSTANTIATE_TEST_SUITE_P(SampleUsers, Registration,
                         ::testing::Values(RegistrationCase{"Md5WithCallTokenAndMailbox", "alice", "", true, 2},
                                           RegistrationCase{"Plaintext", "carol", "", true, 0},
                                           RegistrationCase{"WrongPassword", "bob", "notbobs", false, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

// After `core restart now` the PBX has new call-token secrets and no live
// state: the phone registers again within the granted refresh (6 s here),
// and a call the PBX places (`channel originate IAX2/bob application
// Milliwatt o`, 1000 Hz) reaches it. Asterisk would restore the address from its
// database and log "Registered IAX2 'bob'" only for a new address, so the
// stored one is deleted first (`database del IAX/Registry bob`): the second
// such line is then our registration.
TEST_F(AsteriskCase, RegistersAgainAfterRestartWithinTheRefresh)
{
    ASSERT_TRUE(pbx.replaceLine("iax.conf", "maxregexpire=300", "maxregexpire=6"));
    ASSERT_TRUE(pbx.replaceLine("iax.conf", "minregexpire=60", "minregexpire=6"));
    ASSERT_TRUE(pbx.start());
    const std::string heard = file("heard.wav");
    ChildProcess phone(iaxcall("bob", {"--register", "--answer", "--codec", "ulaw", "--record", heard,
                                       "--hangup-after", "2", "--timeout", "40"}));
    ASSERT_TRUE(registered(phone));
    const auto registrations = [&] { return vesk::testing::countLinesWith(pbx.logLines(), {"Registered IAX2 'bob'"}); };
    const int before = registrations();
    pbx.cli("database del IAX/Registry bob");
    pbx.cli("core restart now");
    ASSERT_TRUE(pbx.waitForLog({"Asterisk is now restarting"}, 10s));
    ASSERT_TRUE(pbx.waitForCli("module show like chan_iax2", {"Running"}, 15s));
    const auto restarted = std::chrono::steady_clock::now();
    while (registrations() == before && std::chrono::steady_clock::now() - restarted < 8s)
        std::this_thread::sleep_for(100ms);
    ASSERT_GT(registrations(), before) << "no registration after the restart";

    pbx.cli("channel originate IAX2/bob application Milliwatt o");
    EXPECT_EQ(phone.wait(20s), 0);
    EXPECT_EQ(vesk::testing::connectedCodec(phone.lines()), "ulaw");
    EXPECT_GE(vesk::testing::recordedTone(heard, 1000.0), 0.75);
}
