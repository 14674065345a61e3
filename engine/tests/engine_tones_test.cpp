/*
 * Checks the tones the engine builds and plays: their samples, their pitch, the library calls they
 * cause and how long their memory is kept. Expected samples are recomputed here from the sine
 * formula, and a Goertzel filter then confirms the pitch by a separate route. The playing tests
 * read what reached the library from FakeIax, while the lifetime tests drive PlayedSounds directly
 * with a clock they move by hand, so nothing here waits for real time.
 */
#include "enginetest.h"
#include "playedsounds.h"
#include "storetestmain.h"

#include <QSettings>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace std::chrono_literals;

namespace {

// Goertzel power of one frequency over the samples at 8000 per second.
double power(const short *samples, long count, double hz)
{
    // The loop is a resonator tuned to hz: the two previous outputs are fed back, so energy builds
    // up only near that frequency. The result is unnormalised and grows with count, so compare
    // only powers taken over equally many samples.
    const double coefficient = 2 * std::cos(2 * std::numbers::pi * hz / 8000);
    double previous = 0;
    double beforePrevious = 0;
    for (long n = 0; n < count; ++n) {
        const double current = samples[n] + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    return previous * previous + beforePrevious * beforePrevious
           - coefficient * previous * beforePrevious;
}

// One sine of the expected tone. The cast cuts towards zero and is applied to each sine before the
// two are added, so a sum rounded once could differ from it by one.
int term(int hz, long n)
{
    return int(13106.8 * std::sin(2 * std::numbers::pi * hz * double(n) / 8000));
}

} // namespace

class EngineTonesTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<IaxWrapper> engine;

private slots:
    void init() { engine = freshEngine(); }

    // Destroys the engine before the next init(); otherwise the assignment there would build the
    // new engine while the old one still lived.
    void cleanup() { engine.reset(); }

    void toneSamples_data()
    {
        QTest::addColumn<int>("f1");
        QTest::addColumn<int>("f2");
        // Both dur and len count samples, not milliseconds: "key 9" is 300 samples of tone
        // followed by 200 of silence, 500 in all.
        QTest::addColumn<int>("dur");
        QTest::addColumn<int>("len");
        QTest::addColumn<int>("toneSamples");
        QTest::newRow("key 9") << 852 << 1477 << 300 << 500 << 300;
        QTest::newRow("ring") << 200 << 400 << 400 << 500 << 400;
        QTest::newRow("tone fills the buffer") << 697 << 1209 << 500 << 500 << 500;
        QTest::newRow("tone longer than the buffer") << 697 << 1209 << 800 << 500 << 500;
        QTest::newRow("no tone") << 697 << 1209 << 0 << 50 << 0;
        // A negative length must give an empty sound: the expected len is max(0, -5) = 0, so the
        // sample loop does not run.
        QTest::newRow("no buffer") << 697 << 1209 << 300 << -5 << 0;
    }

    void toneSamples()
    {
        QFETCH(int, f1);
        QFETCH(int, f2);
        QFETCH(int, dur);
        QFETCH(int, len);
        QFETCH(int, toneSamples);
        const ToneOwner sound(engine->initTone(f1, f2, dur, len, 3));
        QCOMPARE(sound->len, long(std::max(0, len)));
        QCOMPARE(sound->channel, 1);
        QCOMPARE(sound->repeat, 3);
        QCOMPARE(sound->malloced, 0);
        for (long n = 0; n < sound->len; ++n) {
            const int expected = n < toneSamples ? term(f1, n) + term(f2, n) : 0;
            QCOMPARE(int(sound->data[n]), expected);
        }
    }

    void keyNineSoundsItsTwoFrequencies()
    {
        const ToneOwner sound(engine->initTone(852, 1477, 300, 500, 1));
        QCOMPARE(sound->data[0], short(0));
        const double dtmf[] = {697, 770, 852, 941, 1209, 1336, 1477, 1633};
        std::vector<std::pair<double, double>> powers;
        for (double hz : dtmf)
            powers.emplace_back(power(sound->data, 300, hz), hz);
        // Sorting through reverse iterators leaves the strongest frequency first. Which of the two
        // real ones wins is not fixed, hence the min and max below.
        std::sort(powers.rbegin(), powers.rend());
        QCOMPARE(std::min(powers[0].second, powers[1].second), 852.0);
        QCOMPARE(std::max(powers[0].second, powers[1].second), 1477.0);
        QVERIFY(powers[1].first > 20 * powers[2].first);
        const auto loudest = std::max_element(sound->data, sound->data + 500,
                                              [](short a, short b) { return std::abs(a) < std::abs(b); });
        // Each sine is cut to at most 13106, so two of them reach at most 26212 and still fit a
        // short.
        QVERIFY(std::abs(*loudest) <= 26212);
    }

    void keyBeepGoesToTheRingDevice()
    {
        engine->playUserTone(941, 1336, 300, 500, 1);
        QCOMPARE(FakeIax::log(), QStringList{"iaxc_play_sound(1)"});
        const auto played = FakeIax::playedSounds();
        QCOMPARE(played.size(), std::size_t(1));
        QCOMPARE(engine->userTone(), played.front());
        QCOMPARE(played.front()->len, 500L);
        QCOMPARE(played.front()->repeat, 1);
    }

