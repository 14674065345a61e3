#include "realphone.h"

#include <QAbstractButton>
#include <QTest>

// Calls from the test server to the real phone: answered with Enter, rejected
// with Drop, and a second call that rings and is cancelled while the first is up.
class E2eIncomingTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { RealPhone::prepareProcess(); }
    void answeredWithEnterThenRejectedWithDrop();
    void secondCallCancelledWhileTheFirstIsUp();
};

namespace {

// The server's id for the call it placed last.
std::string lastOriginated(RealPhone &phone)
{
    const auto events = phone.serverEvents("originated");
    return events.empty() ? std::string() : std::to_string(events.back().value("id", 0));
}

} // namespace

void E2eIncomingTest::answeredWithEnterThenRejectedWithDrop()
{
    RealPhone phone;
    QVERIFY2(phone.startLoggedIn(), qPrintable(phone.status()));

    phone.server.send("call bob");
    QVERIFY2(phone.waitForStatus(QStringLiteral("Ringing [IN - 9000]")), qPrintable(phone.status()));
    QCOMPARE(phone.buttons(), QStringLiteral("1110000"));
    QVERIFY(phone.shows("pushButton_DialAnsDrop", ":/controlPad/Answer_a.png"));
    QCOMPARE(phone.numberEntry(), QStringLiteral("9000"));
    phone.pressEnter();
    QVERIFY2(phone.waitForStatus(QStringLiteral("Connected...")), qPrintable(phone.status()));
    QCOMPARE(phone.buttons(), QStringLiteral("0111000"));
    phone.button("pushButton_Drop")->click();
    QVERIFY2(phone.waitForStatusStart(QStringLiteral("Dropped [")), qPrintable(phone.status()));
    QVERIFY(phone.waitForServer({"\"hangup\""}));

    phone.server.send("call bob");
    QVERIFY2(phone.waitForStatus(QStringLiteral("Ringing [IN - 9000]")), qPrintable(phone.status()));
    phone.button("pushButton_Drop")->click();
    QVERIFY(phone.waitForServer({"\"rejected\""}));
    QVERIFY2(phone.waitForStatusStart(QStringLiteral("Dropped [")), qPrintable(phone.status()));
    QCOMPARE(phone.buttons(), QStringLiteral("1010111"));

    const QList<CallRecord> calls = phone.callRegister(); // newest first
    QCOMPARE(calls.size(), 2);
    for (const CallRecord &call : calls) {
        QCOMPARE(call.callerIdNumber(), QStringLiteral("9000"));
        QVERIFY(!call.outgoing());
    }
    QVERIFY(!calls[0].answered());
    QVERIFY(calls[1].answered());
}

// Two call slots: the phone talks to the echo while the server calls it and
// gives up before anyone answers. The live call keeps its record: the dial pad
// still sends digits to it, Enter hangs it up, and the register holds the two
// real calls and nothing else.
void E2eIncomingTest::secondCallCancelledWhileTheFirstIsUp()
{
    RealPhone phone;
    QVERIFY2(phone.startLoggedIn(2), qPrintable(phone.status()));
    phone.press(QStringLiteral("600"));
    phone.pressEnter();
    QVERIFY2(phone.waitForStatus(QStringLiteral("Connected...")), qPrintable(phone.status()));

    phone.server.send("call bob");
    QVERIFY(phone.waitForServer({"\"originated\""}));
    QVERIFY2(phone.waitForStatus(QStringLiteral("Call Waiting [9000]")), qPrintable(phone.status()));
    phone.server.send("hangup " + lastOriginated(phone));
    QVERIFY2(phone.waitForStatus(QStringLiteral("Dropped [1]")), qPrintable(phone.status()));
    QCOMPARE(phone.buttons(), QStringLiteral("0111000"));
    QVERIFY(phone.shows("pushButton_DialAnsDrop", ":/controlPad/HangUp_a.png"));

    const QString entry = phone.numberEntry();
    phone.press(QStringLiteral("5"));
    QVERIFY(phone.waitForServer({"\"dtmf\"", "\"5\""}));
    QCOMPARE(phone.numberEntry(), entry);

    phone.pressEnter();
    QVERIFY2(phone.waitForStatus(QStringLiteral("Dropped [0]")), qPrintable(phone.status()));
    QCOMPARE(phone.buttons(), QStringLiteral("1010111"));

    // Newest first by when each call began: the cancelled call, then the echo.
    const QList<CallRecord> calls = phone.callRegister();
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls[0].callerIdNumber(), QStringLiteral("9000"));
    QVERIFY(!calls[0].answered());
    QCOMPARE(calls[1].callerIdNumber(), QStringLiteral("600"));
    QVERIFY(calls[1].answered());
    QVERIFY(calls[1].callEndTime() != QLatin1String("0"));
}

QTEST_MAIN(E2eIncomingTest)
#include "e2e_incoming_test.moc"
