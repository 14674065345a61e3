/*
 * Checks what the engine makes of the library's events: sound levels, texts, registration replies
 * and call states. The library's callback posts a copy of an event, and the engine handles it
 * later in its own thread; the first case walks through these steps one by one, while others use
 * deliver(), after which the effects can be checked at once. Call records sit in engine->calls()
 * under their call number and stay there after the call ends, when a call that was set up is also
 * written to the settings. Cases therefore compare the signals, the record in memory and the one
 * loaded back.
 */
#include "enginetest.h"
#include "iaxwrapperevent.h"
#include "storetestmain.h"

#include <QDateTime>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <cstring>

namespace {

// Whole seconds, the unit the records keep their times in. Cases read the clock before and after
// an event and accept the span between, since a second may pass while it is handled.
qint64 nowSecs()
{
    return QDateTime::currentSecsSinceEpoch();
}

// A time field written between `before` and `after`.
bool timeWithin(const QString &field, qint64 before, qint64 after)
{
    // A field that is empty, "0" or not a number gives 0 and so falls outside a span taken from
    // the clock.
    const qint64 value = field.toLongLong();
    return value >= before && value <= after;
}

// Each stored call is a group of its own named by the record's id. Reading through a new QSettings
// shows what was stored, not what the engine holds in memory.
QStringList storedRegisterIds()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("callregister/calls"));
    return settings.childGroups();
}

} // namespace

// Each case gets a new, started engine without an account from init(); cases that need accounts
// add them.
class EngineEventsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<IaxWrapper> engine;