    void ringRepeatsAndOnlyTheLastRingIsStopped()
    {
        engine->startRing();
        QVERIFY(engine->ringTimer()->isActive());
        QCOMPARE(engine->ringTimer()->interval(), 3000);
        // The accessor returns a const pointer, but invoking "timeout" needs a mutable object.
        // Emitting the signal by hand runs the ring handler at once instead of after three
        // seconds.
        auto *timer = const_cast<QTimer *>(engine->ringTimer());
        QVERIFY(QMetaObject::invokeMethod(timer, "timeout")); // at 3 s
        QVERIFY(QMetaObject::invokeMethod(timer, "timeout")); // at 6 s

        const auto played = FakeIax::playedSounds();
        QCOMPARE(played.size(), std::size_t(3));
        QCOMPARE(engine->ringSound(), played.back());
        for (const iaxc_sound *sound : played) {
            QCOMPARE(sound->len, 500L);
            QCOMPARE(sound->repeat, 20);
            // Sample 450 lies in the pause: the ring has 400 samples of tone in a buffer of 500.
            QCOMPARE(sound->data[450], short(0));
        }
        // Read before stopRing(), after which the engine no longer holds this sound and its memory
        // may be gone.
        const int lastId = played.back()->id;

        FakeIax::clearLog();
        engine->stopRing();
        QCOMPARE(FakeIax::log(), QStringList{QStringLiteral("iaxc_stop_sound(%1)").arg(lastId)});
        QVERIFY(!engine->ringTimer()->isActive());
        QVERIFY(!engine->ringSound());

        FakeIax::clearLog();
        engine->stopRing();
        QVERIFY(FakeIax::log().isEmpty());
    }

    void refusedSoundsAreNotKept()
    {
        // The fake still lists a refused sound, so both attempts are counted below. Only the
        // pointers are counted; the first must not be followed.
        FakeIax::results().playSound = -1;
        engine->playUserTone(697, 1209, 300, 500, 1);
        engine->playUserTone(697, 1209, 300, 500, 1);
        QCOMPARE(FakeIax::playedSounds().size(), std::size_t(2));
        // The current beep stays readable; the earlier refused one is gone,
        // which the sanitizer build would report if it were read.
        QCOMPARE(engine->userTone()->len, 500L);
    }

    void soundsAreFreedOnceCertainlyFinished_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("repeat");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("keptForMs"); // -1: until released
        const int margin = int(PlayedSounds::margin.count());
        // 500 samples at 8000 per second last 62.5 ms, cut to 62. The ring's 20 repeats give 10000
        // samples, or 1250 ms.
        QTest::newRow("key beep") << 500 << 1 << 3 << 62 + margin;
        QTest::newRow("ring") << 500 << 20 << 4 << 1250 + margin;
        QTest::newRow("no repeat plays once") << 500 << 0 << 5 << 62 + margin;
        QTest::newRow("refused by the library") << 500 << 1 << -1 << 0;
        QTest::newRow("plays until stopped") << 500 << -1 << 6 << -1;
    }

    void soundsAreFreedOnceCertainlyFinished()
    {
        QFETCH(int, length);
        QFETCH(int, repeat);
        QFETCH(int, id);
        QFETCH(int, keptForMs);
        std::chrono::milliseconds now{1000};
        PlayedSounds sounds([&now] { return now; });
        iaxc_sound *sound = makeTone(length, repeat).release();
        sounds.keep(sound, id);

        const auto keptFor = std::chrono::milliseconds(keptForMs < 0 ? 3600000 : keptForMs);
        if (keptFor > 0ms) {
            // Stops one millisecond short of the limit, where the sound must still be held; the
            // next step lands exactly on it.
            now += keptFor - 1ms;
            sounds.releaseFinished({});
            QCOMPARE(sounds.size(), std::size_t(1));
        }
        now += 1ms;
        sounds.releaseFinished({});
        QCOMPARE(sounds.size(), std::size_t(keptForMs < 0 ? 1 : 0));

        // Only the endless sound is still held here. For the other rows release() gets a pointer
        // it has already dropped and must leave the count at zero.
        sounds.release(sound);
        QCOMPARE(sounds.size(), std::size_t(0));
    }

    void soundsTheEngineStillPointsAtAreKept()
    {
        std::chrono::milliseconds now{0};
        PlayedSounds sounds([&now] { return now; });
        iaxc_sound *current = makeTone(500, 1).release();
        iaxc_sound *earlier = makeTone(500, 1).release();
        sounds.keep(earlier, 1);
        sounds.keep(current, 2);
        now += 1h;
        // Both sounds ended long ago, so only the list of pointers in use saves current. A null
        // entry in that list is allowed. Releasing current then empties the store, which shows
        // that it was the one kept.
        sounds.releaseFinished({current, nullptr});
        QCOMPARE(sounds.size(), std::size_t(1));
        sounds.release(current);
        QCOMPARE(sounds.size(), std::size_t(0));
    }
};

VESK_STORE_TEST_MAIN(EngineTonesTest)
#include "engine_tones_test.moc"
