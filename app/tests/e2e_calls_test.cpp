#include "realphone.h"
#include "recorded_tone.h"

#include <QAbstractButton>
#include <QTest>

// Calls placed from the dial pad of the real phone to the test server's
// extensions, with what the user sees, what the server sees and what ends up
// in the call register.
class E2eCallsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { RealPhone::prepareProcess(); }
    void echoCallHoldResumeDtmfAndHangUp();
    void busyRejectAndCongestion_data();
    void busyRejectAndCongestion();
    void callUpAtQuitIsRecorded();
};

void E2eCallsTest::echoCallHoldResumeDtmfAndHangUp()
{
    RealPhone phone;
    QVERIFY2(phone.startLoggedIn(), qPrintable(phone.status()));
    phone.press(QStringLiteral("600"));
    QCOMPARE(phone.numberEntry(), QStringLiteral("600"));
    phone.button("pushButton_Dial")->click();
    QVERIFY2(phone.waitForStatus(QStringLiteral("Connected...")), qPrintable(phone.status()));
    QCOMPARE(phone.buttons(), QStringLiteral("0111000"));
    QVERIFY(phone.shows("pushButton_DialAnsDrop", ":/controlPad/HangUp_a.png"));
    // The echo has a few seconds to come back; the call timer tells how long it ran.
    QVERIFY2(QTest::qWaitFor([&] { return phone.timerText() >= QLatin1String("00:00:03"); }, RealPhone::PatienceMs),
             qPrintable(phone.timerText()));

    phone.button("pushButton_HoldResume")->click();
    QCOMPARE(phone.status(), QStringLiteral("HoldCall [0]"));
    QVERIFY(phone.shows("pushButton_HoldResume", ":/controlPad/Resume_a.png"));
    QVERIFY(phone.waitForServer({"\"quelch\""}));
    phone.button("pushButton_HoldResume")->click();
    QCOMPARE(phone.status(), QStringLiteral("ResumedCall [0]"));
    QVERIFY(phone.shows("pushButton_HoldResume", ":/controlPad/Hold_a.png"));
    QVERIFY(phone.waitForServer({"\"unquelch\""}));

    // During the call the dial pad sends digits instead of editing the number.
    phone.press(QStringLiteral("12#"));
    for (const char *digit : {"\"1\"", "\"2\"", "\"#\""})
        QVERIFY2(phone.waitForServer({"\"dtmf\"", digit}), digit);
    QCOMPARE(phone.numberEntry(), QStringLiteral("600"));

    phone.button("pushButton_Drop")->click();
    QVERIFY2(phone.waitForStatus(QStringLiteral("Dropped [0]")), qPrintable(phone.status()));
    QCOMPARE(phone.buttons(), QStringLiteral("1010111"));
    QVERIFY(phone.waitForServer({"\"hangup\""}));

    const QList<CallRecord> calls = phone.callRegister();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().callerIdNumber(), QStringLiteral("600"));
    QVERIFY(calls.first().outgoing());
    QVERIFY(calls.first().answered());
    const qint64 start = calls.first().callStartTime().toLongLong();
    const qint64 end = calls.first().callEndTime().toLongLong();
    QVERIFY2(start > 0 && end - start >= 3, qPrintable(QStringLiteral("%1 .. %2").arg(start).arg(end)));
    // The first step into the register shows the call just made.
    phone.press(QStringLiteral("9"));
    phone.button("pushButton_CallRecord_Forward")->click();
    QCOMPARE(phone.numberEntry(), QStringLiteral("600"));

    phone.quit();
    const double share = vesk::testing::toneBlocks(phone.speakerRecording(), RealPhone::MicrophoneHz, 2.0);
    QVERIFY2(share > 0.7, qPrintable(QString::number(share)));
}

void E2eCallsTest::busyRejectAndCongestion_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("buttons");
    QTest::addColumn<bool>("userHangsUp"); // the server keeps the channel, as a PBX does
    QTest::newRow("busy") << "603" << "Busy..." << "0110000" << false;
    QTest::newRow("congestion") << "605" << "Dropped [0]" << "1010111" << false;
    QTest::newRow("rejected") << "604" << "Dropped [0]" << "1010111" << false;
    QTest::newRow("busy, channel kept") << "606" << "Busy..." << "0110000" << true;
    QTest::newRow("congestion, channel kept") << "607" << "Busy..." << "0110000" << true;
}

void E2eCallsTest::busyRejectAndCongestion()
{
    QFETCH(QString, number);
    QFETCH(QString, status);
    QFETCH(bool, userHangsUp);
    RealPhone phone;
    QVERIFY2(phone.startLoggedIn(), qPrintable(phone.status()));
    phone.press(number);
    phone.pressEnter();
    if (userHangsUp) {
        QVERIFY2(phone.waitForStatus(status), qPrintable(phone.status()));
        QTEST(phone.buttons(), "buttons");
        QVERIFY(phone.shows("pushButton_DialAnsDrop", ":/controlPad/HangUp_a.png"));
        QVERIFY(phone.callRegister().isEmpty());
        phone.button("pushButton_Drop")->click();
        QVERIFY2(phone.waitForStatus(QStringLiteral("Dropped [0]")), qPrintable(phone.status()));
        QCOMPARE(phone.buttons(), QStringLiteral("1010111"));
        QVERIFY(phone.waitForServer({"\"hangup\""}));
    } else {
        // The server ends the call itself; the display shows how it ended.
        QVERIFY(QTest::qWaitFor([&] { return !phone.callRegister().isEmpty(); }, RealPhone::PatienceMs));
        QCOMPARE(phone.status(), status);
        QTEST(phone.buttons(), "buttons");
    }
    const QList<CallRecord> calls = phone.callRegister();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().callerIdNumber(), number);
    QVERIFY(!calls.first().answered());
}

// The end of a call dropped at quit comes after the event loop has ended;
// the call still reaches the register, with its end.
void E2eCallsTest::callUpAtQuitIsRecorded()
{
    RealPhone phone;
    QVERIFY2(phone.startLoggedIn(), qPrintable(phone.status()));
    phone.press(QStringLiteral("600"));
    phone.pressEnter();
    QVERIFY2(phone.waitForStatus(QStringLiteral("Connected...")), qPrintable(phone.status()));
    phone.quit();
    QVERIFY(phone.waitForServer({"\"hangup\""}));
    const QList<CallRecord> calls = phone.callRegister();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().callerIdNumber(), QStringLiteral("600"));
    QVERIFY(calls.first().answered());
    QVERIFY(calls.first().callEndTime() != QLatin1String("0"));
}

QTEST_MAIN(E2eCallsTest)
#include "e2e_calls_test.moc"
