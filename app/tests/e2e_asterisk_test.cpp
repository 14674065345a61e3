#include "asterisk_pbx.h"
#include "child_process.h"
#include "free_udp_port.h"
#include "phoneundertest.h"
#include "recorded_tone.h"

#include "account.h"
#include "callrecord.h"
#include "iaxwrapper.h"
#include "mainwindow.h"
#include "prefs.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <cmath>
#include <fstream>
#include <optional>
#include <span>
#include <sstream>

// The real window against a real Asterisk (../shared/asterisk), offscreen with
// the file audio driver: registering, dialling, answering, hold, a second call
// while talking, what the display shows when one of two calls ends, and an
// intercom call that answers itself. What the phone hears is read from the
// speaker's recording as it grows; what it sent, from the frames Asterisk
// logs with `iax2 set debug on`.
class E2eAsteriskTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void registersDialsAndAnswers();
    void holdSecondCallSwapAndTheCallLeftOnHold();
};

namespace {

using vesk::testing::AsteriskPbx;

constexpr int Rate = vesk::testing::RecordingRate;
// Milliwatt() without the `o` option: the 1004 Hz test tone.
constexpr double MilliwattHz = 1004;
// Bob's voice in the second call: not the microphone's tone, which the echo returns.
constexpr double BobHz = 697;

double rms(std::span<const std::int16_t> x)
{
    double sum = 0;
    for (const std::int16_t v : x)
        sum += double(v) * v;
    return x.empty() ? 0 : std::sqrt(sum / double(x.size()));
}

// A quarter second after `from` in the speaker's recording that carries the
// tone, loud and nearly pure.
bool toneAfter(const std::vector<std::int16_t> &speaker, std::size_t from, double hz)
{
    constexpr std::size_t Block = Rate / 4;
    for (std::size_t at = from; at + Block <= speaker.size(); at += Block / 2) {
        const std::span block(speaker.data() + at, Block);
        if (rms(block) > 500 && vesk::testing::powerShare(block, hz) > 0.6)
            return true;
    }
    return false;
}

// Until the speaker plays the tone, in what it records from now on.
bool comesToHear(PhoneUnderTest &phone, double hz)
{
    const std::size_t from = phone.speakerRecording().size();
    return QTest::qWaitFor([&] { return toneAfter(phone.speakerRecording(), from, hz); }, PhoneUnderTest::PatienceMs);
}

// Nothing reaches the speaker for `seconds` from now (after a moment for what
// was on its way): the peer sends nothing.
bool hearsNothingFor(PhoneUnderTest &phone, double seconds)
{
    const std::size_t from = phone.speakerRecording().size() + Rate * 3 / 10;
    const std::size_t until = from + std::size_t(seconds * Rate);
    if (!QTest::qWaitFor([&] { return phone.speakerRecording().size() >= until; }, PhoneUnderTest::PatienceMs))
        return false;
    const auto speaker = phone.speakerRecording();
    if (rms(std::span(speaker.data() + from, until - from)) < 50)
        return true;
    for (std::size_t at = from; at + Rate / 10 <= until; at += Rate / 10) {
        const std::span block(speaker.data() + at, Rate / 10);
        qWarning("heard at %.1f s: level %.0f, %.0f%% at 1000 Hz, %.0f%% at 697 Hz", double(at - from) / Rate,
                 rms(block), 100 * vesk::testing::powerShare(block, 1000), 100 * vesk::testing::powerShare(block, 697));
    }
    return false;
}

// A CLI command's output, polled until it carries every part (the GUI keeps running).
bool cliShows(AsteriskPbx &pbx, const std::string &command, const std::vector<std::string> &parts)
{
    return QTest::qWaitFor([&] { return vesk::testing::carriesAll(pbx.cli(command), parts); },
                           PhoneUnderTest::PatienceMs);
}

// The thread tag of an Asterisk log line, "VERBOSE[1234]": the lines of one
// frame come from one thread, but threads write in between.
std::string threadOf(const std::string &line)
{
    const std::size_t tag = line.find("VERBOSE[");
    return tag == std::string::npos ? std::string() : line.substr(tag, line.find(']', tag) - tag);
}

// The frames of one of our calls that Asterisk received, by subclass, in
// order, as `iax2 set debug on` logs them: a "Rx-Frame ... Subclass: NAME"
// line, then from the same thread one with "SCall: NUMBER ... ADDRESS". The
// call is the first one Asterisk received a NEW for.
std::vector<std::string> framesOfTheFirstCall(const AsteriskPbx &pbx)
{
    std::vector<std::string> frames;
    std::string firstCall;
    const auto lines = pbx.logLines();
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::size_t subclass = lines[n].find("Subclass: ");
        if (lines[n].find("Rx-Frame") == std::string::npos || subclass == std::string::npos)
            continue;
        const std::string thread = threadOf(lines[n]);
        std::size_t next = n + 1;
        while (next < lines.size() && threadOf(lines[next]) != thread)
            ++next;
        const std::size_t source = next < lines.size() ? lines[next].find("SCall: ") : std::string::npos;
        if (source == std::string::npos)
            continue;
        std::string name;
        std::istringstream(lines[n].substr(subclass + 10)) >> name;
        std::string number;
        std::string destination;
        std::string destinationNumber;
        std::string address;
        std::istringstream(lines[next].substr(source + 7)) >> number >> destination >> destinationNumber >> address;
        const std::string call = number + ' ' + address;
        if (firstCall.empty() && name == "NEW")
            firstCall = call;
        if (call == firstCall)
            frames.push_back(name);
    }
    return frames;
}

