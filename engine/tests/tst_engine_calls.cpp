/*
 * Drives one engine per test against the fake library and checks the library calls it logs, the
 * signals it emits and the call records it keeps. The settings store and the fake are emptied
 * before each engine is built, so accounts, contacts and scripted results last for one test alone.
 * A test that expects a call to go out adds its accounts, registers the engine, and only then sets
 * the results the fake is to return. The duration tests fire the engine's timer by hand instead of
 * waiting for it, and compare times inside a run that stayed within one second.
 */
#include "enginetest.h"
#include "slapdprocess.h"
#include "storetestmain.h"

#include <QDateTime>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

namespace {

// The engine's clock ticks on its own; a run in which the second changed
// is repeated so that elapsed times are exact.
template <typename Run>
bool withinOneSecond(Run run)
{
    // Gives up with false when all three attempts crossed a second boundary. As the run may be
    // repeated, it has to clear what it collected and set its start times again from the second it
    // is given.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        run(before);
        // The same second before and after means that a clock reading during the run gave that
        // second too, so a call started at now - 61 is exactly 61 seconds old.
        if (QDateTime::currentSecsSinceEpoch() == before)
            return true;
    }
    return false;
}

// A call as the state events leave it once it is connected.
void connectCall(CallRecord &record, qint64 startSecs)
{
    // The record keeps the start time as text, in whole seconds since the epoch.
    record.setCallStartTime(QString::number(startSecs));
    record.setLive(true);
    record.setAnswered(true);
    record.setActive(true);
}

} // namespace

class EngineCallsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<IaxWrapper> engine;

    void registerEngine()
    {
        // The log is cleared after registering, so a test can compare the whole log, or its first
        // entry, with what its own actions caused.
        engine->registerWithServer();
        FakeIax::clearLog();
    }

