// The sound-server driver against a private PulseAudio with a null sink: what
// the speaker plays comes back on the sink's monitor, the default input.
// pactl shows what the desktop's mixer would. Skips when no server can start.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <list>
#include <string>
#include <thread>

#include "audio_driver.h"
#include "iaxc.h"
#include "levels.h"
#include "media_port.h"
#include "port_helpers.h"
#include "pulse_driver.h"
#include "pulse_server.h"
#include "signals.h"

extern char **environ;

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

const iax::AudioApplication kApplication{"VeskTest", "com.example.VeskTest", "vesk-test-icon", "event"};

// Streams start a fraction of a second late: waits for the tone to come round
// from the speaker to the call, up to `limit`.
bool hearsTone(iax::MediaPort &port, int callNo, double hz, std::chrono::milliseconds limit = 4s)
{
    for (const auto end = Clock::now() + limit; Clock::now() < end;) {
        const auto got = iax::testing::collect(port, callNo, 300ms);
        if (got.samples.size() < 1600)
            continue;
        const auto tail = std::span(got.samples).last(1600);
        if (iax::media::levelDb(iax::media::rmsOf(tail)) > -40.0f &&
            std::abs(iax::testing::dominantFrequency(tail) - hz) <= 10.0)
            return true;
    }
    return false;
}

bool eventually(const std::function<bool()> &condition, std::chrono::milliseconds limit = 3s)
{
    for (const auto end = Clock::now() + limit; Clock::now() < end; std::this_thread::sleep_for(50ms))
        if (condition())
            return true;
    return condition();
}

// The media.role of the playing stream named `name` in `pactl list sink-inputs`; empty: none.
std::string roleOfStream(const std::string &listing, const std::string &name)
{
    std::size_t at = 0;
    while ((at = listing.find("Sink Input #", at)) != std::string::npos) {
        const std::size_t end = listing.find("Sink Input #", at + 1);
        const std::string block = listing.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end;
        if (block.find("media.name = \"" + name + "\"") == std::string::npos)
            continue;
        const std::size_t role = block.find("media.role = \"");
        if (role == std::string::npos)
            return {};
        const std::size_t from = role + 14;
        return block.substr(from, block.find('"', from) - from);
    }
    return {};
}

int lineCount(const std::string &text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// A music player on the server: plays silence until stopped.
class MusicStream {
public:
    MusicStream()
    {
        const char *argv[] = {"paplay", "--raw", "--property=media.role=music", "--property=media.name=vesk-music",
                              "/dev/zero", nullptr};
        if (posix_spawnp(&pid_, "paplay", nullptr, nullptr, const_cast<char **>(argv), environ) != 0)
            pid_ = -1;
    }
    ~MusicStream()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    MusicStream(const MusicStream &) = delete;
    MusicStream &operator=(const MusicStream &) = delete;

private:
    pid_t pid_ = -1;
};

// The "Corked:" line of the playing stream named `name` in pactl's listing:
// "yes", "no", or empty while it is not there.
std::string streamCorked(const vesk::testing::PulseServer &server, const std::string &name)
{
    const std::string listing = server.pactl("list sink-inputs");
    const auto named = listing.find("media.name = \"" + name + "\"");
    if (named == std::string::npos)
        return {};
    const auto start = listing.rfind("Sink Input #", named);
    const auto corked = listing.find("Corked: ", start);
    return corked < named ? listing.substr(corked + 8, listing.find('\n', corked) - corked - 8) : std::string();
}

std::string musicCorked(const vesk::testing::PulseServer &server)
{
    return streamCorked(server, "vesk-music");
}

} // namespace

class PulseDriverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("VESK_AUDIO_DRIVER", "pulse", 1);
        if (!pulse_.ready())
            GTEST_SKIP() << "no PulseAudio server could start";
        port_ = iax::makeMediaPort(AUDIO_INTERNAL, {}, kApplication);
        ASSERT_NE(port_, nullptr);
        port_->setFilters(0); // the echo canceller would remove exactly the loop these tests listen to
    }
    void TearDown() override
    {
        if (port_ != nullptr)
            port_->stop();
    }

    // A call with the tone looping from the speaker into the microphone.
    void talk(int callNo, iax::testing::ToneSound &tone)
    {
        port_->openCall(callNo, IAXC_FORMAT_ULAW);
        port_->selectCall(callNo);
        port_->setCallPeer(callNo, "Alice");
        port_->callAnswered(callNo);
        ASSERT_TRUE(port_->start());
        ASSERT_GT(port_->playSound(&tone.sound, false), 0);
    }

    vesk::testing::PulseServer pulse_{{"module-role-cork"}};
    std::unique_ptr<iax::MediaPort> port_;
    // The media thread plays these until TearDown stops it, so they outlive each test's body.
    std::list<iax::testing::ToneSound> sounds_;
};

TEST_F(PulseDriverTest, CallLoopsBackWithTheApplicationAndCallShownInTheMixer)
{
    const iax::testing::DeviceListing listing(*port_);
    ASSERT_GT(listing.count, 1);
    EXPECT_STREQ(listing.devs[0].name, "Default");
    EXPECT_EQ(listing.input, 0);
    EXPECT_EQ(listing.output, 0);
    bool nullSink = false;
    for (int i = 1; i < listing.count; ++i) {
        const std::string name = listing.devs[i].name;
        nullSink = nullSink || ((listing.devs[i].capabilities & IAXC_AD_OUTPUT) != 0 && name == "Null Output");
        EXPECT_FALSE((listing.devs[i].capabilities & IAXC_AD_INPUT) != 0 && name.starts_with("Monitor of"))
            << "a monitor offered as a microphone: " << name;
    }
    EXPECT_TRUE(nullSink) << "the sink is listed by its description";

    iax::testing::ToneSound &tone = sounds_.emplace_back(1000.0, 800, -1, 12000.0);
    talk(7, tone);
    EXPECT_TRUE(hearsTone(*port_, 7, 1000.0));

    const std::string speakers = pulse_.pactl("list sink-inputs");
    for (const char *property : {"application.name = \"VeskTest\"", "application.id = \"com.example.VeskTest\"",
                                 "application.icon_name = \"vesk-test-icon\"", "media.role = \"phone\"",
                                 "media.name = \"Call with Alice\""})
        EXPECT_NE(speakers.find(property), std::string::npos) << property << " in\n" << speakers;
    const std::string microphones = pulse_.pactl("list source-outputs");
    EXPECT_NE(microphones.find("media.role = \"phone\""), std::string::npos) << microphones;
}

// The ring's role comes from the application and can be changed while the
// library runs; the next ring stream takes it.
TEST_F(PulseDriverTest, TheRingStreamTakesTheRoleSetForIt)
{
    const auto ringRole = [this] { return roleOfStream(pulse_.pactl("list sink-inputs"), "Ringing and key tones"); };
    ASSERT_TRUE(port_->start());
    iax::testing::ToneSound &beep = sounds_.emplace_back(1209.0, 800, 0);
    for (const std::string role : {"event", "phone"}) {
        port_->setRingRole(role);
        ASSERT_GT(port_->playSound(&beep.sound, true), 0);
        EXPECT_TRUE(eventually([&] { return ringRole() == role; })) << pulse_.pactl("list sink-inputs");
        // The devices close a second after the last sound; the next ring opens anew.
        EXPECT_TRUE(eventually([&] { return lineCount(pulse_.pactl("list short sink-inputs")) == 0; }, 5s));
    }
}