int count(const std::vector<std::string> &frames, const std::string &name)
{
    return int(std::count(frames.begin(), frames.end(), name));
}

// The last hold frame Asterisk received on the first call: QUELCH while it holds the call.
std::string lastHoldFrame(const AsteriskPbx &pbx)
{
    const auto frames = framesOfTheFirstCall(pbx);
    const auto last = std::find_if(frames.rbegin(), frames.rend(),
                                   [](const std::string &f) { return f == "QUELCH" || f == "UNQUELCH"; });
    return last == frames.rend() ? std::string() : *last;
}

bool waitForHoldFrame(AsteriskPbx &pbx, const std::string &frame)
{
    return QTest::qWaitFor([&] { return lastHoldFrame(pbx) == frame; }, PhoneUnderTest::PatienceMs);
}

QLabel *label(PhoneUnderTest &phone, const char *name)
{
    return phone.window->findChild<QLabel *>(QLatin1String(name));
}

QString secondLine(PhoneUnderTest &phone)
{
    QLabel *line = label(phone, "label_SecondCall");
    return line->isVisible() ? line->text() : QString();
}

bool showsHd(PhoneUnderTest &phone)
{
    return label(phone, "label_Wideband")->isVisible();
}

// What the PBX said about the calls (without the frames), for the reader of a failure.
void printLog(const AsteriskPbx &pbx)
{
    for (const std::string &line : pbx.callLines())
        if (line.find("chan_iax2.c:  ") == std::string::npos && line.find("-Frame") == std::string::npos)
            qInfo("asterisk: %s", line.c_str());
}

// What Asterisk warned about during the calls: nothing, with a clean run of ours.
bool logIsClean(const AsteriskPbx &pbx)
{
    const auto warnings = pbx.warnings();
    for (const std::string &line : warnings)
        qWarning("asterisk warned: %s", line.c_str());
    return warnings.empty();
}

// iaxcall as bob, calling alice through the PBX in G.722 and playing `wav`.
std::vector<std::string> bobCallsAlice(const AsteriskPbx &pbx, const std::string &passwordFile,
                                       const std::string &wav)
{
    return {IAXCALL_PATH, "--server", pbx.address(), "--port", std::to_string(vesk::testing::freeUdpPort()),
            "--user", "bob", "--password-file", passwordFile, "--dial", "alice", "--codec", "g722",
            "--play", wav, "--timeout", "120"};
}

} // namespace

void E2eAsteriskTest::initTestCase()
{
    PhoneUnderTest::prepareProcess();
    if (!AsteriskPbx::available())
        QSKIP(qPrintable(QStringLiteral("no Asterisk PBX at ") + QString::fromStdString(AsteriskPbx::script())));
}

