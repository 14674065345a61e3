#include "modaldialogs.h"
#include "realphone.h"
#include "settingsdialog.h"

#include <iaxc.h>

#include <QTest>

#include <algorithm>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// Registration as the user sees it: the real phone against a real server.
class E2eRegistrationTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { RealPhone::prepareProcess(); }
    void acceptedThenReleasedAtQuit();
    void wrongPasswordIsRejected();
    void silentServerTimesOut();
    void unreadableServerLeavesTheWayToTheSettings();
    void theOwnAddressIsNoServer();
    void settingsOkRegistersAgainAndReleasesTheOldRegistration();
    void lostServerIsFollowedThroughItsRestart();
};

void E2eRegistrationTest::acceptedThenReleasedAtQuit()
{
    RealPhone phone;
    QVERIFY(phone.server.running());
    QVERIFY2(phone.startLoggedIn(), qPrintable(phone.status()));
    QCOMPARE(phone.buttons(), QStringLiteral("1010111"));
    QVERIFY(phone.waitForServer({"\"registered\"", "\"bob\""}));
    phone.quit();
    QVERIFY(phone.waitForServer({"\"unregistered\"", "\"bob\""}));
}

void E2eRegistrationTest::wrongPasswordIsRejected()
{
    RealPhone phone;
    phone.storeAccount(QStringLiteral("bob"), QStringLiteral("not-bobs"), phone.serverAddress());
    phone.start();
    QVERIFY2(phone.waitForStatus(QStringLiteral("Reg. Rejected [bob]")), qPrintable(phone.status()));
    QCOMPARE(phone.buttons(), QStringLiteral("0000011"));
    QCOMPARE(phone.serverLines({"\"registered\""}), 0);
}

// A port that takes datagrams and never answers.
void E2eRegistrationTest::silentServerTimesOut()
{
    const int silent = ::socket(AF_INET, SOCK_DGRAM, 0);
    QVERIFY(silent >= 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    QVERIFY(::bind(silent, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0);
    QVERIFY(::getsockname(silent, reinterpret_cast<sockaddr *>(&address), &length) == 0);

    RealPhone phone;
    phone.storeAccount(QStringLiteral("bob"), QStringLiteral("bobpw"),
                       QStringLiteral("127.0.0.1:%1").arg(ntohs(address.sin_port)));
    phone.start();
    // The library gives up after its retransmissions, some 30 s on an idle machine.
    const bool timedOut = phone.waitForStatus(QStringLiteral("Reg. Timeout [bob]"), 4 * RealPhone::PatienceMs);
    ::close(silent);
    QVERIFY2(timedOut, qPrintable(phone.status()));
    QCOMPARE(phone.buttons(), QStringLiteral("0000011"));
}

// A stored server the library cannot read: the settings stay reachable, and
// correcting the server there logs in.
void E2eRegistrationTest::unreadableServerLeavesTheWayToTheSettings()
{
    RealPhone phone;
    phone.storeAccount(QStringLiteral("bob"), QStringLiteral("bobpw"), QStringLiteral("127.0.0.1:70000"));
    phone.start();
    QCOMPARE(phone.status(), QStringLiteral("Bad Server [127.0.0.1:70000]"));
    QCOMPARE(phone.buttons(), QStringLiteral("0000011"));

    const QString corrected = phone.serverAddress();
    whenModalOpens<SettingsDialog>([corrected](SettingsDialog *dialog) {
        dialog->lineEdit_ServerName->setText(corrected);
        dialog->okButton->click();
    });
    phone.button("pushButton_Settings")->click();
    QVERIFY2(phone.waitForStatus(QStringLiteral("Logged In [ bob ]")), qPrintable(phone.status()));
}

// With no server on the account's port the phone may hold that port itself:
// it never registers with itself, and says there is no server.
void E2eRegistrationTest::theOwnAddressIsNoServer()
{
    const int probe = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    QVERIFY(::bind(probe, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0);
    QVERIFY(::getsockname(probe, reinterpret_cast<sockaddr *>(&address), &length) == 0);
    ::close(probe);
    const int port = ntohs(address.sin_port);
    iaxc_set_preferred_source_udp_port(port);

    RealPhone phone;
    const QString own = QStringLiteral("127.0.0.1:%1").arg(port);
    phone.storeAccount(QStringLiteral("bob"), QStringLiteral("bobpw"), own);
    phone.start();
    iaxc_set_preferred_source_udp_port(0);
    QCOMPARE(iaxc_get_bind_port(), port);
    QVERIFY2(phone.waitForStatus(QStringLiteral("no server at ") + own), qPrintable(phone.status()));
    QCOMPARE(phone.buttons(), QStringLiteral("0000011"));
}

void E2eRegistrationTest::settingsOkRegistersAgainAndReleasesTheOldRegistration()
{
    RealPhone phone;
    QVERIFY2(phone.startLoggedIn(), qPrintable(phone.status()));
    QVERIFY(phone.waitForServer({"\"registered\"", "\"bob\""}));

    whenModalOpens<SettingsDialog>([](SettingsDialog *dialog) { dialog->okButton->click(); });
    phone.button("pushButton_Settings")->click();
    QVERIFY(phone.waitForServer({"\"registered\"", "\"bob\""}, 2));
    QVERIFY(phone.waitForServer({"\"unregistered\"", "\"bob\""}));
    QVERIFY2(phone.waitForStatus(QStringLiteral("Logged In [ bob ]")), qPrintable(phone.status()));

    // The old registration was released before the new one was made.
    const auto lines = phone.server.lines();
    const auto isLine = [](const char *event) {
        return [event](const std::string &line) { return line.find(event) != std::string::npos; };
    };
    const auto released = std::find_if(lines.begin(), lines.end(), isLine("\"unregistered\""));
    const auto again = std::find_if(std::next(std::find_if(lines.begin(), lines.end(), isLine("\"registered\""))),
                                    lines.end(), isLine("\"registered\""));
    QVERIFY(released < again);
}

// The server dies while the phone is logged in and comes back on the same
// port: the window follows on its own, timed out and then logged in again.
void E2eRegistrationTest::lostServerIsFollowedThroughItsRestart()
{
    // A short refresh period, so the loss shows at the next refresh rather than in a minute.
    RealPhone phone(RealPhone::standardConfig, {"--max-refresh", "2"});
    QVERIFY2(phone.startLoggedIn(), qPrintable(phone.status()));
    phone.server.kill();
    // The refresh's retransmissions give up after some 30 s on an idle machine.
    QVERIFY2(phone.waitForStatus(QStringLiteral("Reg. Timeout [bob]"), 4 * RealPhone::PatienceMs),
             qPrintable(phone.status()));
    QCOMPARE(phone.buttons(), QStringLiteral("0000011"));

    QVERIFY(phone.server.restart());
    QVERIFY2(phone.waitForStatus(QStringLiteral("Logged In [ bob ]"), 2 * RealPhone::PatienceMs),
             qPrintable(phone.status()));
    QCOMPARE(phone.buttons(), QStringLiteral("1010111"));
    QVERIFY(phone.waitForServer({"\"registered\"", "\"bob\""}));
}

QTEST_MAIN(E2eRegistrationTest)
#include "e2e_registration_test.moc"
