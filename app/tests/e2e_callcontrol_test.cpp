#include "realphone.h"
#include "recorded_tone.h"

#include "account.h"
#include "iaxwrapper.h"
#include "mainwindow.h"
#include "prefs.h"
#include "windowsnapshot.h"

#include <QAbstractButton>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

// The desk-phone controls of the real phone (two lines) against the test
// server: a call waiting, swap, hanging up one of two, conference audio,
// transfers carried out or refused by the server, mute, do not disturb and
// intercom calls that answer themselves.
class E2eCallControlTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { RealPhone::prepareProcess(); }
    void callWaitingAnswerSwapAndHangUpOne();
    void conferenceEachHearsTheOther();
    void blindTransferCarriedOutOrRefused();
    void consultativeTransfer();
    void muteSendsSilenceUntilTheCallEnds();
    void doNotDisturbRefusesBusy();
    void intercomCallAnswersItselfMuted();
};

namespace {

constexpr double FirstHz = 697;
constexpr double SecondHz = 1209;
constexpr double WaitingToneHz = 440;
// Digital silence through the call's codec: a GSM decoder's idle pattern stays
// below this; the microphone's tone is thousands.
constexpr double SilenceRms = 30;

int lastOriginated(RealPhone &phone)
{
    const auto events = phone.serverEvents("originated");
    return events.empty() ? -1 : events.back().value("id", -1);
}

// What the server's call `id` heard in its last second: `field` "share" of
// the tone `hz`, or its "rms" level (-1: no answer).
double serverHeard(RealPhone &phone, int id, double hz, const char *field)
{
    const std::size_t before = phone.serverEvents("hears").size();
    phone.server.send("hears " + std::to_string(id) + " " + std::to_string(hz));
    if (!QTest::qWaitFor([&] { return phone.serverEvents("hears").size() > before; }, RealPhone::PatienceMs))
        return -1;
    return phone.serverEvents("hears").back().value(field, -1.0);
}

double serverHears(RealPhone &phone, int id, double hz)
{
    return serverHeard(phone, id, hz, "share");
}

// Until the server's call hears the tone, or the patience runs out.
bool serverComesToHear(RealPhone &phone, int id, double hz)
{
    return QTest::qWaitFor([&] { return serverHears(phone, id, hz) > 0.25; }, RealPhone::PatienceMs);
}

// Answered with Enter after it rang (or waited); returns the server's id.
int answerServerCall(RealPhone &phone, double hz, const QString &status)
{
    const int before = int(phone.serverEvents("originated").size());
    phone.server.send("call bob");
    if (!phone.waitForServer({"\"originated\""}, before + 1))
        return -1;
    const int id = lastOriginated(phone);
    phone.server.send("tone " + std::to_string(id) + " " + std::to_string(static_cast<int>(hz)));
    if (!phone.waitForStatus(status))
        return -1;
    phone.pressEnter();
    return id;
}

QString secondLine(RealPhone &phone)
{
    auto *line = phone.window->findChild<QLabel *>(QStringLiteral("label_SecondCall"));
    return line->isVisible() ? line->text() : QString();
}

// With VESK_SNAPSHOT_DIR set, the window as the user sees it at this step,
// for reviewing the look of the states (not a check).
void snapshot(RealPhone &phone, const char *name)
{
    const QString dir = qEnvironmentVariable("VESK_SNAPSHOT_DIR");
    if (!dir.isEmpty())
        windowSnapshot(phone.window.get()).save(dir + QLatin1Char('/') + QLatin1String(name) + QLatin1String(".png"));
}

bool anyBlockWithTone(const std::vector<std::int16_t> &recording, double hz)
{
    constexpr std::size_t Block = vesk::testing::RecordingRate / 10;
    for (std::size_t at = 0; at + Block <= recording.size(); at += Block)
        if (vesk::testing::powerShare(std::span(recording.data() + at, Block), hz) > 0.2)
            return true;
    return false;
}

} // namespace