private slots:
    void init() { engine = freshEngine(); }

    // Without this, the assignment in init() would destroy the old engine only after the reset and
    // after the new one was built, with both alive on the same fake library for a while.
    void cleanup() { engine.reset(); }

    void dialTargets_data()
    {
        QTest::addColumn<QString>("accountId");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("target");
        QTest::newRow("full dial string")
            << "second" << "secret" << "127.0.0.1" << "200" << "alice:secret@127.0.0.1/200";
        QTest::newRow("empty password")
            << "second" << "" << "127.0.0.1" << "200" << "alice:@127.0.0.1/200";
        QTest::newRow("no server: the bare number") << "second" << "secret" << "" << "200" << "200";
        QTest::newRow("empty number") << "second" << "s" << "127.0.0.1" << "" << "alice:s@127.0.0.1/";
        QTest::newRow("unknown account: the first") << "nobody" << "x" << "127.0.0.1" << "9"
                                                    << "first:pw@::1/9";
    }

    void dialTargets()
    {
        QFETCH(QString, accountId);
        QFETCH(QString, password);
        QFETCH(QString, server);
        QFETCH(QString, number);
        QFETCH(QString, target);
        addAccount(engine->prefs(), "first", "first", "pw", "::1");
        // This account does not register itself, yet a call through it goes out once the engine
        // has registered.
        addAccount(engine->prefs(), "second", "alice", password, server)->setRegisterAccount(false);
        registerEngine();
        // The call the library starts and the one it reports as selected are both 4, so the signal
        // and the new record must carry that number.
        FakeIax::results().call = 4;
        FakeIax::results().selectedCall = 4;
        QSignalSpy calling(engine.get(), &IaxWrapper::signalCalling);

        engine->dial(accountId, QStringLiteral("Bob"), number);

        const QStringList log = FakeIax::log();
        // The call is configured first, with the dialling account's settings.
        QCOMPARE(log.first(), QStringLiteral("iaxc_set_callerid(,12345678)"));
        QCOMPARE(FakeIax::log("iaxc_call"), QStringList{"iaxc_call(" + target + ")"});
        QVERIFY(log.indexOf("iaxc_set_audio_output(0)") < log.indexOf("iaxc_call(" + target + ")"));
        QCOMPARE(calling.count(), 1);
        QCOMPARE(calling.at(0).at(0).toInt(), 4);
        QCOMPARE(calling.at(0).at(1).toString(), QStringLiteral("Calling..."));
        const CallRecord record = engine->calls().value(4);
        QCOMPARE(record.callerIdName(), QStringLiteral("Bob"));
        QCOMPARE(record.callerIdNumber(), number);
        // The record keeps the id that was asked for, so the "nobody" row expects "nobody" here
        // although the first account placed the call.
        QCOMPARE(record.accountId(), accountId);
        QVERIFY(record.outgoing());
        QVERIFY(!record.incoming());
        // Dialling alone leaves the record inactive, in contrast to the connected state that
        // connectCall() sets up.
        QVERIFY(!record.active());
    }

    // The phone book names the party of every call, however either side
    // writes the number; the record, which the call register stores, keeps it.
    void thePhoneBookNamesTheParty_data()
    {
        QTest::addColumn<QString>("networkName");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::newRow("exact") << "" << "030 1234567" << "Anna";
        // The book holds 030 1234567; +49 replaces the leading 0, and brackets and dashes do not
        // count, so this is the same party and the contact's name wins over the network's.
        QTest::newRow("international, before the caller id") << "ANNA S" << "+49 (30) 123-4567" << "Anna";
        QTest::newRow("not in the book: the caller id") << "Carol" << "+49 30 7654321" << "Carol";
        QTest::newRow("not in the book, no caller id") << "" << "201" << "";
    }

    void thePhoneBookNamesTheParty()
    {
        QFETCH(QString, networkName);
        QFETCH(QString, number);
        QFETCH(QString, name);
        Contact anna;
        anna.setContactName(QStringLiteral("Anna"));
        anna.setContactNumber(QStringLiteral("030 1234567"));
        QVERIFY(anna.save());
        // The contact was saved on its own, outside the engine's preferences, so these have to
        // load the contacts again before the lookup.
        engine->prefs()->loadContacts();
        for (bool outgoing : {false, true})
            QCOMPARE(engine->createCallRecord(QStringLiteral("x"), networkName, number, outgoing).callerIdName(), name);
    }

    // Neither the phone book nor the network named the party: the directory
    // does, however it writes the number, and the record keeps the name.
    void theDirectoryNamesWhomNobodyElseDid()
    {
        SlapdProcess slapd;
        if (!slapd.start())
            QSKIP("no slapd to ask");
        DirectorySettings directory;
        directory.url = slapd.url();
        directory.baseDn = QStringLiteral("dc=example,dc=org");
        engine->prefs()->setDirectory(directory);
        addAccount(engine->prefs(), "first", "alice", "pw", "::1");
        registerEngine();
        QSignalSpy named(engine.get(), &IaxWrapper::signalCallerNamed);
        // Two numbers belong to directory entries, one written nationally and one with the 00
        // prefix, while 555 belongs to none and its record must stay unnamed.
        const QList<std::pair<int, const char *>> calls{{4, "030 1234567"}, {5, "0049 30 7654321"}, {6, "555"}};
        for (const auto &[callNo, number] : calls) {
            FakeIax::results().call = callNo;
            FakeIax::results().selectedCall = callNo;
            // The empty name matters: a name given here would count as already known and leave
            // nothing for the directory to supply.
            engine->dial(QStringLiteral("first"), QString(), QLatin1String(number));
        }
        // The names arrive after dial() has returned, so the event loop is kept turning for up to
        // five seconds until both signals are in. The third call adds no signal, hence two and not
        // three.
        QTRY_COMPARE_WITH_TIMEOUT(named.size(), 2, 5000);
        QCOMPARE(engine->calls().value(4).callerIdName(), QStringLiteral("Anna Smith"));
        QCOMPARE(engine->calls().value(5).callerIdName(), QStringLiteral("Bob Jones"));
        QCOMPARE(engine->calls().value(6).callerIdName(), QString());
    }

    // A link to a host the account does not belong to: the account's codec
    // and caller id, never its user name or password.
    void aDirectCallCarriesNoCredentials()
    {
        addAccount(engine->prefs(), "first", "alice", "secret", "pbx.example.com");
        registerEngine();
        FakeIax::results().call = 2;
        FakeIax::results().selectedCall = 2;
        QSignalSpy calling(engine.get(), &IaxWrapper::signalCalling);

        engine->dialDirect(QStringLiteral("first"), QStringLiteral("bob@10.0.0.9:4570"), QStringLiteral("600"));

        QCOMPARE(FakeIax::log("iaxc_call"), QStringList{"iaxc_call(bob@10.0.0.9:4570/600)"});
        // This looks through every library call since registration and not just the dial string,
        // so a password passed by another route would show too.
        QVERIFY(!FakeIax::log().join(' ').contains(QStringLiteral("secret")));
        QCOMPARE(FakeIax::log().first(), QStringLiteral("iaxc_set_callerid(,12345678)"));
        QCOMPARE(calling.count(), 1);
        QCOMPARE(engine->calls().value(2).callerIdNumber(), QStringLiteral("600"));
        QVERIFY(engine->calls().value(2).outgoing());
    }

    void nothingGoesOutWhileNotRegistered()
    {
        addAccount(engine->prefs(), "first", "u", "p", "127.0.0.1");
        QSignalSpy calling(engine.get(), &IaxWrapper::signalCalling);
        FakeIax::clearLog();
        // Before registration both requests are dropped without a trace: no library call, no
        // signal and no record.
        engine->dial(QStringLiteral("first"), QStringLiteral("Bob"), QStringLiteral("200"));
        engine->send_dtmf('5');
        QVERIFY(FakeIax::log().isEmpty());
        QCOMPARE(calling.count(), 0);
        QVERIFY(engine->calls().isEmpty());

        registerEngine();
        // The digit now passes although the call table is still empty, so sending it depends on
        // registration and not on a call being listed.
        engine->send_dtmf('#');
        QCOMPARE(FakeIax::log(), QStringList{"iaxc_send_dtmf(#)"});
    }

    void aRefusedCallLeavesTheCallInProgressAlone()
    {
        addAccount(engine->prefs(), "first", "u", "p", "127.0.0.1");
        registerEngine();
        engine->calls()[0] = engine->createCallRecord("first", "Carol", "300", true);
        engine->calls()[0].setActive(true);
        // The library refuses with -1 while call 0 stays selected. An engine that took the
        // selected call for the new one would overwrite Carol's record with Bob's.
        FakeIax::results().call = -1;
        FakeIax::results().selectedCall = 0;
        QSignalSpy calling(engine.get(), &IaxWrapper::signalCalling);
        QSignalSpy refused(engine.get(), &IaxWrapper::signalDialRefused);

        engine->dial(QStringLiteral("first"), QStringLiteral("Bob"), QStringLiteral("200"));
        QCOMPARE(calling.count(), 0);
        QCOMPARE(refused.count(), 1);
        QCOMPARE(refused.at(0).at(0).toString(), QStringLiteral("200"));
        QCOMPARE(engine->calls().size(), 1);
        QCOMPARE(engine->calls()[0].callerIdNumber(), QStringLiteral("300"));
        QVERIFY(engine->calls()[0].active());
    }

    void holdAndResumeFlipTheProperty()
    {
        CallSignalLog seen(engine.get());
        // Neither registration nor a record made beforehand is needed here. The hold state is a
        // text property, so it is compared with "true" and "false" as strings.
        engine->hold_call(0);
        QCOMPARE(engine->calls()[0].property(QStringLiteral("isHold")), QStringLiteral("true"));
        engine->resume_call(0);
        QCOMPARE(engine->calls()[0].property(QStringLiteral("isHold")), QStringLiteral("false"));
        // The resumed call is the one the microphone and the speaker serve.
        QCOMPARE(FakeIax::log(), QStringList({"iaxc_quelch(0,0)", "iaxc_select_call(0)", "iaxc_unquelch(0)"}));
        QCOMPARE(seen.entries, QStringList({"signalHoldCall(0)", "signalResumedCall(0)"}));
    }

    void callControlSlotsReachTheLibraryWithoutRegistration()
    {
        CallSignalLog seen(engine.get());
        engine->answer_call(2);
        engine->reject_call(3);
        engine->select_call(1);
        engine->transfer_call(1, QStringLiteral("600"));
        // One interrupt makes two library calls, the hang-up and then a pause of 1000 ms, and
        // their order is part of the comparison below.
        engine->interrupt_call();
        QCOMPARE(FakeIax::log(),
                 QStringList({"iaxc_answer_call(2)", "iaxc_reject_call_number(3)",
                              "iaxc_select_call(1)", "iaxc_blind_transfer_call(1,600)",
                              "iaxc_dump_call()", "iaxc_millisleep(1000)"}));
        // Rejecting, selecting, transferring and interrupting add nothing to the signal log;
        // answering alone does.
        QCOMPARE(seen.entries, QStringList{"signalAnsweredCall(2)"});
    }

    void selectedCallActive()
    {
        QVERIFY(!engine->selectedCallActive());
        QVERIFY(FakeIax::log().isEmpty()); // an empty table does not ask the library

        engine->calls()[1].setActive(true);
        // Indexing inserts a default record, which is inactive, so call 2 is listed without being
        // in progress and selecting it must give false.
        engine->calls()[2];
        FakeIax::results().selectedCall = 1;
        QVERIFY(engine->selectedCallActive());
        FakeIax::results().selectedCall = 2;
        QVERIFY(!engine->selectedCallActive());
    }

    void durationIsSplitIntoHoursMinutesSeconds()
    {
        QSignalSpy times(engine.get(), &IaxWrapper::callTime);
        QVERIFY(withinOneSecond([&](qint64 now) {
            times.clear();
            // 3725 seconds are 1 hour (3600), 2 minutes (120) and 5 seconds, so call 3 is reported
            // as 3, 1, 2, 5.
            connectCall(engine->calls()[3], now - 3725);
            // The timeout signal is invoked by name, which runs the connected report at once. The
            // accessor hands out a const timer and invokeMethod() needs a mutable object, hence
            // the cast.
            QMetaObject::invokeMethod(const_cast<QTimer *>(engine->callDurationTimer()), "timeout");
        }));
        QCOMPARE(times.count(), 1);
        QCOMPARE(times.at(0), (QVariantList{3, 1, 2, 5}));
    }

    void connectedCallsAreReportedInCallNumberOrder()
    {
        QSignalSpy times(engine.get(), &IaxWrapper::callTime);
        QVERIFY(withinOneSecond([&](qint64 now) {
            times.clear();
            // Call 4 is inserted before call 0, so the expected order can come only from the call
            // numbers. Its 61 seconds become 0 hours, 1 minute and 1 second.
            connectCall(engine->calls()[4], now - 61);
            connectCall(engine->calls()[0], now - 7);
            // Ended, but still listed: its time stopped with it.
            connectCall(engine->calls()[1], now - 30);
            engine->calls()[1].setActive(false);
            engine->calls()[1].setLive(false);
            engine->calls()[2].setCallStartTime(QString::number(now - 9)); // never answered
            QMetaObject::invokeMethod(const_cast<QTimer *>(engine->callDurationTimer()), "timeout");
        }));
        QCOMPARE(times.count(), 2);
        QCOMPARE(times.at(0), (QVariantList{0, 0, 0, 7}));
        QCOMPARE(times.at(1), (QVariantList{4, 0, 1, 1}));
    }

    void aReceiverMayRemoveCallsDuringTheReport()
    {
        connectCall(engine->calls()[0], QDateTime::currentSecsSinceEpoch());
        connectCall(engine->calls()[1], QDateTime::currentSecsSinceEpoch());
        QList<int> reported;
        connect(engine.get(), &IaxWrapper::callTime, this, [&](int callNo, int, int, int) {
            reported.append(callNo);
            // The receiver empties the table during the first signal, yet call 1 must still be
            // reported, so the report cannot depend on records that are still in the table.
            engine->calls().clear();
        });
        QMetaObject::invokeMethod(const_cast<QTimer *>(engine->callDurationTimer()), "timeout");
        QCOMPARE(reported, (QList<int>{0, 1}));
    }

    void durationTimerDrivesTheReport()
    {
        QSignalSpy times(engine.get(), &IaxWrapper::callTime);
        connectCall(engine->calls()[0], QDateTime::currentSecsSinceEpoch());
        QMetaObject::invokeMethod(const_cast<QTimer *>(engine->callDurationTimer()), "timeout");
        QCOMPARE(times.count(), 1);
    }
};

// The class is declared in a .cpp file, so the moc output for its Q_OBJECT macro is included at
// the end, after the full declaration.
VESK_STORE_TEST_MAIN(EngineCallsTest)
#include "tst_engine_calls.moc"
