#include "enginetest.h"
#include "storetestmain.h"

#include <QSignalSpy>
#include <QTest>

// The machine going to sleep and waking up: the calls end with the reason
// kept on their records, every registration is released, and the phone is
// ready to sleep only once the servers took the releases (or did not answer
// in time); after the resume it registers again, if it was registered.
class EngineSleepTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<IaxWrapper> engine;
    static constexpr int up = IAXC_CALL_STATE_ACTIVE;

private slots:
    void initTestCase() { qRegisterMetaType<Account *>(); }

    void init()
    {
        engine = freshEngine();
        addAccount(engine->prefs(), "home", "alice", "pa", "127.0.0.1");
        addAccount(engine->prefs(), "office", "bob", "pb", "127.0.0.2");
        engine->registerWithServer();
        deliver(*engine, FakeIax::stateEvent(0, up | IAXC_CALL_STATE_RINGING, "600", "", 0));
        deliver(*engine, FakeIax::stateEvent(0, up | IAXC_CALL_STATE_COMPLETE, "600"));
        FakeIax::clearLog();
    }

    void cleanup() { engine.reset(); }

    void callsEndAndTheServersHearBeforeTheSleep()
    {
        QSignalSpy ready(engine.get(), &IaxWrapper::signalReadyToSleep);
        CallSignalLog seen(engine.get());
        engine->prepareForSleep();
        QCOMPARE(FakeIax::log(), (QStringList{"iaxc_dump_all_calls()", "iaxc_unregister(0)", "iaxc_unregister(1)"}));
        QVERIFY(!engine->isRegistered());
        // A second announcement changes nothing.
        engine->prepareForSleep();
        QCOMPARE(FakeIax::log().size(), 3);

        deliver(*engine, FakeIax::registrationEvent(1, IAXC_REGISTRATION_REPLY_RELEASED));
        QCOMPARE(ready.count(), 0);
        deliver(*engine, FakeIax::registrationEvent(0, IAXC_REGISTRATION_REPLY_RELEASED));
        QCOMPARE(ready.count(), 1);
        deliver(*engine, FakeIax::stateEvent(0, IAXC_CALL_STATE_FREE));
        QCOMPARE(seen.entries, QStringList{"signalInactive(0)"});
        QCOMPARE(engine->calls()[0].endReason(), QStringLiteral("going to sleep"));

        // Awake: both accounts register again, each with a new registration.
        FakeIax::clearLog();
        engine->resumeAfterSleep();
        QCOMPARE(FakeIax::log("iaxc_register").size(), 2);
        QVERIFY(engine->isRegistered());
        engine->resumeAfterSleep();
        QCOMPARE(FakeIax::log("iaxc_register").size(), 2);
    }

    // A server that never takes the release does not keep the machine awake.
    void aSilentServerIsNotWaitedForLong()
    {
        QSignalSpy ready(engine.get(), &IaxWrapper::signalReadyToSleep);
        engine->prepareForSleep();
        deliver(*engine, FakeIax::registrationEvent(0, IAXC_REGISTRATION_REPLY_RELEASED));
        QCOMPARE(ready.count(), 0);
        QVERIFY(ready.wait(4000));
        deliver(*engine, FakeIax::registrationEvent(1, IAXC_REGISTRATION_REPLY_RELEASED));
        QCOMPARE(ready.count(), 1);
    }

    // Disconnected by the user: ready at once, and still disconnected after the resume.
    void aDisconnectedPhoneStaysDisconnected()
    {
        engine->disconnectFromServer();
        deliver(*engine, FakeIax::stateEvent(0, IAXC_CALL_STATE_FREE));
        FakeIax::clearLog();
        QSignalSpy ready(engine.get(), &IaxWrapper::signalReadyToSleep);
        engine->prepareForSleep();
        QCOMPARE(ready.count(), 1);
        engine->resumeAfterSleep();
        QVERIFY(FakeIax::log("iaxc_register").isEmpty());
        QVERIFY(!engine->isRegistered());
    }
};

VESK_STORE_TEST_MAIN(EngineSleepTest)
#include "engine_sleep_test.moc"