void E2eCallControlTest::callWaitingAnswerSwapAndHangUpOne()
{
    RealPhone phone;
    QVERIFY2(phone.startLoggedIn(2), qPrintable(phone.status()));
    phone.press(QStringLiteral("600"));
    phone.pressEnter();
    QVERIFY2(phone.waitForStatus(QStringLiteral("Connected...")), qPrintable(phone.status()));

    // The second call waits: no ringer, its caller on the display, the talking call below.
    phone.server.send("call bob");
    QVERIFY(phone.waitForServer({"\"originated\""}));
    phone.server.send("tone " + std::to_string(lastOriginated(phone)) + " 697");
    QVERIFY2(phone.waitForStatus(QStringLiteral("Call Waiting [9000]")), qPrintable(phone.status()));
    QVERIFY(!phone.engine->ringTimer()->isActive());
    QCOMPARE(phone.numberEntry(), QStringLiteral("9000"));
    QCOMPARE(secondLine(phone), QStringLiteral("Talking: 600"));
    snapshot(phone, "call-waiting");
    const int waiting = lastOriginated(phone);

    // Answering puts the echo call on hold, which the server sees.
    phone.pressEnter();
    QVERIFY(phone.waitForServer({"\"quelch\""}));
    QVERIFY2(phone.waitForStatus(QStringLiteral("Connected...")), qPrintable(phone.status()));
    QVERIFY(QTest::qWaitFor([&] { return secondLine(phone) == QLatin1String("On hold: 600"); }));
    QVERIFY(serverComesToHear(phone, waiting, RealPhone::MicrophoneHz));

    // Swap: the echo talks again, the server's call waits on hold.
    QVERIFY(phone.button("pushButton_Swap")->isEnabled());
    phone.button("pushButton_Swap")->click();
    QVERIFY(phone.waitForServer({"\"unquelch\""}));
    QVERIFY(phone.waitForServer({"\"quelch\"", "\"id\":" + std::to_string(waiting)}));
    QCOMPARE(phone.numberEntry(), QStringLiteral("600"));
    QCOMPARE(secondLine(phone), QStringLiteral("On hold: Test Server 9000"));
    snapshot(phone, "two-calls-one-held");

    // Hanging up the talking call leaves the held one, one press from talking.
    phone.button("pushButton_Drop")->click();
    QVERIFY2(phone.waitForStatus(QStringLiteral("On Hold [9000]")), qPrintable(phone.status()));
    QVERIFY(phone.shows("pushButton_HoldResume", ":/controlPad/Resume_a.png"));
    QCOMPARE(secondLine(phone), QString());
    snapshot(phone, "one-held-left");
    phone.button("pushButton_HoldResume")->click();
    QVERIFY(phone.waitForServer({"\"unquelch\"", "\"id\":" + std::to_string(waiting)}));
    phone.button("pushButton_Drop")->click();
    QVERIFY2(phone.waitForStatusStart(QStringLiteral("Dropped [")), qPrintable(phone.status()));
    QCOMPARE(phone.buttons(), QStringLiteral("1010111"));

    const QList<CallRecord> calls = phone.callRegister(); // newest first
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls[0].callerIdNumber(), QStringLiteral("9000"));
    QCOMPARE(calls[1].callerIdNumber(), QStringLiteral("600"));
    QVERIFY(calls[0].answered() && calls[1].answered());

    // The waiting tone played into the call's audio, where no 440 Hz comes from elsewhere.
    phone.quit();
    QVERIFY(anyBlockWithTone(phone.speakerRecording(), WaitingToneHz));
}

void E2eCallControlTest::conferenceEachHearsTheOther()
{
    RealPhone phone;
    QVERIFY2(phone.startLoggedIn(2), qPrintable(phone.status()));
    const int first = answerServerCall(phone, FirstHz, QStringLiteral("Ringing [IN - 9000]"));
    QVERIFY2(phone.waitForStatus(QStringLiteral("Connected...")), qPrintable(phone.status()));
    const int second = answerServerCall(phone, SecondHz, QStringLiteral("Call Waiting [9000]"));
    QVERIFY(phone.waitForServer({"\"quelch\""}));
    QVERIFY(QTest::qWaitFor([&] { return phone.button("pushButton_Join")->isEnabled(); }));

    QTest::keyClick(phone.window.get(), Qt::Key_C);
    QCOMPARE(phone.status(), QStringLiteral("Conference"));
    snapshot(phone, "conference");
    QVERIFY(phone.waitForServer({"\"unquelch\""}));
    // Each hears the other and the user, and not itself.
    QVERIFY(serverComesToHear(phone, first, SecondHz));
    QVERIFY(serverComesToHear(phone, second, FirstHz));
    QVERIFY(serverComesToHear(phone, first, RealPhone::MicrophoneHz));
    QVERIFY(serverComesToHear(phone, second, RealPhone::MicrophoneHz));
    QVERIFY(serverHears(phone, first, FirstHz) < 0.02);
    QVERIFY(serverHears(phone, second, SecondHz) < 0.02);

    // One leaves; the other stays connected with the user.
    phone.server.send("hangup " + std::to_string(second));
    QVERIFY2(phone.waitForStatusStart(QStringLiteral("Dropped [")), qPrintable(phone.status()));
    QVERIFY(!phone.engine->inConference());
    QCOMPARE(phone.engine->connectedCalls().size(), 1);
    QVERIFY(QTest::qWaitFor([&] { return serverHears(phone, first, SecondHz) < 0.02; }, RealPhone::PatienceMs));
    QVERIFY(serverComesToHear(phone, first, RealPhone::MicrophoneHz));
    phone.quit();
    // The user heard both parties.
    const auto recording = phone.speakerRecording();
    QVERIFY(anyBlockWithTone(recording, FirstHz));
    QVERIFY(anyBlockWithTone(recording, SecondHz));
}

