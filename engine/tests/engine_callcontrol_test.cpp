#include "enginetest.h"
#include "recordingfile.h"
#include "storetestmain.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The engine's desk-phone decisions over the library stand-in: which library
// calls a second call, an answer, a swap, a conference, a transfer, mute and
// do not disturb lead to.
class EngineCallControlTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<IaxWrapper> engine;
    // The bit that the ringing and connected states here share; a call's end is delivered as FREE
    // without it.
    static constexpr int up = IAXC_CALL_STATE_ACTIVE;

    // Reports the call as ringing and then as connected, without answer_call(), so no answer gets
    // into the log. Cases that need the first of two such calls on hold call hold_call()
    // themselves.
    void connectIncoming(int callNo, const char *number)
    {
        deliver(*engine, FakeIax::stateEvent(callNo, up | IAXC_CALL_STATE_RINGING, number, "Caller"));
        deliver(*engine, FakeIax::stateEvent(callNo, up | IAXC_CALL_STATE_COMPLETE, number, "Caller"));
    }

private slots:
    void init()
    {
        engine = freshEngine();
        engine->start_iax_client();
        addAccount(engine->prefs(), "home", "u", "p", "127.0.0.1");
        FakeIax::clearLog();
    }

    void cleanup() { engine.reset(); }

    void aSecondCallWaitsWithATone()
    {
        connectIncoming(0, "600");
        // The spies and the cleared log come after call 0 is connected, so its own ringing is not
        // counted.
        QSignalSpy waiting(engine.get(), &IaxWrapper::signalCallWaiting);
        QSignalSpy ringing(engine.get(), &IaxWrapper::signalIncomingRinging);
        FakeIax::clearLog();
        deliver(*engine, FakeIax::stateEvent(1, up | IAXC_CALL_STATE_RINGING, "9000", "Carol"));
        // Because call 0 is connected, the second call is announced by signalCallWaiting in place
        // of signalIncomingRinging.
        QCOMPARE(waiting.count(), 1);
        QCOMPARE(ringing.count(), 0);
        QCOMPARE(engine->waitingCall(), 1);
        // Into the call's audio (the speaker), not the ring device.
        QCOMPARE(FakeIax::log("iaxc_play_sound"), QStringList{"iaxc_play_sound(0)"});
        // The library repeats the ringing state when the selection moves: one tone.
        deliver(*engine, FakeIax::stateEvent(1, up | IAXC_CALL_STATE_RINGING, "9000", "Carol"));
        QCOMPARE(FakeIax::log("iaxc_play_sound").size(), 1);

        engine->answer_call(1);
        const QStringList log = FakeIax::log();
        // This check is needed beside the next one: indexOf() gives -1 for a missing entry, which
        // would pass as "before the answer".
        QVERIFY(log.indexOf(QStringLiteral("iaxc_quelch(0,0)")) >= 0);
        QVERIFY(log.indexOf(QStringLiteral("iaxc_quelch(0,0)")) < log.indexOf(QStringLiteral("iaxc_answer_call(1)")));
        QVERIFY(engine->onHold(0));
    }

    void theWaitingCallRingsWhenTheOnlyConnectedCallEnds()
    {
        connectIncoming(0, "600");
        deliver(*engine, FakeIax::stateEvent(1, up | IAXC_CALL_STATE_RINGING, "9000", "Carol"));
        // Created while call 1 is already waiting, so the one signal counted is the change from
        // waiting to ringing that the end of call 0 brings.
        QSignalSpy ringing(engine.get(), &IaxWrapper::signalIncomingRinging);
        deliver(*engine, FakeIax::stateEvent(0, IAXC_CALL_STATE_FREE));
        QCOMPARE(ringing.count(), 1);
        QCOMPARE(ringing.first().first().toInt(), 1);
    }

    // The library moves the selection to the call left over and repeats its
    // state; the engine keeps it on hold, as the server does, and says
    // nothing that would show it talking.
    void theCallOnHoldStaysHeldWhenTheOtherEnds()
    {
        connectIncoming(0, "600");
        deliver(*engine, FakeIax::stateEvent(1, up | IAXC_CALL_STATE_RINGING, "9000", "Carol"));
        // Answering call 1 is what puts call 0 on hold; the event after it reports call 1 as
        // connected.
        engine->answer_call(1);
        deliver(*engine, FakeIax::stateEvent(1, up | IAXC_CALL_STATE_COMPLETE, "9000", "Carol"));
        // Call 1, which is about to end, is the selected one, so its end has to move the selection
        // to call 0.
        FakeIax::results().selectedCall = 1;
        FakeIax::clearLog();
        CallSignalLog seen(engine.get());

        deliver(*engine, FakeIax::stateEvent(1, IAXC_CALL_STATE_FREE));
        QCOMPARE(FakeIax::log("iaxc_select_call"), QStringList{"iaxc_select_call(0)"});
        deliver(*engine, FakeIax::stateEvent(0, up | IAXC_CALL_STATE_COMPLETE | IAXC_CALL_STATE_SELECTED, "600"));
        // The repeated COMPLETE of call 0 adds no signalComplete(0), which would show the held
        // call as talking.
        QCOMPARE(seen.entries, QStringList{"signalInactive(1)"});
        QVERIFY(FakeIax::log("iaxc_unquelch").isEmpty());
        QVERIFY(engine->onHold(0));
        // The call left over is on hold, so no call is talking and the answer is -1.
        QCOMPARE(engine->talkingCall(), -1);
    }

    void swapJoinAndLeave()
    {
        connectIncoming(0, "600");
        connectIncoming(1, "601");
        // Starting point of the swap: call 0 on hold, call 1 talking.
        engine->hold_call(0);
        FakeIax::clearLog();
        engine->swap_calls();
        // The talking call goes on hold before the other is taken off it, so the two are not both
        // live in between.
        QCOMPARE(FakeIax::log(), (QStringList{"iaxc_quelch(1,0)", "iaxc_select_call(0)", "iaxc_unquelch(0)"}));
        QVERIFY(!engine->onHold(0));
        QVERIFY(engine->onHold(1));

        FakeIax::clearLog();
        QSignalSpy conference(engine.get(), &IaxWrapper::signalConference);
        engine->join_calls();
        // Only call 1 is on hold after the swap, so it alone is taken off hold before the two are
        // joined.
        QCOMPARE(FakeIax::log(), (QStringList{"iaxc_unquelch(1)", "iaxc_conference(0,1)"}));
        QVERIFY(engine->inConference());
        // One party leaves: the other stays connected and becomes the selected call.
        FakeIax::results().selectedCall = 1;
        FakeIax::clearLog();
        deliver(*engine, FakeIax::stateEvent(1, IAXC_CALL_STATE_FREE));
        QVERIFY(!engine->inConference());
        QCOMPARE(FakeIax::log("iaxc_select_call"), QStringList{"iaxc_select_call(0)"});
        // One signal for the join and one for the end of the conference.
        QCOMPARE(conference.count(), 2);
        QCOMPARE(engine->connectedCalls(), QList<int>{0});
    }

    void consultativeTransferEndsTheConsultationFirst()
    {
        connectIncoming(0, "600");
        connectIncoming(1, "700");
        engine->hold_call(0);
        FakeIax::clearLog();
        engine->complete_transfer();
        // Call 0 is the caller on hold and call 1 the consultation with 700. The target of the
        // transfer is the number of call 1, which is hung up before call 0 is sent there.
        QCOMPARE(FakeIax::log(), (QStringList{"iaxc_dump_call_number(1)", "iaxc_blind_transfer_call(0,700)"}));
    }

    void muteEndsWithTheCall()
    {
        connectIncoming(0, "600");
        QSignalSpy muted(engine.get(), &IaxWrapper::signalMuted);
        engine->setMicrophoneMuted(true);
        QVERIFY(engine->microphoneMuted());
        // The end of the call lifts the mute without the user's doing, so the next call does not
        // start with a dead microphone; the library and the listeners are told both times.
        deliver(*engine, FakeIax::stateEvent(0, IAXC_CALL_STATE_FREE));
        QVERIFY(!engine->microphoneMuted());
        QCOMPARE(FakeIax::log("iaxc_set_microphone_muted"),
                 (QStringList{"iaxc_set_microphone_muted(1)", "iaxc_set_microphone_muted(0)"}));
        QCOMPARE(muted.count(), 2);
    }

    void doNotDisturbRefusesBusyAndTheRegisterListsTheCall()
    {
        QSignalSpy changed(engine->prefs(), &Prefs::doNotDisturbChanged);
        engine->prefs()->setDoNotDisturb(true);
        QCOMPARE(changed.count(), 1);
        QSignalSpy ringing(engine.get(), &IaxWrapper::signalIncomingRinging);
        QSignalSpy refused(engine.get(), &IaxWrapper::signalRefusedBusy);
        deliver(*engine, FakeIax::stateEvent(2, up | IAXC_CALL_STATE_RINGING, "9000", "Carol"));
        QCOMPARE(FakeIax::log("iaxc_reject_call_busy"), QStringList{"iaxc_reject_call_busy(2)"});
        QCOMPARE(ringing.count(), 0);
        QCOMPARE(refused.count(), 1);
        // The refused call still gets its end from the library, and the register is read after
        // that: it holds one incoming, unanswered call.
        deliver(*engine, FakeIax::stateEvent(2, IAXC_CALL_STATE_FREE));
        engine->prefs()->loadCallRegister();
        const QList<CallRecord> calls = engine->prefs()->callRecords();
        QCOMPARE(calls.size(), 1);
        QVERIFY(!calls.first().outgoing() && !calls.first().answered());
        // Kept in the settings for the next start.
        Prefs stored;
        // A second Prefs object reads the settings afresh, so the value cannot come from the
        // engine's memory.
        stored.loadMisc();
        QVERIFY(stored.doNotDisturb());
    }

    void newSettingsHaveTwoLinesAndStoredOnesKeepTheirs()
    {
        QCOMPARE(engine->prefs()->maxCalls(), 2);
        // Written straight to the store, as an earlier start would have left it: a stored 1 wins
        // over the default of 2.
        QSettings().setValue(QStringLiteral("/misc/maxCalls"), 1);
        Prefs stored;
        stored.loadMisc();
        QCOMPARE(stored.maxCalls(), 1);
    }

    void recordingNamesStayInTheFolder_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QStringLiteral("+44 20*1#") << QStringLiteral("2026-03-04_05-06-07_+44_20*1#.wav");
        // The three slashes become underscores, giving ".._.._etc_passwd"; then the two leading
        // dots go. The double underscore is the joining one followed by the replaced first slash.
        QTest::newRow("separators") << QStringLiteral("../../etc/passwd") << QStringLiteral("2026-03-04_05-06-07__.._etc_passwd.wav");
        QTest::newRow("leading dots and dashes") << QStringLiteral(".-.-rf") << QStringLiteral("2026-03-04_05-06-07_rf.wav");
        QTest::newRow("backslash and controls") << QStringLiteral("a\\b\nc\td") << QStringLiteral("2026-03-04_05-06-07_a_b_c_d.wav");
        QTest::newRow("nothing usable") << QStringLiteral("--") << QStringLiteral("2026-03-04_05-06-07_unknown.wav");
        // Both characters are letters but lie above the ASCII range, so each becomes an
        // underscore, and the joining one makes three.
        QTest::newRow("not ASCII") << QStringLiteral("\u00e9\u4e2d") << QStringLiteral("2026-03-04_05-06-07___.wav");
        QTest::newRow("long") << QString(100, QLatin1Char('9')) << QStringLiteral("2026-03-04_05-06-07_") + QString(40, QLatin1Char('9')) + QStringLiteral(".wav");
    }

    void recordingNamesStayInTheFolder()
    {
        QFETCH(QString, number);
        QFETCH(QString, name);
        // A fixed time with one-digit parts, so the padding with zeros is checked too.
        const QDateTime start(QDate(2026, 3, 4), QTime(5, 6, 7));
        QCOMPARE(recordingFileName(start, number), name);
    }

    void aRecordingNeverReplacesAFile()
    {
        QTemporaryDir folder;
        const QString name = QStringLiteral("2026-03-04_05-06-07_600.wav");
        QCOMPARE(freeRecordingPath(folder.path(), name), folder.filePath(name));
        // Takes the plain name and the one numbered 2, so the search has to pass two existing
        // files and end at 3.
        for (const QString &taken : {name, QStringLiteral("2026-03-04_05-06-07_600-2.wav")}) {
            QFile file(folder.filePath(taken));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QCOMPARE(freeRecordingPath(folder.path(), name), folder.filePath(QStringLiteral("2026-03-04_05-06-07_600-3.wav")));
    }
};

VESK_STORE_TEST_MAIN(EngineCallControlTest)
#include "engine_callcontrol_test.moc"
