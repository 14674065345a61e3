/*
 * The ring tests store their preferences before the phone logs in, let the server call bob and
 * look for the effect outside the display too: in the engine's ring sound and timer, the ring
 * device's recording, the speaker's level, a file written by a script, and the process table. The
 * last test needs no ring: it starts the phone unregistered and then connects and disconnects it
 * through the window's actions, checking the server's event lines against the status.
 */
#include "iaxwrapper.h"
#include "mainwindow.h"
#include "prefs.h"
#include "realphone.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

// What the stored ring settings do in the real phone: muted rings, the
// buzzer's second ring on the speaker, the user's program run for a call
// that rings, and starting without registering.
class E2eRingingTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { RealPhone::prepareProcess(); }
    void mutedRingsStillShowTheCall_data();
    void mutedRingsStillShowTheCall();
    void buzzerRingsOnTheSpeakerToo_data();
    void buzzerRingsOnTheSpeakerToo();
    void ringCommandGetsHostileCallerDataAsPlainArguments();
    void ringCommandThatCannotStartGivesAStatus();
    void notConnectedOnStartupUntilTheUserConnects();
};

namespace {

QAction *action(RealPhone &phone, const char *name)
{
    return phone.window->findChild<QAction *>(QLatin1String(name));
}

// Only swings beyond 1000 in either direction count, so faint noise is not taken for a ring. The
// absolute value is computed as an int, so -32768 does not overflow.
std::size_t loudSamples(const std::vector<std::int16_t> &samples)
{
    return std::size_t(std::count_if(samples.begin(), samples.end(), [](std::int16_t v) { return std::abs(v) > 1000; }));
}

// Children of this process that ended and were never collected.
int zombieChildren()
{
    int zombies = 0;
    const QString parent = QString::number(getpid());
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
        // An entry without a readable stat file, such as a process gone since the listing, is
        // passed over.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QString line = QString::fromLatin1(stat.readAll());
        // The program's name stands in parentheses and may itself hold spaces or parentheses, so
        // the split starts two characters after the last one. From "42 (a b) Z 7" come "Z" and
        // "7": the state, then the parent's id.
        const QStringList fields = line.mid(line.lastIndexOf(QLatin1Char(')')) + 2).split(QLatin1Char(' '));
        if (fields.size() > 1 && fields[1] == parent && fields[0] == QLatin1String("Z"))
            ++zombies;
    }
    return zombies;
}

} // namespace

void E2eRingingTest::mutedRingsStillShowTheCall_data()
{
    QTest::addColumn<bool>("muted");
    QTest::newRow("rings") << false;
    QTest::newRow("muted") << true;
}

// One phone is tried in both directions, first called and then calling, with the same setting for
// each. The status must say it rings in either row; only the sound may differ.
void E2eRingingTest::mutedRingsStillShowTheCall()
{
    QFETCH(bool, muted);
    RealPhone phone;
    QVERIFY2(phone.startLoggedIn(1, [&](Prefs &prefs) {
        prefs.setMuteIncomingRing(muted);
        prefs.setMuteOutgoingRing(muted);
    }), qPrintable(phone.status()));

    phone.server.send("call bob");
    QVERIFY2(phone.waitForStatus(QStringLiteral("Ringing [IN - 9000]")), qPrintable(phone.status()));
    // Comparing with the row's flag covers both rows: muted wants no sound and a stopped timer,
    // unmuted a sound and a running one.
    QCOMPARE(phone.engine->ringSound() == nullptr, muted);
    QCOMPARE(phone.engine->ringTimer()->isActive(), !muted);
    phone.button("pushButton_Drop")->click();
    QVERIFY2(phone.waitForStatusStart(QStringLiteral("Dropped [")), qPrintable(phone.status()));

    // The first Enter dials 602 and the second hangs up while it is still ringing.
    phone.press(QStringLiteral("602"));
    phone.pressEnter();
    QVERIFY2(phone.waitForStatus(QStringLiteral("Ringing [OUT]")), qPrintable(phone.status()));
    QCOMPARE(phone.engine->ringSound() == nullptr, muted);
    phone.pressEnter();
    QVERIFY2(phone.waitForStatusStart(QStringLiteral("Dropped [")), qPrintable(phone.status()));
}

void E2eRingingTest::buzzerRingsOnTheSpeakerToo_data()
{
    QTest::addColumn<bool>("buzzer");
    QTest::newRow("ring device only") << false;
    QTest::newRow("buzzer") << true;
}

