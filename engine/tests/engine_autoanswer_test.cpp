#include "account.h"
#include "enginetest.h"
#include "storetestmain.h"

#include <QSignalSpy>
#include <QTest>

// Calls that answer themselves: only when the user chose it, only for calls
// from the account's own server, and never over the user's own decision.
class EngineAutoAnswerTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<IaxWrapper> engine;
    // Set anew by init() together with the engine whose prefs it was added to, so it is good for
    // one case.
    Account *account = nullptr;
    static constexpr int ringing = IAXC_CALL_STATE_ACTIVE | IAXC_CALL_STATE_RINGING;
    // A ring with this id comes from the account's own server; the cases use -1 for a caller from
    // elsewhere.
    static constexpr int serverRegistration = 3;
    // Longer than any answer the engine plans in these cases.
    static constexpr int pastEveryAnswerMs = 1400;

    void ring(int callNo, int registrationId, bool intercom)
    {
        deliver(*engine, FakeIax::stateEvent(callNo, ringing, "9000", "Door", registrationId, intercom));
    }

private slots:
    void init()
    {
        engine = freshEngine();
        engine->start_iax_client();
        account = addAccount(engine->prefs(), "office", "alice", "p", "127.0.0.1");
        account->setRegistrationId(serverRegistration);
        // Drops what starting the engine logged, so a case finds just its own library calls.
        FakeIax::clearLog();
    }

    void cleanup() { engine.reset(); }

    void answersOnlyWhenChosenAndFromTheServer_data()
    {
        // The first three columns are the user's settings, the next two describe the call, and the
        // last three are the expected outcome. A delayed answer both rings and answers; an
        // intercom answer does not ring.
        QTest::addColumn<bool>("intercomAnswer");
        QTest::addColumn<bool>("intercomMuted");
        QTest::addColumn<int>("afterSeconds");
        QTest::addColumn<int>("registrationId");
        QTest::addColumn<bool>("intercomCall");
        QTest::addColumn<bool>("rings");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<bool>("muted");
        const int server = serverRegistration;
        QTest::newRow("intercom, muted") << true << true << 0 << server << true << false << true << true;
        QTest::newRow("intercom, microphone on") << true << false << 0 << server << true << false << true << false;
        QTest::newRow("intercom setting off") << false << true << 0 << server << true << true << false << false;
        QTest::newRow("intercom from a stranger") << true << true << 0 << -1 << true << true << false << false;
        // Zero seconds means no delayed answer, so a plain call just rings here although intercom
        // answering is on.
        QTest::newRow("plain call, intercom on") << true << true << 0 << server << false << true << false << false;
        QTest::newRow("every call after 1 s") << false << true << 1 << server << false << true << true << false;
        // With the intercom setting off, an intercom call falls back to the delayed answer and is
        // treated like a plain one: it rings, and the microphone stays on.
        QTest::newRow("after 1 s, intercom setting off") << false << true << 1 << server << true << true << true
                                                         << false;
        QTest::newRow("after 1 s, from a stranger") << false << true << 1 << -1 << false << true << false << false;
    }

    void answersOnlyWhenChosenAndFromTheServer()
    {
        QFETCH(bool, intercomAnswer);
        QFETCH(bool, intercomMuted);
        QFETCH(int, afterSeconds);
        QFETCH(int, registrationId);
        QFETCH(bool, intercomCall);
        QFETCH(bool, rings);
        QFETCH(bool, answered);
        QFETCH(bool, muted);
        account->setIntercomAnswer(intercomAnswer);
        account->setIntercomMuted(intercomMuted);
        account->setAutoAnswerSeconds(afterSeconds);
        QSignalSpy ringSignals(engine.get(), &IaxWrapper::signalIncomingRinging);

        ring(1, registrationId, intercomCall);
        QCOMPARE(ringSignals.count(), rings ? 1 : 0);
        // An intercom call announces itself with a short tone instead of the ring.
        QCOMPARE(FakeIax::log("iaxc_play_sound").size(), rings ? 0 : 1);
        // The plan exists as soon as the ringing event is handled. Rows without an answer do not
        // wait for one: the missing plan is their proof.
        QCOMPARE(engine->answerPlanned(1), answered);
        if (answered)
            QTRY_COMPARE_WITH_TIMEOUT(FakeIax::log("iaxc_answer_call"), QStringList{"iaxc_answer_call(1)"},
                                      pastEveryAnswerMs);
        QVERIFY(!engine->answerPlanned(1));
        const QStringList log = FakeIax::log();
        // Counts over the whole log, so a second answer to the same call would show as well.
        QCOMPARE(log.count(QStringLiteral("iaxc_answer_call(1)")), answered ? 1 : 0);
        QCOMPARE(engine->microphoneMuted(), muted);
        if (muted)
            QVERIFY(log.indexOf(QStringLiteral("iaxc_set_microphone_muted(1)"))
                    < log.indexOf(QStringLiteral("iaxc_answer_call(1)")));
    }

    // A timer left by a call that ended must not answer the next call that
    // gets its number; a call the user answered is not answered twice; a
    // repeated ringing state does not start the wait again.
    void theUserAndTheCallsEndDecideFirst()
    {
        account->setAutoAnswerSeconds(1);
        // Call 1 rings from the server, ends, and its number rings again from a stranger. The
        // second ring plans nothing, so an answer to call 1 could come only from the first ring's
        // timer.
        ring(1, serverRegistration, false);
        deliver(*engine, FakeIax::stateEvent(1, IAXC_CALL_STATE_FREE));
        QVERIFY(!engine->answerPlanned(1));
        ring(1, -1, false);

        ring(2, serverRegistration, false);
        // The one logged answer to call 2 is this one; its own timer would add a second entry
        // within the wait below.
        engine->answer_call(2);
        ring(3, serverRegistration, false);
        // The repeat comes 600 ms into a wait of 1000 ms, and the case ends at 1400 ms. A wait
        // started again would run until 1600 ms, and the answer to call 3 would be missing from
        // the log.
        QTest::qWait(600);
        ring(3, serverRegistration, false);
        QTest::qWait(pastEveryAnswerMs - 600);
        QCOMPARE(FakeIax::log("iaxc_answer_call"), (QStringList{"iaxc_answer_call(2)", "iaxc_answer_call(3)"}));
    }

    // Over a connected call an intercom call waits like any other.
    void aWaitingCallIsNotAnsweredOverTheTalkingOne()
    {
        account->setIntercomAnswer(true);
        deliver(*engine, FakeIax::stateEvent(0, ringing, "600", "", serverRegistration));
        deliver(*engine, FakeIax::stateEvent(0, IAXC_CALL_STATE_ACTIVE | IAXC_CALL_STATE_COMPLETE, "600"));
        QSignalSpy waiting(engine.get(), &IaxWrapper::signalCallWaiting);
        // This ring meets the conditions for an intercom answer; the connected call 0 is what
        // holds it back.
        ring(1, serverRegistration, true);
        QCOMPARE(waiting.count(), 1);
        QVERIFY(!engine->answerPlanned(1));
    }
};

VESK_STORE_TEST_MAIN(EngineAutoAnswerTest)
#include "engine_autoanswer_test.moc"