void E2eAsteriskTest::registersDialsAndAnswers()
{
    AsteriskPbx pbx;
    QVERIFY(pbx.start());
    PhoneUnderTest phone;
    const QString server = QString::fromStdString(pbx.address());
    // Intercom calls answer themselves; every other call still rings.
    const auto intercom = [](Prefs &prefs) { prefs.currentAccountOrBuiltIn()->setIntercomAnswer(true); };
    QVERIFY2(phone.startLoggedIn(QStringLiteral("alice"), QStringLiteral("alicepw"), server, 1, intercom),
             qPrintable(phone.status()));
    // `iax2 show peers` lists alice at the phone's address once her REGREQ (MD5, call token) is accepted.
    QVERIFY(cliShows(pbx, "iax2 show peers", {"alice", "127.0.0.1"}));

    // 601: Answer() and Milliwatt(), Asterisk's own 1000 Hz; 600: Echo(), the microphone's tone back.
    for (const char *number : {"601", "600"}) {
        phone.press(QLatin1String(number));
        phone.pressEnter();
        QVERIFY2(phone.waitForStatus(QStringLiteral("Connected...")), qPrintable(phone.status()));
        QVERIFY2(comesToHear(phone, PhoneUnderTest::MicrophoneHz), number);
        phone.button("pushButton_Drop")->click();
        QVERIFY2(phone.waitForStatusStart(QStringLiteral("Dropped [")), qPrintable(phone.status()));
    }

    // A call Asterisk places: `channel originate IAX2/alice application Milliwatt`. Its NEW asks for
    // ulaw (FORMAT2) and offers Opus too, which Asterisk cannot play: the phone's default order must
    // end in a codec Asterisk carries, or the tone never comes.
    pbx.cli("channel originate IAX2/alice application Milliwatt");
    QVERIFY2(phone.waitForStatusStart(QStringLiteral("Ringing [IN")), qPrintable(phone.status()));
    phone.pressEnter();
    QVERIFY2(phone.waitForStatus(QStringLiteral("Connected...")), qPrintable(phone.status()));
    QVERIFY(comesToHear(phone, MilliwattHz));
    // `core show channels` lists the Milliwatt channel Up while the call lasts.
    QVERIFY(cliShows(pbx, "core show channels", {"Milliwatt", "Up"}));
    phone.button("pushButton_Drop")->click();
    QVERIFY2(phone.waitForStatusStart(QStringLiteral("Dropped [")), qPrintable(phone.status()));

    // The `a` option of the dial string (as in Dial(IAX2/alice/s/a)) marks an intercom call: the phone
    // answers it without a key, the microphone muted, and hears the tone.
    pbx.cli("channel originate IAX2/alice/s/a application Milliwatt");
    QVERIFY2(phone.waitForStatus(QStringLiteral("Connected...")), qPrintable(phone.status()));
    QVERIFY(phone.engine->microphoneMuted());
    QVERIFY(comesToHear(phone, MilliwattHz));
    QVERIFY(cliShows(pbx, "core show channels", {"Milliwatt", "Up"}));
    phone.button("pushButton_Drop")->click();
    QVERIFY2(phone.waitForStatusStart(QStringLiteral("Dropped [")), qPrintable(phone.status()));

    const QList<CallRecord> calls = phone.callRegister(); // newest first
    QCOMPARE(calls.size(), 4);
    QVERIFY(!calls[0].outgoing() && calls[0].answered());
    QVERIFY(!calls[1].outgoing() && calls[1].answered());
    QCOMPARE(calls[2].callerIdNumber(), QStringLiteral("600"));
    QCOMPARE(calls[3].callerIdNumber(), QStringLiteral("601"));
    if (!logIsClean(pbx))
        printLog(pbx);
    QVERIFY(logIsClean(pbx));
}