// The file driver's second ring device is a file of its own, and the
// speaker's level says whether the ring reached the speaker as well (the
// speaker's file only records calls).
void E2eRingingTest::buzzerRingsOnTheSpeakerToo()
{
    QFETCH(bool, buzzer);
    RealPhone phone;
    QVERIFY2(phone.startLoggedIn(1, [&](Prefs &prefs) {
        prefs.setRingDevice(1);
        prefs.setBuzzerRing(buzzer);
    }), qPrintable(phone.status()));
    // A lower figure is louder here, so the minimum keeps the loudest moment; 200 stands until a
    // level arrives.
    int loudestSpeakerDb = 200;
    connect(phone.engine.get(), &IaxWrapper::signalLevels, this,
            [&](int, int outputDb, int) { loudestSpeakerDb = std::min(loudestSpeakerDb, outputDb); });
    phone.server.send("call bob");
    QVERIFY2(phone.waitForStatus(QStringLiteral("Ringing [IN - 9000]")), qPrintable(phone.status()));
    // Lets the ring sound long enough to leave more than 2000 loud samples and to pass through the
    // level reports.
    QTest::qWait(1500);
    phone.button("pushButton_Drop")->click();
    QVERIFY2(phone.waitForStatusStart(QStringLiteral("Dropped [")), qPrintable(phone.status()));
    phone.quit();

    QVERIFY(loudSamples(phone.ringRecording()) > 2000);
    // The limits lie well apart, so a speaker that is neither clearly ringing nor clearly quiet,
    // say at 45, fails in both rows.
    if (buzzer)
        QVERIFY2(loudestSpeakerDb < 30, qPrintable(QString::number(loudestSpeakerDb)));
    else
        QVERIFY2(loudestSpeakerDb > 60, qPrintable(QString::number(loudestSpeakerDb)));
}

// Makes five calls to one phone whose ring program is a script that writes down what it was given.
// The output is compared line by line, so a split, joined, reordered or expanded argument shows
// up.
void E2eRingingTest::ringCommandGetsHostileCallerDataAsPlainArguments()
{
    QTemporaryDir dir;
    // The space in the name makes the stored command depend on its quotes.
    const QString script = dir.filePath(QStringLiteral("on ring.sh"));
    const QString out = dir.filePath(QStringLiteral("ring.out"));
    // This file appears only if a shell runs the caller's text; it must still be absent after all
    // five calls.
    const QString trap = dir.filePath(QStringLiteral("pwned"));
    {
        // The file closes at the end of the block, so the script is complete and no longer open
        // for writing when the phone runs it.
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The script writes to a second name and renames it when done, so once the awaited file
        // exists it is complete.
        file.write("#!/bin/sh\n"
                   "{ printf '%s\\n' \"$@\"; printf 'NAME=%s\\nNUMBER=%s\\n' \"$VESK_CALLER_NAME\" \"$VESK_CALLER_NUMBER\"; }"
                   " > \"$RING_OUT.part\" && mv \"$RING_OUT.part\" \"$RING_OUT\"\n");
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The script inherits this from the phone's process, so it has to be set before the first
    // ring.
    qputenv("RING_OUT", out.toLocal8Bit());

    RealPhone phone;
    QVERIFY2(phone.startLoggedIn(1, [&](Prefs &prefs) {
        prefs.setExecuteCommandOnRing(true);
        // The quotes must split this into the script's path, --mine and "two words" as a single
        // argument.
        prefs.setCommandOnRing(QLatin1Char('"') + script + QStringLiteral("\" --mine \"two words\""));
    }), qPrintable(phone.status()));

    struct Case
    {
        std::string number, name;     // as the server sends them
        QString shownNumber, shownName; // as the program gets them
    };
    const std::string touch = "$(touch " + trap.toStdString() + ")";
    // The text has to arrive unchanged, quotes, semicolons and leading dashes included, except in
    // the last case, where the line breaks and the tab drop out: 12\n34 arrives as 1234.
    const Case cases[] = {
        {"555", touch, QStringLiteral("555"), QString::fromStdString(touch)},
        {";touch", "`touch " + trap.toStdString() + "`; rm -rf x", QStringLiteral(";touch"),
         QString::fromStdString("`touch " + trap.toStdString() + "`; rm -rf x")},
        {"-rf", "--help", QStringLiteral("-rf"), QStringLiteral("--help")},
        {"1'2\"3", "O'Brien \"the\" caller", QStringLiteral("1'2\"3"), QStringLiteral("O'Brien \"the\" caller")},
        {"12\\n34", "two\\nlines\\tand tab", QStringLiteral("1234"), QStringLiteral("twolinesand tab")},
    };
    for (const Case &c : cases) {
        // Removes the previous call's output, so that the file's existence below speaks for this
        // call.
        QFile::remove(out);
        // The number comes first because the name may contain spaces and takes the rest of the
        // line.
        phone.server.send("call bob s " + c.number + " " + c.name);
        QVERIFY2(phone.waitForStatusStart(QStringLiteral("Ringing [IN")), qPrintable(phone.status()));
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(out); }, RealPhone::PatienceMs));
        QFile result(out);
        QVERIFY(result.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromLatin1(result.readAll()).split(QLatin1Char('\n'));
        // The user's own arguments come first, then "--", so a caller named "--help" stands after
        // the mark that ends the options. The empty last element comes from splitting after the
        // final line end.
        const QStringList expected{QStringLiteral("--mine"), QStringLiteral("two words"), QStringLiteral("--"),
                                   c.shownName, c.shownNumber, QStringLiteral("NAME=") + c.shownName,
                                   QStringLiteral("NUMBER=") + c.shownNumber, QString()};
        QCOMPARE(lines, expected);
        phone.button("pushButton_Drop")->click();
        QVERIFY2(phone.waitForStatusStart(QStringLiteral("Dropped [")), qPrintable(phone.status()));
    }
    QVERIFY(!QFile::exists(trap));
    QCOMPARE(zombieChildren(), 0);
}