private slots:
    void init()
    {
        engine = freshEngine();
        engine->start_iax_client();
        FakeIax::clearLog();
    }

    void cleanup() { engine.reset(); }

    void callbackPostsACopyFromTheLibraryThread()
    {
        QSignalSpy text(engine.get(), qOverload<QString>(&IaxWrapper::signalTextMessage));
        iaxc_event event = FakeIax::textEvent(IAXC_TEXT_TYPE_STATUS, "first");
        // The event arrives from another thread, so the engine may do no more here than copy and
        // post it.
        QCOMPARE(FakeIax::fireFromLibraryThread(event), 1);
        // The library reuses its buffer at once; the posted copy must not care.
        std::strcpy(event.ev.text.message, "overwritten");
        QCOMPARE(text.count(), 0); // nothing runs on the library thread
        // Hands the engine its waiting User events in the test's thread, without running the rest
        // of the event loop.
        QCoreApplication::sendPostedEvents(engine.get(), QEvent::User);
        QCOMPARE(text.count(), 1);
        QCOMPARE(text.at(0).at(0).toString(), QStringLiteral("first"));
    }

    void levelsAreTruncatedPositiveDecibels_data()
    {
        QTest::addColumn<float>("input");
        QTest::addColumn<float>("output");
        QTest::addColumn<int>("inValue");
        QTest::addColumn<int>("outValue");
        // The sign is dropped and the fraction cut, not rounded: -20.6 gives 20 and -0.4 gives 0.
        QTest::newRow("fractions") << -20.6f << -0.4f << 20 << 0;
        QTest::newRow("silence and full scale") << -99.0f << 0.0f << 99 << 0;
        QTest::newRow("just below a whole") << -37.8f << -1.0f << 37 << 1;
    }

    void levelsAreTruncatedPositiveDecibels()
    {
        QFETCH(float, input);
        QFETCH(float, output);
        QSignalSpy levels(engine.get(), &IaxWrapper::signalLevels);
        QCOMPARE(deliver(*engine, FakeIax::levelsEvent(input, output)), 1);
        QCOMPARE(levels.count(), 1);
        QTEST(levels.at(0).at(0).toInt(), "inValue");
        QTEST(levels.at(0).at(1).toInt(), "outValue");
        QCOMPARE(levels.at(0).at(2).toInt(), 0);
    }

    void onlyStatusTextIsPassedOn_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("passed");
        // Of the four text types just the status type reaches signalTextMessage; the others are
        // dropped without a signal.
        QTest::newRow("status") << IAXC_TEXT_TYPE_STATUS << true;
        QTest::newRow("notice") << IAXC_TEXT_TYPE_NOTICE << false;
        QTest::newRow("error") << IAXC_TEXT_TYPE_ERROR << false;
        QTest::newRow("iax") << IAXC_TEXT_TYPE_IAX << false;
    }

    void onlyStatusTextIsPassedOn()
    {
        QFETCH(int, type);
        QFETCH(bool, passed);
        QSignalSpy text(engine.get(), qOverload<QString>(&IaxWrapper::signalTextMessage));
        deliver(*engine, FakeIax::textEvent(type, "Registered"));
        QCOMPARE(text.count(), passed ? 1 : 0);
        if (passed)
            QCOMPARE(text.at(0).at(0).toString(), QStringLiteral("Registered"));
    }

    void unterminatedTextIsCutAtTheBuffer()
    {
        QSignalSpy text(engine.get(), qOverload<QString>(&IaxWrapper::signalTextMessage));
        iaxc_event event = FakeIax::textEvent(IAXC_TEXT_TYPE_STATUS, "");
        // Fills the whole buffer, overwriting the terminating zero, so nothing inside the text
        // marks its end.
        std::memset(event.ev.text.message, 'x', sizeof event.ev.text.message);
        deliver(*engine, event);
        QCOMPARE(text.count(), 1);
        // One character less than the buffer holds: the last place counts as the terminator's, and
        // reading stops there.
        QCOMPARE(text.at(0).at(0).toString(), QString(IAXC_EVENT_BUFSIZ - 1, QLatin1Char('x')));
    }

    void registrationRepliesFindTheirAccountById_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("reply");
        QTest::addColumn<QList<int>>("states"); // of the three accounts afterwards
        // The states seen here are 0 before any reply, 2 for accepted, 3 for rejected and 4 for
        // timed out.
        QTest::newRow("ACK for the second") << 5 << IAXC_REGISTRATION_REPLY_ACK << QList<int>{0, 2, 0};
        QTest::newRow("REJ for the third") << 7 << IAXC_REGISTRATION_REPLY_REJ << QList<int>{0, 0, 3};
        QTest::newRow("TIMEOUT for the second")
            << 5 << IAXC_REGISTRATION_REPLY_TIMEOUT << QList<int>{0, 4, 0};
        QTest::newRow("unknown reply") << 5 << 99 << QList<int>{0, 0, 0};
        // Id 6 lies between the two ids in use, so a look-up that took a neighbour instead of an
        // exact match would show.
        QTest::newRow("unknown id") << 6 << IAXC_REGISTRATION_REPLY_ACK << QList<int>{0, 0, 0};
        // The first account is never given an id. A reply for -1 must not be taken as meant for
        // it.
        QTest::newRow("id -1 of an unregistered account")
            << -1 << IAXC_REGISTRATION_REPLY_ACK << QList<int>{0, 0, 0};
    }

    void registrationRepliesFindTheirAccountById()
    {
        QFETCH(int, id);
        QFETCH(int, reply);
        QFETCH(QList<int>, states);
        Prefs *prefs = engine->prefs();
        Account *first = addAccount(prefs, "a", "u", "p", "127.0.0.1");
        Account *second = addAccount(prefs, "b", "u", "p", "127.0.0.1");
        Account *third = addAccount(prefs, "c", "u", "p", "127.0.0.1");
        second->setRegistrationId(5);
        third->setRegistrationId(7);
        QSignalSpy accepted(second, &Account::signalRegistrationAccepted);

        deliver(*engine, FakeIax::registrationEvent(id, reply));
        QCOMPARE((QList<int>{first->registrationState(), second->registrationState(),
                             third->registrationState()}),
                 states);
        // The spy watches the second account, so it fires just in the row where that account's
        // state becomes 2.
        QCOMPARE(accepted.count(), states[1] == 2 ? 1 : 0);
    }

    void outgoingCallRingsConnectsAndEnds()
    {
        CallSignalLog seen(engine.get());
        // Puts the record in the table by hand under call number 0, where the events below find
        // it.
        engine->calls()[0] = engine->createCallRecord("acc", "Bob", "200", true);

        deliver(*engine, FakeIax::stateEvent(0, IAXC_CALL_STATE_ACTIVE | IAXC_CALL_STATE_OUTGOING
                                                    | IAXC_CALL_STATE_RINGING));
        // An outgoing call counts as active while it still rings at the other end, but not as
        // answered.
        QVERIFY(engine->calls()[0].active());
        QVERIFY(!engine->calls()[0].answered());

        const qint64 beforeConnect = nowSecs();
        deliver(*engine, FakeIax::stateEvent(0, IAXC_CALL_STATE_ACTIVE | IAXC_CALL_STATE_OUTGOING
                                                    | IAXC_CALL_STATE_COMPLETE));
        const qint64 afterConnect = nowSecs();
        // Connecting starts the timer, which ticks once a second.
        QVERIFY(engine->callDurationTimer()->isActive());
        QCOMPARE(engine->callDurationTimer()->interval(), 1000);

        deliver(*engine, FakeIax::stateEvent(0, IAXC_CALL_STATE_FREE));
        const qint64 afterEnd = nowSecs();

        QCOMPARE(seen.entries, QStringList({"signalOutgoingRinging(0)", "signalComplete(0)",
                                               "signalInactive(0)"}));
        // The record is still in the table after the call's end, now with both times filled in.
        const CallRecord record = engine->calls()[0];
        // For an answered call the start time is the moment it connected, so the duration leaves
        // out the ringing.
        QVERIFY(timeWithin(record.callStartTime(), beforeConnect, afterConnect));
        QVERIFY(timeWithin(record.callEndTime(), afterConnect, afterEnd));
        QVERIFY(record.answered());
        QVERIFY(!record.active());
        QVERIFY(!engine->callDurationTimer()->isActive());

        QCOMPARE(storedRegisterIds(), QStringList{record.id()});
        // Loads the record by its id into a new object, to show that the stored fields match those
        // in memory.
        CallRecord stored;
        stored.load(record.id());
        QCOMPARE(stored.callerIdNumber(), QStringLiteral("200"));
        QCOMPARE(stored.callStartTime(), record.callStartTime());
        QCOMPARE(stored.callEndTime(), record.callEndTime());
        QVERIFY(stored.answered());
    }

    void encryptedCallIsSignalledOnceAndKeptInTheRegister()
    {
        engine->calls()[0] = engine->createCallRecord("acc", "Bob", "200", true);
        QSignalSpy encrypted(engine.get(), &IaxWrapper::signalEncrypted);
        // Both events below carry the encrypted bit; the one signal shows that the second does not
        // announce it again.
        const int up = IAXC_CALL_STATE_ACTIVE | IAXC_CALL_STATE_OUTGOING | IAXC_CALL_STATE_ENCRYPTED;
        deliver(*engine, FakeIax::stateEvent(0, up | IAXC_CALL_STATE_RINGING));
        deliver(*engine, FakeIax::stateEvent(0, up | IAXC_CALL_STATE_COMPLETE));
        QCOMPARE(encrypted.count(), 1);
        QCOMPARE(encrypted.at(0).at(0).toInt(), 0);
        deliver(*engine, FakeIax::stateEvent(0, IAXC_CALL_STATE_FREE));

        CallRecord stored;
        stored.load(engine->calls()[0].id());
        QVERIFY(stored.encrypted());
    }

    // The register keeps the codec; a wideband one raises the HD mark once.
    void wideCodecIsSignalledOnceAndTheCodecKeptInTheRegister()
    {
        engine->calls()[0] = engine->createCallRecord("acc", "Bob", "200", true);
        QSignalSpy wideband(engine.get(), &IaxWrapper::signalWideband);
        const int up = IAXC_CALL_STATE_ACTIVE | IAXC_CALL_STATE_OUTGOING;
        deliver(*engine, FakeIax::stateEvent(0, up | IAXC_CALL_STATE_RINGING));
        iaxc_event answered = FakeIax::stateEvent(0, up | IAXC_CALL_STATE_COMPLETE);
        // The codec travels in the event's format field, which the case sets itself after building
        // the event.
        answered.ev.call.format = IAXC_FORMAT_OPUS;
        deliver(*engine, answered);
        // The same connected state again: the count of one below shows that the wideband mark is
        // not raised twice.
        deliver(*engine, answered);
        QCOMPARE(wideband.count(), 1);
        QCOMPARE(engine->calls()[0].codec(), QStringLiteral("opus"));
        deliver(*engine, FakeIax::stateEvent(0, IAXC_CALL_STATE_FREE));

        CallRecord stored;
        stored.load(engine->calls()[0].id());
        QCOMPARE(stored.codec(), QStringLiteral("opus"));

        engine->calls()[1] = engine->createCallRecord("acc", "Ann", "201", true);
        iaxc_event narrow = FakeIax::stateEvent(1, up | IAXC_CALL_STATE_COMPLETE);
        narrow.ev.call.format = IAXC_FORMAT_ULAW;
        deliver(*engine, narrow);
        // Still the one signal from the Opus call: u-law is narrowband and raises no mark, though
        // its name is kept in the record.
        QCOMPARE(wideband.count(), 1);
        QCOMPARE(engine->calls()[1].codec(), QStringLiteral("ulaw"));
    }

    void repeatedCompleteKeepsTheConnectTime()
    {
        deliver(*engine, FakeIax::stateEvent(2, IAXC_CALL_STATE_ACTIVE | IAXC_CALL_STATE_COMPLETE));
        // A value far from the present clock, so an overwritten start time shows even if both
        // events fall into the same second.
        engine->calls()[2].setCallStartTime(QStringLiteral("1000"));
        QSignalSpy complete(engine.get(), &IaxWrapper::signalComplete);
        deliver(*engine, FakeIax::stateEvent(2, IAXC_CALL_STATE_ACTIVE | IAXC_CALL_STATE_COMPLETE));
        // The spy was created after the first COMPLETE, so this one signal belongs to the repeat:
        // it is passed on, while the connect time stays.
        QCOMPARE(complete.count(), 1);
        QCOMPARE(engine->calls()[2].callStartTime(), QStringLiteral("1000"));
    }

    void unansweredIncomingCall()
    {
        Account *account = addAccount(engine->prefs(), "home", "u", "p", "127.0.0.1");
        account->setCallerIdNumber(QStringLiteral("777"));
        engine->prefs()->setDefaultAccountId(QStringLiteral("home"));
        CallSignalLog seen(engine.get());

        const qint64 beforeRing = nowSecs();
        deliver(*engine, FakeIax::stateEvent(1, IAXC_CALL_STATE_ACTIVE | IAXC_CALL_STATE_RINGING,
                                             "5551234", "Carol"));
        const qint64 afterRing = nowSecs();

        // Ringing here: the record is incoming but not active, so the window
        // answers it rather than hanging it up.
        const CallRecord ringing = engine->calls()[1];
        QVERIFY(ringing.incoming());
        QVERIFY(!ringing.outgoing());
        QVERIFY(!ringing.active());
        QCOMPARE(ringing.callerIdName(), QStringLiteral("Carol"));
        QCOMPARE(ringing.callerIdNumber(), QStringLiteral("5551234"));
        QCOMPARE(ringing.accountId(), QStringLiteral("home"));
        // The default account's configuration applies to the call.
        QCOMPARE(FakeIax::log("iaxc_set_callerid"), QStringList{"iaxc_set_callerid(,777)"});

        // The call ends without ever being connected, so it is stored as a missed one.
        deliver(*engine, FakeIax::stateEvent(1, IAXC_CALL_STATE_FREE));
        QCOMPARE(seen.entries, QStringList({"signalIncomingRinging(1)", "signalInactive(1)"}));
        CallRecord stored;
        stored.load(ringing.id());
        QVERIFY(!stored.answered());
        // A call that was never answered has no end time; the field stays "0".
        QCOMPARE(stored.callEndTime(), QStringLiteral("0"));
        // With no connection to take the time from, the start time tells when the call rang.
        QVERIFY(timeWithin(stored.callStartTime(), beforeRing, afterRing));
    }

    // Several accounts registered at once: a call belongs to the one registered
    // with the server it came from; any other call to the window's account.
    void incomingCallTakesTheAccountOfItsRegistration_data()
    {
        // The first column is the registration the call came through. The other two name the
        // account its record gets and the caller id that the library is then given.
        QTest::addColumn<int>("registrationId");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("callerId");
        QTest::newRow("the office's server") << 5 << "office" << "iaxc_set_callerid(,888)";
        QTest::newRow("home's server") << 3 << "home" << "iaxc_set_callerid(,777)";
        QTest::newRow("no registration") << -1 << "home" << "iaxc_set_callerid(,777)";
        QTest::newRow("a registration no account has now") << 9 << "home" << "iaxc_set_callerid(,777)";
    }

    void incomingCallTakesTheAccountOfItsRegistration()
    {
        QFETCH(int, registrationId);
        QFETCH(QString, account);
        QFETCH(QString, callerId);
        Account *home = addAccount(engine->prefs(), "home", "u", "p", "127.0.0.1");
        home->setCallerIdNumber(QStringLiteral("777"));
        home->setRegistrationId(3);
        Account *office = addAccount(engine->prefs(), "office", "v", "p", "127.0.0.2");
        office->setCallerIdNumber(QStringLiteral("888"));
        office->setRegistrationId(5);
        // Home is also the fallback, so the office row is the one that proves the look-up by
        // registration id.
        engine->prefs()->setDefaultAccountId(QStringLiteral("home"));

        deliver(*engine, FakeIax::stateEvent(1, IAXC_CALL_STATE_ACTIVE | IAXC_CALL_STATE_RINGING, "5551234", "Carol",
                                             registrationId));
        QCOMPARE(engine->calls()[1].accountId(), account);
        QCOMPARE(FakeIax::log("iaxc_set_callerid"), QStringList{callerId});
    }

    void stateBitsChooseTheSignals_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("expected");
        const int active = IAXC_CALL_STATE_ACTIVE;
        const int outgoing = IAXC_CALL_STATE_OUTGOING;
        const int ringing = IAXC_CALL_STATE_RINGING;
        const int complete = IAXC_CALL_STATE_COMPLETE;
        QTest::newRow("busy only") << (active | outgoing | IAXC_CALL_STATE_BUSY)
                                   << QStringList{"signalBusy(3)"};
        // A call that is active but neither ringing nor connected is no news yet and gives no
        // signal.
        QTest::newRow("just placed") << (active | outgoing) << QStringList{};
        QTest::newRow("selected is not examined") << (active | IAXC_CALL_STATE_SELECTED)
                                                  << QStringList{};
        // Each bit is looked at by itself, so one event can give several signals, ringing before
        // complete. The outgoing bit chooses between the two ringing signals.
        QTest::newRow("ringing and complete out")
            << (active | outgoing | ringing | complete)
            << QStringList{"signalOutgoingRinging(3)", "signalComplete(3)"};
        QTest::newRow("ringing and complete in")
            << (active | ringing | complete)
            << QStringList{"signalIncomingRinging(3)", "signalComplete(3)"};
        // Without the active bit the call has ended. That is signalled first, and the busy and
        // transfer bits are still reported after it.
        QTest::newRow("ended with busy and transfer")
            << (IAXC_CALL_STATE_BUSY | IAXC_CALL_STATE_TRANSFER)
            << QStringList{"signalInactive(3)", "signalBusy(3)", "signalTransfer(3)"};
        QTest::newRow("complete with transfer")
            << (active | complete | IAXC_CALL_STATE_TRANSFER)
            << QStringList{"signalComplete(3)", "signalTransfer(3)"};
    }

    void stateBitsChooseTheSignals()
    {
        QFETCH(int, state);
        // Records the signals in the order they come, so the comparison below covers their order
        // as well as their number.
        CallSignalLog seen(engine.get());
        deliver(*engine, FakeIax::stateEvent(3, state));
        QTEST(seen.entries, "expected");
    }

    // The table keeps the numbers of ended calls: the timer goes by the calls
    // still connected, so an idle phone stops ticking after any number of calls.
    void durationTimerStopsWithTheLastConnectedCall()
    {
        const int connected = IAXC_CALL_STATE_ACTIVE | IAXC_CALL_STATE_COMPLETE;
        for (const int callNo : {0, 1}) {
            engine->calls()[callNo] = engine->createCallRecord("acc", "Bob", "200", true);
            deliver(*engine, FakeIax::stateEvent(callNo, connected));
        }
        // One of two connected calls ends, and the timer has to go on for the other.
        deliver(*engine, FakeIax::stateEvent(1, IAXC_CALL_STATE_FREE));
        QVERIFY(engine->callDurationTimer()->isActive());
        deliver(*engine, FakeIax::stateEvent(0, IAXC_CALL_STATE_FREE));
        // Both numbers are still in the table, so its size cannot tell whether a call is
        // connected.
        QCOMPARE(engine->calls().size(), 2);
        QVERIFY(!engine->callDurationTimer()->isActive());

        // Uses number 1 again for a new call: connecting it has to start the stopped timer once
        // more.
        engine->calls()[1] = engine->createCallRecord("acc", "Bob", "200", true);
        deliver(*engine, FakeIax::stateEvent(1, connected));
        QVERIFY(engine->callDurationTimer()->isActive());
    }

    // Only calls that were set up reach the register, each once: neither the
    // end of an unknown call number, nor the blank record a look-up left
    // behind, nor a second end of the same call stores anything.
    void onlyCallsThatWereSetUpAreStoredOnce()
    {
        CallSignalLog seen(engine.get());
        deliver(*engine, FakeIax::stateEvent(9, IAXC_CALL_STATE_FREE));
        // Indexing the table is enough to insert a blank record, just as a look-up of an unknown
        // number does.
        engine->calls()[8];
        deliver(*engine, FakeIax::stateEvent(8, IAXC_CALL_STATE_FREE));
        QVERIFY(storedRegisterIds().isEmpty());
        // The end of both calls is still signalled, although neither is stored.
        QCOMPARE(seen.entries, QStringList({"signalInactive(9)", "signalInactive(8)"}));

        engine->calls()[3] = engine->createCallRecord("acc", "Bob", "200", true);
        deliver(*engine, FakeIax::stateEvent(3, IAXC_CALL_STATE_FREE));
        // The second end finds a call that has already been stored and must not add another entry.
        deliver(*engine, FakeIax::stateEvent(3, IAXC_CALL_STATE_FREE));
        QCOMPARE(storedRegisterIds(), QStringList{engine->calls()[3].id()});
        QVERIFY(!engine->callInProgress());
    }

    void otherEventTypesAreDropped()
    {
        QSignalSpy levels(engine.get(), &IaxWrapper::signalLevels);
        CallSignalLog seen(engine.get());
        // Three types the library defines and two made-up numbers; the engine ignores them alike.
        for (int type : {IAXC_EVENT_NETSTAT, IAXC_EVENT_URL, IAXC_EVENT_VIDEO, 0, 42}) {
            iaxc_event event{};
            event.type = type;
            deliver(*engine, event);
        }
        QCOMPARE(levels.count(), 0);
        QVERIFY(seen.entries.isEmpty());
        // Even a look-up by call number would have left a blank record, so the empty table shows
        // that none was made.
        QVERIFY(engine->calls().isEmpty());
    }

    void nonUserEventsAreNotTheEngines()
    {
        // QEvent::User + 1 is the nearest miss: the engine claims the exact User type, not the
        // whole range above it. A false result tells Qt that the event was not handled.
        for (QEvent::Type type : {QEvent::Type(QEvent::User + 1), QEvent::Show, QEvent::None}) {
            QEvent other(type);
            QVERIFY(!engine->event(&other));
        }
        QSignalSpy levels(engine.get(), &IaxWrapper::signalLevels);
        // May live on the stack because event() is called directly; a posted event would have to
        // be on the heap, since Qt deletes it after delivery.
        IaxWrapperEvent carried(FakeIax::levelsEvent(-3.0f, -4.0f));
        QVERIFY(engine->event(&carried));
        QCOMPARE(levels.count(), 1);
    }

    void queuedSlotCallsStillReachTheEngine()
    {
        // The slot is found by its name at run time, so renaming select_call or taking it out of
        // the slots would fail here and not in the compiler.
        QVERIFY(QMetaObject::invokeMethod(engine.get(), "select_call", Qt::QueuedConnection,
                                          Q_ARG(int, 4)));
        // The queued call runs just now; until then nothing has reached the library.
        QCoreApplication::processEvents();
        QCOMPARE(FakeIax::log(), QStringList{"iaxc_select_call(4)"});
    }
};

// The test class is declared in a source file, so the moc output has to be included after it;
// without it the class's meta-object code would be missing at link time.
VESK_STORE_TEST_MAIN(EngineEventsTest)
#include "engine_events_test.moc"