void E2eCallControlTest::blindTransferCarriedOutOrRefused()
{
    RealPhone phone;
    QVERIFY2(phone.startLoggedIn(2), qPrintable(phone.status()));
    const int call = answerServerCall(phone, FirstHz, QStringLiteral("Ringing [IN - 9000]"));
    QVERIFY2(phone.waitForStatus(QStringLiteral("Connected...")), qPrintable(phone.status()));

    // A number that leads nowhere: the server keeps the call with us, and the
    // phone says so after its patience.
    QTest::keyClick(phone.window.get(), Qt::Key_T);
    QCOMPARE(phone.status(), QStringLiteral("Transfer to..."));
    phone.press(QStringLiteral("999"));
    snapshot(phone, "transfer-entry");
    QVERIFY(phone.serverEvents("dtmf").empty());
    phone.button("pushButton_Transfer")->click();
    QVERIFY(phone.waitForServer({"\"transfer-failed\"", "\"999\""}));
    QVERIFY2(phone.waitForStatus(QStringLiteral("transfer refused")), qPrintable(phone.status()));
    snapshot(phone, "transfer-refused");
    QCOMPARE(phone.engine->connectedCalls().size(), 1);
    QCOMPARE(phone.numberEntry(), QStringLiteral("9000"));

    // The echo extension takes the server's caller; our side ends.
    phone.button("pushButton_Transfer")->click();
    phone.press(QStringLiteral("600"));
    phone.button("pushButton_Transfer")->click();
    QVERIFY(phone.waitForServer({"\"transferred\"", "\"id\":" + std::to_string(call), "\"600\""}));
    QVERIFY2(phone.waitForStatusStart(QStringLiteral("Dropped [")), qPrintable(phone.status()));
    QVERIFY(!phone.engine->callInProgress());
}

void E2eCallControlTest::consultativeTransfer()
{
    RealPhone phone;
    QVERIFY2(phone.startLoggedIn(2), qPrintable(phone.status()));
    const int call = answerServerCall(phone, FirstHz, QStringLiteral("Ringing [IN - 9000]"));
    QVERIFY2(phone.waitForStatus(QStringLiteral("Connected...")), qPrintable(phone.status()));

    // Transfer, the target's number, then Dial: a consultation with the first caller held.
    phone.button("pushButton_Transfer")->click();
    phone.press(QStringLiteral("600"));
    phone.button("pushButton_Dial")->click();
    QVERIFY(phone.waitForServer({"\"quelch\"", "\"id\":" + std::to_string(call)}));
    QVERIFY(QTest::qWaitFor([&] { return phone.engine->connectedCalls().size() == 2; }, RealPhone::PatienceMs));
    QCOMPARE(secondLine(phone), QStringLiteral("On hold: Test Server 9000"));

    // Transfer again hands the held caller over to the one consulted.
    phone.button("pushButton_Transfer")->click();
    QCOMPARE(phone.status(), QStringLiteral("Transferring [600]"));
    QVERIFY(phone.waitForServer({"\"transferred\"", "\"id\":" + std::to_string(call), "\"600\""}));
    QVERIFY(QTest::qWaitFor([&] { return !phone.engine->callInProgress(); }, RealPhone::PatienceMs));
    QCOMPARE(phone.callRegister().size(), 2);
}