// A running stream with nothing to play would still be asked for silence 50
// times a second through the whole call.
TEST_F(PulseDriverTest, TheRingStreamRestsThroughACallWhileNoSoundPlaysOnIt)
{
    const auto ringCorked = [this] { return streamCorked(pulse_, "Ringing and key tones"); };
    iax::testing::ToneSound &voice = sounds_.emplace_back(1000.0, 8000, -1, 1000.0);
    talk(3, voice);
    ASSERT_TRUE(hearsTone(*port_, 3, 1000.0)) << "the call's sound does not come round";
    EXPECT_EQ(ringCorked(), "yes");

    // Each key tone wakes the stream and is heard (round through the
    // speaker's monitor into the call), and the stream rests again after it.
    iax::testing::ToneSound &beep = sounds_.emplace_back(1209.0, 4000, 0);
    for (int press = 0; press < 4; ++press) {
        ASSERT_GT(port_->playSound(&beep.sound, true), 0);
        EXPECT_TRUE(hearsTone(*port_, 3, 1209.0, 1s)) << "key tone " << press << " not heard";
        EXPECT_TRUE(eventually([&] { return ringCorked() == "yes"; })) << "the stream runs on after the key tone";
    }
}

TEST_F(PulseDriverTest, MicrophoneIsOpenOnlyWhileACallIsAnsweredAndNotOnHold)
{
    const auto microphones = [this] { return lineCount(pulse_.pactl("list short source-outputs")); };
    const auto speakers = [this] { return lineCount(pulse_.pactl("list short sink-inputs")); };
    iax::testing::ToneSound &ring = sounds_.emplace_back(440.0, 800, -1);
    ASSERT_TRUE(port_->start());

    // A key beep without a call, then an incoming call ringing.
    iax::testing::ToneSound &beep = sounds_.emplace_back(1209.0, 800, 0);
    ASSERT_GT(port_->playSound(&beep.sound, true), 0);
    ASSERT_TRUE(eventually([&] { return speakers() > 0; }));
    EXPECT_EQ(microphones(), 0);
    port_->openCall(3, IAXC_FORMAT_ULAW);
    port_->selectCall(3);
    const int ringing = port_->playSound(&ring.sound, true);
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(microphones(), 0) << "ringing opened the microphone";

    port_->stopSound(ringing);
    port_->callAnswered(3);
    EXPECT_TRUE(eventually([&] { return microphones() == 1; })) << "talking";
    port_->setCallQuelched(3, true);
    EXPECT_TRUE(eventually([&] { return microphones() == 0; })) << "on hold";
    port_->setCallQuelched(3, false);
    EXPECT_TRUE(eventually([&] { return microphones() == 1; })) << "resumed";
    port_->closeCall(3);
    EXPECT_TRUE(eventually([&] { return microphones() == 0; })) << "hung up";
}

TEST_F(PulseDriverTest, MusicPausesWhileACallIsUpAndPlaysAgainAfterIt)
{
    const MusicStream music;
    ASSERT_TRUE(eventually([&] { return musicCorked(pulse_) == "no"; })) << pulse_.pactl("list sink-inputs");
    iax::testing::ToneSound &tone = sounds_.emplace_back(1000.0, 800, -1, 12000.0);
    talk(5, tone);
    EXPECT_TRUE(eventually([&] { return musicCorked(pulse_) == "yes"; }));
    port_->stopSound(tone.sound.id);
    port_->closeCall(5);
    EXPECT_TRUE(eventually([&] { return musicCorked(pulse_) == "no"; }, 4s));
}

TEST_F(PulseDriverTest, DevicesComeAndGoWhileTheCallGoesOnAndTheDefaultFollowsTheDesktop)
{
    std::string module =
        pulse_.pactl("load-module module-null-sink sink_name=headset sink_properties=device.description=Headset");
    module = module.substr(0, module.find('\n'));
    ASSERT_FALSE(module.empty());
    int headset = -1;
    ASSERT_TRUE(eventually([&] {
        headset = iax::testing::DeviceListing(*port_).positionOf("Headset", IAXC_AD_OUTPUT);
        return headset >= 0;
    })) << "a new device is listed without reopening anything";

    // On the headset the tone no longer reaches the default microphone (the
    // monitor of the other sink)...
    iax::testing::ToneSound &tone = sounds_.emplace_back(1000.0, 800, -1, 12000.0);
    ASSERT_EQ(port_->setDevices(0, headset, 0), 0);
    talk(7, tone);
    std::this_thread::sleep_for(1s);
    EXPECT_FALSE(hearsTone(*port_, 7, 1000.0, 1s));
    // ...until the headset goes: the call continues on the default device.
    pulse_.pactl("unload-module " + module);
    EXPECT_TRUE(hearsTone(*port_, 7, 1000.0));
}