// Hold and a second call as the PBX sees them: every hold sends QUELCH,
// every resume UNQUELCH, and while a call is held Asterisk sends it nothing.
// When the second call ends, the first stays on hold on the wire, and the
// display says so: "On Hold [600]", the RESUME face, and no HD mark, since the
// 600 call runs in ulaw (the wideband codec was the ended call's).
void E2eAsteriskTest::holdSecondCallSwapAndTheCallLeftOnHold()
{
    AsteriskPbx pbx;
    QVERIFY(pbx.start());
    pbx.cli("iax2 set debug on");
    const std::string bobWav = pbx.folder() + "/bob.wav";
    const std::string bobPassword = pbx.folder() + "/bob.pw";
    QVERIFY(vesk::testing::writeToneWav(bobWav, BobHz, 120));
    std::ofstream(bobPassword) << "bobpw";

    PhoneUnderTest phone;
    const QString server = QString::fromStdString(pbx.address());
    QVERIFY2(phone.startLoggedIn(QStringLiteral("alice"), QStringLiteral("alicepw"), server, 2),
             qPrintable(phone.status()));
    phone.press(QStringLiteral("600"));
    phone.pressEnter();
    QVERIFY2(phone.waitForStatus(QStringLiteral("Connected...")), qPrintable(phone.status()));
    QVERIFY(comesToHear(phone, PhoneUnderTest::MicrophoneHz));
    // `iax2 show channels` names the call's format: Asterisk took the first of its own list we offer.
    QVERIFY(cliShows(pbx, "iax2 show channels", {"alice", "ulaw"}));
    QVERIFY(!showsHd(phone));

    // Hold: QUELCH, and the echo stops; resume: UNQUELCH, and it comes back.
    phone.button("pushButton_HoldResume")->click();
    QVERIFY(phone.shows("pushButton_HoldResume", ":/controlPad/Resume_a.png"));
    QVERIFY(waitForHoldFrame(pbx, "QUELCH"));
    QVERIFY(hearsNothingFor(phone, 1.5));
    phone.button("pushButton_HoldResume")->click();
    QVERIFY(waitForHoldFrame(pbx, "UNQUELCH"));
    QVERIFY(comesToHear(phone, PhoneUnderTest::MicrophoneHz));

    // Bob calls alice in G.722: Asterisk's Dial() to her asks for it (FORMAT2 g722 in the NEW).
    vesk::testing::ChildProcess bob(bobCallsAlice(pbx, bobPassword, bobWav));
    QVERIFY2(phone.waitForStatus(QStringLiteral("Call Waiting [102]")), qPrintable(phone.status()));
    QCOMPARE(secondLine(phone), QStringLiteral("Talking: 600"));
    phone.pressEnter();
    QVERIFY(waitForHoldFrame(pbx, "QUELCH"));
    QVERIFY2(phone.waitForStatus(QStringLiteral("Connected...")), qPrintable(phone.status()));
    // "Call accepted by 127.0.0.1:PORT (format g722)": the phone's ACCEPT of Asterisk's call.
    QVERIFY(pbx.waitForLog({"Call accepted by", "(format g722)"}));
    QVERIFY(comesToHear(phone, BobHz));
    QVERIFY(QTest::qWaitFor([&] { return secondLine(phone) == QLatin1String("On hold: 600"); }));
    QVERIFY(showsHd(phone));

    // Swap: the echo talks (UNQUELCH on it), bob waits; the HD mark is the shown call's.
    phone.button("pushButton_Swap")->click();
    QVERIFY(waitForHoldFrame(pbx, "UNQUELCH"));
    QVERIFY(comesToHear(phone, PhoneUnderTest::MicrophoneHz));
    QVERIFY(!showsHd(phone));
    phone.button("pushButton_Swap")->click();
    QVERIFY(waitForHoldFrame(pbx, "QUELCH"));
    QVERIFY(comesToHear(phone, BobHz));
    QVERIFY(showsHd(phone));

    // Bob hangs up; Asterisk ends alice's leg with HANGUP. The 600 call got
    // no UNQUELCH, so Asterisk still holds it: nothing comes back.
    const int unquelchedBefore = count(framesOfTheFirstCall(pbx), "UNQUELCH");
    bob.terminate(SIGTERM);
    QVERIFY2(phone.waitForStatus(QStringLiteral("On Hold [600]")), qPrintable(phone.status()));
    QVERIFY(hearsNothingFor(phone, 1.5));
    QCOMPARE(count(framesOfTheFirstCall(pbx), "UNQUELCH"), unquelchedBefore);
    QCOMPARE(lastHoldFrame(pbx), std::string("QUELCH"));
    // The display, long after the library's last word on the calls, still tells that truth.
    QCOMPARE(phone.status(), QStringLiteral("On Hold [600]"));
    QVERIFY(phone.shows("pushButton_HoldResume", ":/controlPad/Resume_a.png"));
    QVERIFY(!showsHd(phone));
    QCOMPARE(secondLine(phone), QString());

    // One press takes it back: UNQUELCH, and the echo returns.
    phone.pressEnter();
    QVERIFY(waitForHoldFrame(pbx, "UNQUELCH"));
    QVERIFY(comesToHear(phone, PhoneUnderTest::MicrophoneHz));
    QVERIFY(phone.shows("pushButton_HoldResume", ":/controlPad/Hold_a.png"));
    phone.button("pushButton_Drop")->click();
    QVERIFY2(phone.waitForStatusStart(QStringLiteral("Dropped [")), qPrintable(phone.status()));
    QCOMPARE(bob.wait(std::chrono::seconds(10)), std::optional<int>(0));
    if (!logIsClean(pbx))
        printLog(pbx);
    QVERIFY(logIsClean(pbx));
}

QTEST_MAIN(E2eAsteriskTest)
#include "e2e_asterisk_test.moc"