// The call rings on: the user can still answer it.
void E2eRingingTest::ringCommandThatCannotStartGivesAStatus()
{
    RealPhone phone;
    QVERIFY2(phone.startLoggedIn(1, [&](Prefs &prefs) {
        prefs.setExecuteCommandOnRing(true);
        prefs.setCommandOnRing(QStringLiteral("/nonexistent/ring-program --flag"));
    }), qPrintable(phone.status()));

    phone.server.send("call bob");
    // The status names just the program, without its --flag.
    QVERIFY2(phone.waitForStatus(QStringLiteral("Ring command failed [/nonexistent/ring-program]")),
             qPrintable(phone.status()));
    phone.pressEnter();
    QVERIFY2(phone.waitForStatus(QStringLiteral("Connected...")), qPrintable(phone.status()));
    QCOMPARE(zombieChildren(), 0);
}

// Goes from unregistered to connected, back and connected again, so a second login after a
// disconnect is covered as well.
void E2eRingingTest::notConnectedOnStartupUntilTheUserConnects()
{
    RealPhone phone;
    // The account is stored and the phone started in separate steps, as no login is to be expected
    // here.
    phone.storeAccount(QStringLiteral("bob"), QStringLiteral("bobpw"), phone.serverAddress(), 1,
                       [](Prefs &prefs) { prefs.setConnectedOnStartup(false); });
    phone.start();
    QCOMPARE(phone.status(), QStringLiteral("Unregistered"));
    QVERIFY(action(phone, "action_Connect")->isVisible());
    QVERIFY(!action(phone, "action_Disconnect")->isVisible());
    // Nothing is on its way: a registration would have reached the server by now.
    QTest::qWait(1000);
    QCOMPARE(phone.serverLines({"\"registered\""}), 0);
    QCOMPARE(phone.buttons(), QStringLiteral("0000011"));

    action(phone, "action_Connect")->trigger();
    QVERIFY2(phone.waitForStatus(QStringLiteral("Logged In [ bob ]")), qPrintable(phone.status()));
    QVERIFY(phone.waitForServer({"\"registered\"", "\"bob\""}));
    phone.window->refreshPhoneActions();
    QVERIFY(!action(phone, "action_Connect")->isVisible());
    QVERIFY(action(phone, "action_Disconnect")->isEnabled());

    action(phone, "action_Disconnect")->trigger();
    QVERIFY(phone.waitForServer({"\"unregistered\"", "\"bob\""}));
    QVERIFY2(phone.waitForStatus(QStringLiteral("Unregistered")), qPrintable(phone.status()));
    QVERIFY(action(phone, "action_Connect")->isVisible());

    action(phone, "action_Connect")->trigger();
    QVERIFY2(phone.waitForStatus(QStringLiteral("Logged In [ bob ]")), qPrintable(phone.status()));
    // The server's lines add up over the test, so a count of 2 is needed; the first registration
    // would already satisfy 1.
    QVERIFY(phone.waitForServer({"\"registered\"", "\"bob\""}, 2));
}

QTEST_MAIN(E2eRingingTest)
#include "e2e_ringing_test.moc"