// A server away for seconds is reported (the call goes on, silent); when it
// comes back, so does the sound, within 3 s, and the report is taken back.
TEST_F(PulseDriverTest, ServerGoneIsReportedAndSoundIsBackWithinThreeSecondsOfItsReturn)
{
    iax::testing::ToneSound &tone = sounds_.emplace_back(1000.0, 800, -1, 12000.0);
    talk(7, tone);
    ASSERT_TRUE(hearsTone(*port_, 7, 1000.0));
    bool available = true;
    EXPECT_FALSE(port_->takeDevicesAvailability(available)) << "nothing to report while the server is there";

    pulse_.stop();
    const auto silent = iax::testing::collect(*port_, 7, 600ms);
    EXPECT_GE(silent.voice, 15) << "the call goes on without a server";
    EXPECT_FALSE(port_->takeDevicesAvailability(available)) << "a restart may still come";
    const auto gone = iax::testing::collect(*port_, 7, 3s);
    EXPECT_GE(gone.voice, 100) << "the call goes on without a server";
    ASSERT_TRUE(port_->takeDevicesAvailability(available));
    EXPECT_FALSE(available);

    ASSERT_TRUE(pulse_.start());
    const auto restarted = Clock::now();
    EXPECT_TRUE(hearsTone(*port_, 7, 1000.0, 6s));
    EXPECT_LT(Clock::now() - restarted, 3s);
    ASSERT_TRUE(port_->takeDevicesAvailability(available));
    EXPECT_TRUE(available);
}

// The speaker takes only what is queued. Silence written for a queue that
// ran short would delay everything after it for the rest of the call; what
// the server wanted beyond the queue is left for the media thread to add.
TEST(PulseDriverPlayback, AShortQueueIsNotPaddedAndWhatWasMissingIsReported)
{
    const vesk::testing::PulseServer pulse;
    if (!pulse.ready())
        GTEST_SKIP() << "no PulseAudio server could start";
    auto context = iax::audio::PulseContext::connect(kApplication);
    ASSERT_NE(context, nullptr);
    iax::audio::PulseDriver driver(context, "event");
    ASSERT_FALSE(driver.devices().empty());
    iax::audio::Streams streams;
    ASSERT_TRUE(driver.start({-1, 0, -1}, iax::audio::kNarrowbandRate, streams));

    // Nothing queued: the server asks for its buffer and gets nothing.
    EXPECT_TRUE(eventually([&] { return streams.speakerShortfall.load() >= 160; }));
    EXPECT_EQ(streams.played.size(), 0u) << "silence was written in place of the queue";

    // A second queued: the next requests take it and nothing is missing.
    std::vector<std::int16_t> second(8000, 1000);
    ASSERT_EQ(streams.speaker.push(second), second.size());
    EXPECT_TRUE(eventually([&] { return streams.played.size() >= 160 && streams.speakerShortfall.load() == 0; }));
    driver.stop();
}

TEST(PulseDriverChoice, WithoutAServerThePhoneUsesPortAudio)
{
    // A server that is not there, named outright so the client library does
    // not look for one elsewhere.
    setenv("PULSE_SERVER", "unix:/nonexistent/vesk-no-server", 1);
    for (const char *asked : {"", "pulse"}) {
        const auto driver = iax::audio::makeAudioDriver(AUDIO_INTERNAL, {}, kApplication, asked);
        ASSERT_NE(driver, nullptr);
        EXPECT_EQ(dynamic_cast<iax::audio::PulseDriver *>(driver.get()), nullptr) << asked;
    }
    unsetenv("PULSE_SERVER");
}
