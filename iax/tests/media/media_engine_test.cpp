/*
 * Runs the media engine in real time, with its own thread working against drivers that need no
 * sound hardware. Most tests follow one order: open and select a call, mark it answered, start,
 * then collect outgoing frames or poll the driver for a while, and stop. Three drivers written
 * here replace the null driver where a test needs an echo, a view of the open devices or a queue
 * that nothing empties. Since timing depends on the machine, counts are given as ranges and state
 * changes are awaited with generous limits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "iaxc.h"
#include "levels.h"
#include "media_engine.h"
#include "media_port.h"
#include "paced_driver.h"
#include "port_helpers.h"

using namespace std::chrono_literals;

namespace {

// Uses EXPECT because gtest's ASSERT macros return without a value and so cannot be used in a
// function that returns one.
std::unique_ptr<iax::MediaPort> nullPort()
{
    auto port = iax::makeMediaPort(AUDIO_INTERNAL_NULL, {});
    EXPECT_NE(port, nullptr);
    return port;
}

using iax::testing::collect;

} // namespace

TEST(MediaEngine, TheSelectedCallSendsVoiceInRealTimeOthersAndQuelchedCallsNothing)
{
    auto port = nullPort();
    port->setFilters(0x1F);
    port->openCall(1, IAXC_FORMAT_ULAW);
    port->openCall(2, IAXC_FORMAT_GSM);
    port->selectCall(1);
    port->callAnswered(1);
    ASSERT_TRUE(port->start());
    const auto got = collect(*port, 1, 500ms);
    // 25 frames in 500 ms; a loaded machine may lag a little.
    EXPECT_GE(got.voice, 15);
    // The upper bound matters as well: voice must come at the pace of the clock, not as fast as it
    // is collected.
    EXPECT_LE(got.voice, 30);
    // Call 2 is open but not selected, so it must produce nothing.
    EXPECT_EQ(collect(*port, 2, 60ms).voice, 0);

    // Frames made before the change may still be queued, so the next 40 ms are collected and
    // thrown away before the count has to be zero.
    port->setCallQuelched(1, true);
    (void)collect(*port, 1, 40ms);
    EXPECT_EQ(collect(*port, 1, 100ms).voice, 0);
    port->stop();
    port->closeCall(1);
    port->closeCall(2);
    iax::OutgoingMedia out;
    // A closed call has nothing left to hand out, not even frames queued before the stop.
    EXPECT_FALSE(port->takeOutgoing(1, out));
}

TEST(MediaEngine, SilenceSendsOneComfortNoiseFrameInsteadOfVoice)
{
    auto port = nullPort();
    port->setFilters(IAXC_FILTER_CN);
    port->setSilenceThreshold(-40.0f); // the null microphone is digital silence
    port->openCall(0, IAXC_FORMAT_GSM);
    port->selectCall(0);
    port->start();
    const auto got = collect(*port, 0, 400ms);
    port->stop();
    EXPECT_EQ(got.voice, 0);
    // One frame marks the start of the silence; 400 ms would have room for about twenty if it were
    // repeated.
    EXPECT_EQ(got.comfortNoise, 1);
}

TEST(MediaEngine, ReportsLevelsSeveralTimesASecond)
{
    auto port = nullPort();
    port->openCall(0, IAXC_FORMAT_ULAW); // at idle the devices are closed and nothing is measured
    port->callAnswered(0);
    port->start();
    int reports = 0;
    float in = 0.0f;
    float out = 0.0f;
    const auto end = std::chrono::steady_clock::now() + 450ms;
    while (std::chrono::steady_clock::now() < end) {
        // A true result means new figures, so polling every 10 ms counts reports and not polls.
        if (port->takeLevels(in, out)) {
            ++reports;
            // Exact comparison is fine, because digital silence gives the fixed floor value and
            // not a computed one.
            EXPECT_EQ(in, -99.0f);
            EXPECT_EQ(out, -99.0f);
        }
        std::this_thread::sleep_for(10ms);
    }
    port->stop();
    EXPECT_GE(reports, 3);
}

TEST(MediaEngine, StopSoundReturnsOnlyWhenTheSamplesAreNoLongerRead)
{
    auto port = nullPort();
    port->start();
    // Each buffer is freed right after stopSound returns: ASan and TSan see
    // any read that comes later.
    for (int i = 0; i < 20; ++i) {
        auto samples = std::make_unique<short[]>(400);
        iaxc_sound sound{};
        sound.data = samples.get();
        sound.len = 400;
        // Repeats without end, so the sound is still playing when stopSound is called.
        sound.repeat = -1;
        // The sound is started from a thread that has ended by the time it is stopped, so the two
        // calls may come from different threads. The join also makes the id ready to be read
        // below.
        std::thread player([&] { EXPECT_GE(port->playSound(&sound, i % 2 == 0), 0); });
        player.join();
        // Waits 0, 10 or 20 ms in turn, so that the stop falls at different points of the 20 ms
        // beat, including right after the start.
        std::this_thread::sleep_for(std::chrono::milliseconds(i % 3 * 10));
        EXPECT_EQ(port->stopSound(sound.id), 0);
        // From here on the memory is gone. The samples stay with the caller, and the return of
        // stopSound is the promise that they may be freed.
        samples.reset();
    }
    port->stop();
}

TEST(MediaEngine, ConfigurationFromAnyThreadWhileRunning)
{
    auto port = nullPort();
    port->openCall(3, IAXC_FORMAT_SPEEX);
    port->selectCall(3);
    port->start();
    std::thread configurer([&] {
        // Forty rounds of 2 ms take at least 80 ms, so the changes fall while the main thread is
        // collecting frames.
        for (int i = 0; i < 40; ++i) {
            port->setFilters(i & 0x1F);
            port->setSilenceThreshold(i % 2 == 0 ? -99.0f : 0.0f);
            port->setOutputMuted(i % 3 == 0);
            (void)iax::testing::DeviceListing(*port);
            // The first index switches between -1 and 0, and 5 lies beyond the single device of
            // the null driver, so the engine also meets choices that match no device.
            port->setDevices(i % 2 - 1, 0, 5);
            std::this_thread::sleep_for(2ms);
        }
    });
    (void)collect(*port, 3, 150ms);
    configurer.join();
    // Read after the join, so the last round decides: 39 & 0x1F is 7.
    EXPECT_EQ(port->filters(), 39 & 0x1F);
    port->stop();
    // Start and stop again, like the processing thread does.
    port->start();
    port->stop();
}

TEST(MediaEngine, DriverChoice)
{
    // An unknown driver number gives null and does not fall back to another driver.
    EXPECT_EQ(iax::makeMediaPort(12345, {}), nullptr);
    // The test environment sets VESK_AUDIO_DRIVER=null: the platform driver
    // request runs headless.
    auto port = iax::makeMediaPort(AUDIO_INTERNAL, {});
    ASSERT_NE(port, nullptr);
    const iax::testing::DeviceListing listing(*port);
    EXPECT_EQ(listing.result, 0);
    // Stops the test unless there is exactly one device, since the lines below read the first
    // entry.
    ASSERT_EQ(listing.count, 1);
    EXPECT_STREQ(listing.devs[0].name, "null");
    // Looks at the low three bits alone; other capability bits may be set.
    EXPECT_EQ(listing.devs[0].capabilities & 0x07, 0x07);
    EXPECT_EQ(listing.input, 0);
    EXPECT_EQ(listing.output, 0);
    EXPECT_EQ(listing.ring, 0);
    // The port offers exactly the formats that have a codec, so a call cannot settle on one it is
    // unable to encode.
    EXPECT_EQ(port->supportedFormats(), iax::media::codecFormats());
}

namespace {

// A room in a box: the microphone hears the speaker 60 ms later at half level.
class LoopbackDriver final : public iax::audio::PacedDriver {
public:
    // Stops here and not in the base destructor: by then air_ would be gone and calls would no
    // longer reach the overrides of this class.
    ~LoopbackDriver() override { stop(); }
    std::vector<iax::audio::DeviceInfo> devices() override
    {
        return {{"loop", IAXC_AD_INPUT | IAXC_AD_OUTPUT | IAXC_AD_RING}};
    }

protected:
    // Takes the oldest samples off the front. There must be at least out.size() of them, which
    // holds as long as each beat plays as much as it captures.
    void capture(std::span<std::int16_t> out) override
    {
        std::copy_n(air_.begin(), out.size(), out.begin());
        air_.erase(air_.begin(), air_.begin() + static_cast<std::ptrdiff_t>(out.size()));
    }
    void play(bool ringDevice, std::span<const std::int16_t> samples) override
    {
        if (ringDevice)
            return;
        // Halving the samples is the loss on the way from speaker to microphone.
        for (const auto s : samples)
            air_.push_back(static_cast<std::int16_t>(s / 2));
    }

private:
    // The silence queued at the start is the delay: 480 samples at 8 kHz are 60 ms, and the queue
    // stays that far ahead.
    std::vector<std::int16_t> air_ = std::vector<std::int16_t>(480, 0);
};

} // namespace

TEST(MediaEngine, TheEchoCancellerRemovesTheSpeakerFromTheMicrophone)
{
    iax::media::MediaEngine engine(std::make_unique<LoopbackDriver>());
    // The echo is first measured with the canceller off, which gives the level that the later
    // result is compared with.
    engine.setFilters(0);
    engine.openCall(1, IAXC_FORMAT_ULAW);
    engine.selectCall(1);
    engine.callAnswered(1);
    // One second of noise, repeated for the whole test. The far end sends nothing, so whatever the
    // microphone picks up is echo.
    const auto noise = iax::testing::whiteNoise(8000, 8000.0);
    std::vector<short> samples(noise.begin(), noise.end());
    iaxc_sound sound{};
    sound.data = samples.data();
    sound.len = static_cast<long>(samples.size());
    sound.repeat = -1;
    ASSERT_TRUE(engine.start());
    engine.playSound(&sound, false);

    const auto open = collect(engine, 1, 600ms);
    ASSERT_GE(open.samples.size(), 1600u);
    // The last 1600 samples are 200 ms, taken at the end so that the start-up and the 60 ms delay
    // do not lower the figure.
    const float openDb = iax::media::levelDb(iax::media::rmsOf(std::span(open.samples).last(1600)));
    EXPECT_GT(openDb, -30.0f);

    // Switched on in the middle of the call, so the canceller has to learn the echo path while
    // audio is flowing.
    engine.setFilters(IAXC_FILTER_ECHO);
    const auto cancelled = collect(engine, 1, 3000ms);
    engine.stop();
    ASSERT_GE(cancelled.samples.size(), 4000u);
    // Only the last half second counts, which leaves the canceller the time before it to converge.
    const float residualDb = iax::media::levelDb(iax::media::rmsOf(std::span(cancelled.samples).last(4000)));
    EXPECT_LT(residualDb, openDb - 15.0f) << "open " << openDb;
}

namespace {

// Tells which devices the engine holds open, and from when.
class WatchedDriver final : public iax::audio::PacedDriver {
public:
    // The counter only goes up, so it reveals a device that was opened and closed again between
    // two looks, which the flags would miss.
    struct State {
        bool open = false;
        bool microphone = false;
        int opened = 0;
    };
    // Has to stop before the mutex and the state are destroyed, since open, close and capture use
    // members of this class.
    ~WatchedDriver() override { stop(); }
    std::vector<iax::audio::DeviceInfo> devices() override
    {
        return {{"watched", IAXC_AD_INPUT | IAXC_AD_OUTPUT | IAXC_AD_RING}};
    }
    // Returns a copy made under the lock, so the fields belong together even if the devices change
    // a moment later.
    [[nodiscard]] State state() const
    {
        std::lock_guard lock(mutex_);
        return state_;
    }
    // Waits until the state satisfies `wanted`, at most `limit`.
    template <typename Wanted>
    bool waitUntil(Wanted wanted, std::chrono::milliseconds limit) const
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        // The state is checked before the clock, so a condition that already holds succeeds at
        // once, whatever the limit.
        while (!wanted(state())) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }

protected:
    bool open(const iax::audio::DeviceChoice &choice, int) override
    {
        std::lock_guard lock(mutex_);
        state_.open = true;
        // A negative input index means that the speaker is opened without a microphone.
        state_.microphone = choice.input >= 0;
        ++state_.opened;
        return true;
    }
    void close() override
    {
        std::lock_guard lock(mutex_);
        state_.open = false;
        state_.microphone = false;
    }
    void capture(std::span<std::int16_t> out) override
    {
        std::fill(out.begin(), out.end(), std::int16_t{0});
    }
    void play(bool, std::span<const std::int16_t>) override {}

private:
    // Mutable so that the const state() can lock it; it guards state_ between the driver's
    // callbacks and the test.
    mutable std::mutex mutex_;
    State state_;
};

} // namespace

// Closing waits a second after the last need; a loaded machine gets more.
TEST(MediaEngine, DevicesOpenOnlyWhileACallOrASoundNeedsThemAndTheMicrophoneOnlyWhileTalking)
{
    auto owned = std::make_unique<WatchedDriver>();
    // Taken before ownership moves to the engine. The driver itself stays where it is on the heap,
    // so the reference is good for as long as the engine lives.
    const WatchedDriver &driver = *owned;
    iax::media::MediaEngine engine(std::move(owned));
    ASSERT_TRUE(engine.start());
    std::this_thread::sleep_for(100ms);
    // Checks the counter and not the open flag, so that even a brief opening would be noticed.
    EXPECT_EQ(driver.state().opened, 0) << "idle opens nothing";

    // A key beep: the speaker only, closed again after the beep.
    std::vector<short> beep(800, 1000);
    iaxc_sound sound{};
    sound.data = beep.data();
    sound.len = static_cast<long>(beep.size());
    ASSERT_GT(engine.playSound(&sound, false), 0);
    ASSERT_TRUE(driver.waitUntil([](const auto &s) { return s.open; }, 2000ms));
    EXPECT_FALSE(driver.state().microphone);
    // The limit covers the beep, the second of lingering and a slow machine.
    EXPECT_TRUE(driver.waitUntil([](const auto &s) { return !s.open; }, 5000ms));
    float in = 0.0f;
    float out = 0.0f;
    ASSERT_TRUE(engine.takeLevels(in, out)) << "the meters fall to silence when the devices close";
    EXPECT_EQ(out, iax::media::kSilenceDb);

    // A ringing call: the speaker only; answered: the microphone too; on
    // hold: the speaker only again; hung up: the speaker lingers a second.
    engine.openCall(4, IAXC_FORMAT_ULAW);
    engine.selectCall(4);
    ASSERT_TRUE(driver.waitUntil([](const auto &s) { return s.open; }, 2000ms));
    // Gives a microphone opened by mistake the time to show before the check that it is closed.
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(driver.state().microphone) << "ringing";
    engine.callAnswered(4);
    ASSERT_TRUE(driver.waitUntil([](const auto &s) { return s.open && s.microphone; }, 2000ms));
    // An unchanged count after 300 ms shows that the devices were not closed and reopened in
    // between, which would be heard as a gap.
    const int opened = driver.state().opened;
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(driver.state().opened, opened) << "held open for the whole conversation";
    // Hold takes away the microphone but not the speaker; both conditions ask for s.open, so
    // closing everything would not pass.
    engine.setCallQuelched(4, true);
    EXPECT_TRUE(driver.waitUntil([](const auto &s) { return s.open && !s.microphone; }, 2000ms)) << "on hold";
    engine.setCallQuelched(4, false);
    EXPECT_TRUE(driver.waitUntil([](const auto &s) { return s.open && s.microphone; }, 2000ms)) << "resumed";
    engine.closeCall(4);
    EXPECT_TRUE(driver.waitUntil([](const auto &s) { return s.open && !s.microphone; }, 2000ms))
        << "the microphone closes with the call";
    // The second step of hanging up: the speaker follows once nothing has needed it for a second.
    EXPECT_TRUE(driver.waitUntil([](const auto &s) { return !s.open; }, 5000ms));
    engine.stop();
}

namespace {

// An output that takes nothing and says it found its queue short by 60 ms,
// as a sound server does when the media thread's beat came late.
class ShortOutputDriver final : public iax::audio::AudioDriver {
public:
    // 480 samples are 60 ms at 8 kHz.
    static constexpr std::size_t kMissing = 480;
    std::vector<iax::audio::DeviceInfo> devices() override
    {
        return {{"short", IAXC_AD_INPUT | IAXC_AD_OUTPUT | IAXC_AD_RING}};
    }
    // Reports the shortfall once and keeps a pointer to the streams. Nothing here ever takes
    // samples out, so the size of the speaker queue is the total the engine has put in.
    bool start(const iax::audio::DeviceChoice &, int, iax::audio::Streams &streams) override
    {
        streams.speakerShortfall = kMissing;
        streams_ = &streams;
        return true;
    }
    void stop() override { streams_ = nullptr; }
    int playbackQueueMs() const override { return 20; }
    [[nodiscard]] std::size_t queued() const
    {
        // Loads the pointer once, so that the null check and the use see the same value even if
        // stop() clears it in between.
        const iax::audio::Streams *streams = streams_;
        return streams != nullptr ? streams->speaker.size() : 0;
    }

private:
    // Atomic because start() and stop() write it while the test polls it through queued().
    std::atomic<iax::audio::Streams *> streams_{nullptr};
};

} // namespace

// What the device missed is queued on top of the usual 20 ms, and no more.
TEST(MediaEngine, AnOutputThatFoundItsQueueShortGetsWhatWasMissing)
{
    auto owned = std::make_unique<ShortOutputDriver>();
    const ShortOutputDriver &driver = *owned;
    iax::media::MediaEngine engine(std::move(owned));
    ASSERT_TRUE(engine.start());
    engine.openCall(2, IAXC_FORMAT_ULAW);
    engine.selectCall(2);
    // The usual 20 ms are 160 samples, and with the 480 missing ones the queue should come to 640,
    // or 80 ms.
    constexpr std::size_t kWanted = 160 + ShortOutputDriver::kMissing;
    const auto end = std::chrono::steady_clock::now() + 2s;
    while (driver.queued() < kWanted && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(5ms);
    // Reaching the amount is not enough: if the shortfall were made up again on a later beat, the
    // queue would grow to 1120, and this pause lets that show.
    std::this_thread::sleep_for(100ms); // a few more beats
    EXPECT_EQ(driver.queued(), kWanted);
    engine.stop();
}