void E2eCallControlTest::muteSendsSilenceUntilTheCallEnds()
{
    RealPhone phone;
    QVERIFY2(phone.startLoggedIn(2), qPrintable(phone.status()));
    const int call = answerServerCall(phone, FirstHz, QStringLiteral("Ringing [IN - 9000]"));
    QVERIFY(serverComesToHear(phone, call, RealPhone::MicrophoneHz));
    auto *input = phone.window->findChild<QProgressBar *>(QStringLiteral("progressBar_Mocrophone"));
    QVERIFY(QTest::qWaitFor([&] { return input->value() > 0; }, RealPhone::PatienceMs));

    QTest::keyClick(phone.window.get(), Qt::Key_M);
    auto *muted = phone.window->findChild<QLabel *>(QStringLiteral("label_Muted"));
    QVERIFY(muted->isVisible());
    QCOMPARE(muted->text(), QStringLiteral("muted"));
    QVERIFY(phone.shows("pushButton_Mute", ":/controlPad/Muted_a.png"));
    // A whole second of silence reaches the server, and the bar shows it.
    QVERIFY(QTest::qWaitFor([&] { return serverHeard(phone, call, 1000, "rms") < SilenceRms; }, RealPhone::PatienceMs));
    QVERIFY(QTest::qWaitFor([&] { return input->value() == 0; }, RealPhone::PatienceMs));
    snapshot(phone, "muted");

    phone.server.send("hangup " + std::to_string(call));
    QVERIFY2(phone.waitForStatusStart(QStringLiteral("Dropped [")), qPrintable(phone.status()));
    QVERIFY(!phone.engine->microphoneMuted());
    QVERIFY(!muted->isVisible());
}

void E2eCallControlTest::doNotDisturbRefusesBusy()
{
    RealPhone phone;
    QVERIFY2(phone.startLoggedIn(2), qPrintable(phone.status()));
    QTest::keyClick(phone.window.get(), Qt::Key_D);
    QVERIFY(phone.window->findChild<QLabel *>(QStringLiteral("label_DoNotDisturb"))->isVisible());
    QVERIFY(phone.engine->prefs()->doNotDisturb());

    phone.server.send("call bob");
    QVERIFY(phone.waitForServer({"\"rejected\"", "\"cause\":17"}));
    QVERIFY2(phone.waitForStatus(QStringLiteral("Do Not Disturb [9000]")), qPrintable(phone.status()));
    snapshot(phone, "do-not-disturb");
    QVERIFY(!phone.engine->ringTimer()->isActive());
    QVERIFY(QTest::qWaitFor([&] { return phone.callRegister().size() == 1; }, RealPhone::PatienceMs));
    const CallRecord missed = phone.callRegister().first();
    QCOMPARE(missed.callerIdNumber(), QStringLiteral("9000"));
    QVERIFY(!missed.outgoing() && !missed.answered());
}

// The server asks for an answer without ringing (as Asterisk's Dial option
// `a` does): with the account's intercom setting on, the phone answers by
// itself with the microphone muted until the user unmutes; a plain call
// still rings.
void E2eCallControlTest::intercomCallAnswersItselfMuted()
{
    RealPhone phone;
    const auto intercom = [](Prefs &prefs) { prefs.currentAccountOrBuiltIn()->setIntercomAnswer(true); };
    QVERIFY2(phone.startLoggedIn(1, intercom), qPrintable(phone.status()));

    phone.server.send("intercom bob");
    QVERIFY(phone.waitForServer({"\"originated\""}));
    const int call = lastOriginated(phone);
    QVERIFY2(phone.waitForStatus(QStringLiteral("Connected...")), qPrintable(phone.status()));
    QVERIFY(!phone.engine->ringTimer()->isActive());
    QVERIFY(phone.engine->microphoneMuted());
    QVERIFY(phone.window->findChild<QLabel *>(QStringLiteral("label_Muted"))->isVisible());
    QVERIFY(QTest::qWaitFor([&] { return serverHeard(phone, call, 1000, "rms") < SilenceRms; }, RealPhone::PatienceMs));
    QTest::keyClick(phone.window.get(), Qt::Key_M);
    QVERIFY(serverComesToHear(phone, call, RealPhone::MicrophoneHz));
    phone.server.send("hangup " + std::to_string(call));
    QVERIFY2(phone.waitForStatusStart(QStringLiteral("Dropped [")), qPrintable(phone.status()));

    phone.server.send("call bob");
    QVERIFY2(phone.waitForStatus(QStringLiteral("Ringing [IN - 9000]")), qPrintable(phone.status()));
    QVERIFY(phone.engine->ringTimer()->isActive());
}

QTEST_MAIN(E2eCallControlTest)
#include "e2e_callcontrol_test.moc"
