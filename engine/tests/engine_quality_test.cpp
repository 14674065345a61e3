/*
 * Feeds network statistics events to the engine and checks what becomes of them on the way to the
 * user and the call register. CallQuality::fromEvent() turns the library's raw figures into bars,
 * a poor flag and a text of details, and PoorConnectionWatch decides when a poor spell is worth
 * telling. The last tests run whole calls: reports arrive as events, go out through signalQuality,
 * and are summed up in the stored CallRecord once the call is freed.
 */
#include "enginetest.h"
#include "storetestmain.h"

#include <QSignalSpy>
#include <QTest>

// A call's network quality: the mark's bars, the details, "poor connection"
// once, and the average the call register keeps.
class EngineQualityTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<IaxWrapper> engine;

private slots:
    void init()
    {
        engine = freshEngine();
        engine->start_iax_client();
    }

    // Ends the engine before the next init(). Left to the assignment there, the old engine would
    // be destroyed after the new one was built, and its shutdown of the library and of the global
    // pointer would hit the new one.
    void cleanup() { engine.reset(); }

    void barsFollowTheSatisfactionBands_data()
    {
        // The rows sit within or near the edges of the bands: 4.03 still gives four bars, 3.84
        // three. In these rows a call counts as poor at one bar or none.
        QTest::addColumn<float>("estimate");
        QTest::addColumn<int>("bars");
        QTest::addColumn<bool>("poor");
        QTest::newRow("clean G.711") << 4.40f << 4 << false;
        QTest::newRow("satisfied, just") << 4.03f << 4 << false;
        QTest::newRow("some dissatisfied") << 3.84f << 3 << false;
        QTest::newRow("many dissatisfied") << 3.20f << 2 << false;
        QTest::newRow("nearly all dissatisfied") << 2.90f << 1 << true;
        QTest::newRow("not recommended") << 1.50f << 0 << true;
    }

    void barsFollowTheSatisfactionBands()
    {
        QFETCH(float, estimate);
        // The arguments are call number, quality estimate and loss in percent; the bars depend on
        // the estimate here, as the loss is 0 throughout.
        const CallQuality quality = CallQuality::fromEvent(FakeIax::netstatsEvent(0, estimate, 0).ev.netstats);
        QTEST(quality.bars(), "bars");
        QTEST(quality.poor(), "poor");
    }

    void detailsNameEveryFigureAndCallTheScoreAnEstimate()
    {
        // As built, the event has no figures from the other side, so the outgoing loss reads "not
        // reported" instead of a misleading 0. The estimate 3.84 is shown with one decimal, as
        // 3.8.
        iaxc_event event = FakeIax::netstatsEvent(0, 3.84f, 5);
        const QString unreported = CallQuality::fromEvent(event.ev.netstats).details();
        QVERIFY2(unreported.contains(QStringLiteral("Codec: ulaw, 64 kbit/s")), qPrintable(unreported));
        QVERIFY(unreported.contains(QStringLiteral("Encryption: none")));
        QVERIFY(unreported.contains(QStringLiteral("Round trip: 40 ms")));
        QVERIFY(unreported.contains(QStringLiteral("Lost: 25 (5 %) in, not reported out")));
        QVERIFY(unreported.contains(QStringLiteral("Quality (estimate): 3.8 of 4.5")));

        // Now the other side has reported: 7 appears as outgoing jitter and 40 as the outgoing
        // jitter buffer, beside the unchanged incoming figures.
        event.ev.netstats.remote = {7, 1, 2, 480, 40, 0, 0};
        event.ev.netstats.encrypted = 1;
        // A negative round trip means that none was measured, and must not be printed as a time.
        event.ev.netstats.rtt = -1;
        const QString both = CallQuality::fromEvent(event.ev.netstats).details();
        QVERIFY2(both.contains(QStringLiteral("Jitter: 12 ms in, 7 ms out")), qPrintable(both));
        QVERIFY(both.contains(QStringLiteral("Late: 3 in, 0 out")));
        QVERIFY(both.contains(QStringLiteral("Jitter buffer: 60 ms in, 40 ms out")));
        QVERIFY(both.contains(QStringLiteral("Encryption: AES-128")));
        QVERIFY(both.contains(QStringLiteral("Round trip: not measured yet")));
    }

    // Poor only for a moment (a burst of loss) is no news; poor for 5 s is, once.
    void poorConnectionIsToldOnceAfterFiveSeconds()
    {
        struct Note
        {
            bool poor;
            qint64 atMs;
            bool told;
        };
        // In the second case the good report at 6000 ends the first spell; the next starts at
        // 8000, so 12000 is 4 s in and 13000, exactly 5 s in, is told. In the last case the spell
        // from 7000 to 20000 stays untold, because the watch has spoken already at 5000.
        const QList<QList<Note>> cases = {
            {{true, 0, false}, {true, 2000, false}, {true, 4000, false}, {true, 6000, true}, {true, 8000, false}},
            {{true, 0, false}, {true, 4000, false}, {false, 6000, false}, {true, 8000, false}, {true, 12000, false},
             {true, 13000, true}},
            {{false, 0, false}, {false, 10000, false}},
            {{true, 0, false}, {true, 5000, true}, {false, 6000, false}, {true, 7000, false}, {true, 20000, false}},
        };
        for (const auto &notes : cases) {
            // The watch remembers the spell and whether it has told, so each case needs its own.
            PoorConnectionWatch watch;
            for (const Note &note : notes)
                QCOMPARE(watch.note(note.poor, note.atMs), note.told);
        }
    }

    void reportsReachTheWindowAndTheRegisterKeepsTheAverage()
    {
        // The signal spy can store a CallQuality argument only once the type is registered.
        qRegisterMetaType<CallQuality>();
        engine->calls()[0] = engine->createCallRecord("acc", "Bob", "200", true);
        const int up = IAXC_CALL_STATE_ACTIVE | IAXC_CALL_STATE_OUTGOING;
        deliver(*engine, FakeIax::stateEvent(0, up | IAXC_CALL_STATE_COMPLETE));
        QSignalSpy quality(engine.get(), &IaxWrapper::signalQuality);
        QSignalSpy text(engine.get(), qOverload<QString>(&IaxWrapper::signalTextMessage));

        deliver(*engine, FakeIax::netstatsEvent(0, 4.4f, 0));
        deliver(*engine, FakeIax::netstatsEvent(0, 2.0f, 8));
        deliver(*engine, FakeIax::netstatsEvent(0, 3.2f, 6, true));
        deliver(*engine, FakeIax::netstatsEvent(5, 1.0f, 50)); // no such call
        // Three of the four reports count; the one for call 5 gives no signal.
        QCOMPARE(quality.count(), 3);
        QCOMPARE(quality.at(1).at(0).toInt(), 0);
        QCOMPARE(quality.at(1).at(1).value<CallQuality>().bars(), 0);
        QVERIFY(quality.at(2).at(1).value<CallQuality>().final);
        QCOMPARE(text.count(), 0); // poor for a moment only
        deliver(*engine, FakeIax::stateEvent(0, IAXC_CALL_STATE_FREE));

        // Read back from the store into a new record, so the checks see what was saved and not
        // what the engine holds in memory.
        CallRecord stored;
        stored.load(engine->calls()[0].id());
        // The mean of the estimates is (4.4 + 2.0 + 3.2) / 3 = 3.2. The loss is not averaged: 6 is
        // the last report's figure, while the mean of 0, 8 and 6 would be about 4.7.
        QVERIFY(qAbs(stored.averageEstimate() - 3.2) < 0.01);
        QCOMPARE(stored.lossPercent(), 6);
    }

    // A call that never carried voice has no figures to keep.
    void aCallWithoutReportsKeepsNone()
    {
        engine->calls()[0] = engine->createCallRecord("acc", "Bob", "200", true);
        deliver(*engine, FakeIax::stateEvent(0, IAXC_CALL_STATE_ACTIVE | IAXC_CALL_STATE_OUTGOING
                                                    | IAXC_CALL_STATE_RINGING));
        deliver(*engine, FakeIax::stateEvent(0, IAXC_CALL_STATE_FREE));
        CallRecord stored;
        stored.load(engine->calls()[0].id());
        // Negative values stand for "no figures", since a loss of 0 would be a genuine result.
        QVERIFY(stored.averageEstimate() < 0);
        QCOMPARE(stored.lossPercent(), -1);
    }
};

VESK_STORE_TEST_MAIN(EngineQualityTest)
#include "engine_quality_test.moc"
