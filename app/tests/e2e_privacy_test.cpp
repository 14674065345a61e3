/*
 * Follows one incoming call and compares the phone's status with the streams PulseAudio reports at
 * each stage. Every step first waits for the status and then polls the stream count, as the two
 * need not change at the same moment. Without a PulseAudio server the test is skipped, not failed.
 */
#include "pulse_server.h"
#include "realphone.h"

#include <QAbstractButton>
#include <QTest>

#include <algorithm>
#include <string>

// The microphone through the whole phone on a real sound server: a private
// PulseAudio shows which recording streams the phone holds while a call from
// the test server rings, is answered, held, resumed and hung up.
class E2ePrivacyTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        RealPhone::prepareProcess();
        qputenv("VESK_AUDIO_DRIVER", "pulse");
    }
    void microphoneOpenOnlyWhileTalking();
};

namespace {

constexpr int PatienceMs = 10000;

// One line of pactl's short listing is one stream, so counting line ends counts streams, and empty
// output gives 0.
int lineCount(const std::string &text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

} // namespace

void E2ePrivacyTest::microphoneOpenOnlyWhileTalking()
{
    // Declared before the phone and so destroyed after it: the sound server outlasts the streams
    // the phone holds.
    vesk::testing::PulseServer pulse;
    if (!pulse.ready())
        QSKIP("no PulseAudio server could start");
    // A source output records and a sink input plays; both lambdas ask the server anew, so they
    // can be polled.
    const auto microphones = [&] { return lineCount(pulse.pactl("list short source-outputs")); };
    const auto speakers = [&] { return lineCount(pulse.pactl("list short sink-inputs")); };
    RealPhone phone;
    QVERIFY2(phone.startLoggedIn(), qPrintable(phone.status()));

    phone.server.send("call bob");
    QVERIFY2(phone.waitForStatus(QStringLiteral("Ringing [IN - 9000]")), qPrintable(phone.status()));
    QVERIFY2(QTest::qWaitFor([&] { return speakers() > 0; }, PatienceMs), "the ring plays");
    // A microphone opened together with the ring gets half a second to show up; a check for 0 made
    // at once could pass too early.
    QTest::qWait(500);
    QCOMPARE(microphones(), 0);

    phone.pressEnter();
    QVERIFY2(phone.waitForStatus(QStringLiteral("Connected...")), qPrintable(phone.status()));
    QVERIFY2(QTest::qWaitFor([&] { return microphones() == 1; }, PatienceMs), "talking");

    phone.button("pushButton_HoldResume")->click();
    QVERIFY2(phone.waitForStatusStart(QStringLiteral("HoldCall [")), qPrintable(phone.status()));
    QVERIFY2(QTest::qWaitFor([&] { return microphones() == 0; }, PatienceMs), "on hold");
    phone.button("pushButton_HoldResume")->click();
    QVERIFY2(phone.waitForStatusStart(QStringLiteral("ResumedCall [")), qPrintable(phone.status()));
    QVERIFY2(QTest::qWaitFor([&] { return microphones() == 1; }, PatienceMs), "resumed");

    phone.button("pushButton_Drop")->click();
    QVERIFY2(phone.waitForStatusStart(QStringLiteral("Dropped [")), qPrintable(phone.status()));
    QVERIFY2(QTest::qWaitFor([&] { return microphones() == 0; }, PatienceMs), "hung up");
}

QTEST_MAIN(E2ePrivacyTest)
#include "e2e_privacy_test.moc"
