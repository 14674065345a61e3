// PortAudio against a PulseAudio null sink started for the test: what the
// speaker plays comes back on the sink's monitor, the default input. Skips
// when no PulseAudio server can start here.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "codec.h"
#include "iaxc.h"
#include "levels.h"
#include "media_port.h"
#include "pulse_server.h"
#include "port_helpers.h"
#include "signals.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// A home of the test's own, so the ALSA configuration it writes reaches no
// real user; ALSA reads ~/.asoundrc afresh whenever the file changes.
class AlsaHome {
public:
    AlsaHome()
    {
        if (const char *home = std::getenv("HOME"); home != nullptr)
            previous_ = home;
        char dir[] = "/tmp/vesk-home-XXXXXX";
        if (mkdtemp(dir) != nullptr)
            dir_ = dir;
        setenv("HOME", dir_.c_str(), 1);
    }
    ~AlsaHome()
    {
        setenv("HOME", previous_.c_str(), 1);
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    AlsaHome(const AlsaHome &) = delete;
    AlsaHome &operator=(const AlsaHome &) = delete;

    // A new PCM with a hint, which is what PortAudio lists: to PortAudio it
    // looks like a card that was just plugged in.
    void plugIn(const std::string &name) const
    {
        std::ofstream(dir_ / ".asoundrc") << "pcm." << name << " { type pulse hint { show on description \""
                                          << name << "\" } }\n";
    }

private:
    std::string previous_;
    fs::path dir_;
};

// Streams start up to two seconds late: waits for the tone to come round
// from the speaker to the call.
bool hearsTone(iax::MediaPort &port, int callNo, double hz)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const auto got = iax::testing::collect(port, callNo, 500ms);
        if (got.samples.size() < 1600)
            continue;
        const auto tail = std::span(got.samples).last(1600);
        if (iax::media::levelDb(iax::media::rmsOf(tail)) > -40.0f &&
            std::abs(iax::testing::dominantFrequency(tail) - hz) <= 10.0)
            return true;
    }
    return false;
}

// The device `position` counts among those capable of `capability`, as the
// listing reports choices.
std::string nameAt(const iax::testing::DeviceListing &listing, int position, long capability)
{
    for (int i = 0; i < listing.count; ++i) {
        if ((listing.devs[i].capabilities & capability) != 0 && position-- == 0)
            return listing.devs[i].name;
    }
    return {};
}

} // namespace

class PortAudioLoopback : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("VESK_AUDIO_DRIVER", "portaudio", 1);
        if (!pulse_.ready())
            GTEST_SKIP() << "no PulseAudio server could start";
    }

    vesk::testing::PulseServer pulse_;
};

TEST_F(PortAudioLoopback, ListsDevicesAndFallsBackToDefaults)
{
    auto port = iax::makeMediaPort(AUDIO_INTERNAL, {});
    ASSERT_NE(port, nullptr);
    const iax::testing::DeviceListing first(*port);
    ASSERT_GT(first.count, 0);
    long all = 0;
    for (int i = 0; i < first.count; ++i) {
        EXPECT_NE(first.devs[i].name, nullptr);
        EXPECT_EQ(first.devs[i].devID, i);
        all |= first.devs[i].capabilities;
    }
    EXPECT_EQ(all & (IAXC_AD_INPUT | IAXC_AD_OUTPUT | IAXC_AD_RING), IAXC_AD_INPUT | IAXC_AD_OUTPUT | IAXC_AD_RING);
    EXPECT_GE(first.input, 0);
    EXPECT_GE(first.output, 0);
    // A second listing (no stream open: a fresh scan) keeps the order.
    const std::string firstName = first.devs[0].name;
    EXPECT_EQ(firstName, iax::testing::DeviceListing(*port).devs[0].name);

    EXPECT_EQ(port->setDevices(-1, 1000, -7), 0);
    const iax::testing::DeviceListing fallen(*port);
    EXPECT_GE(fallen.input, 0);
    EXPECT_GE(fallen.output, 0);
    EXPECT_GE(fallen.ring, 0);
}

TEST_F(PortAudioLoopback, WhatTheSpeakerPlaysReachesTheCallAndTheCallOutlivesTheServer)
{
    auto port = iax::makeMediaPort(AUDIO_INTERNAL, {});
    ASSERT_NE(port, nullptr);
    port->setFilters(0); // the echo canceller would remove exactly this loop
    port->openCall(7, IAXC_FORMAT_ULAW);
    port->selectCall(7);
    port->callAnswered(7); // the microphone opens for answered calls only
    iax::testing::ToneSound tone(1000.0, 800, -1, 12000.0);
    ASSERT_TRUE(port->start());
    ASSERT_GT(port->playSound(&tone.sound, false), 0);

    EXPECT_TRUE(hearsTone(*port, 7, 1000.0));

    // The sound server goes away mid-call: audio stops, frames keep coming.
    pulse_.stop();
    const auto after = iax::testing::collect(*port, 7, 600ms);
    EXPECT_GE(after.voice, 15);
    const auto stopStarted = std::chrono::steady_clock::now();
    port->stopSound(tone.sound.id);
    port->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - stopStarted, 5s);
}

TEST_F(PortAudioLoopback, DevicePluggedInDuringACallIsListedWhileTheCallKeepsItsDevices)
{
    const AlsaHome home;
    auto port = iax::makeMediaPort(AUDIO_INTERNAL, {});
    ASSERT_NE(port, nullptr);
    port->setFilters(0);
    port->openCall(7, IAXC_FORMAT_ULAW);
    port->selectCall(7);
    port->callAnswered(7); // the microphone opens for answered calls only
    iax::testing::ToneSound tone(1000.0, 800, -1, 12000.0);
    ASSERT_TRUE(port->start());
    ASSERT_GT(port->playSound(&tone.sound, false), 0);
    const iax::testing::DeviceListing before(*port);
    const std::string input = nameAt(before, before.input, IAXC_AD_INPUT);
    const std::string output = nameAt(before, before.output, IAXC_AD_OUTPUT);
    ASSERT_FALSE(output.empty());
    ASSERT_TRUE(hearsTone(*port, 7, 1000.0));

    // Here ALSA lists the new PCM ahead of "default", the chosen output, so
    // its index shifts under the open call.
    home.plugIn("vesk_headset");
    const iax::testing::DeviceListing after(*port);
    const int headset = after.positionOf("vesk_headset", IAXC_AD_OUTPUT);
    EXPECT_GE(headset, 0);
    EXPECT_EQ(nameAt(after, after.input, IAXC_AD_INPUT), input);
    EXPECT_EQ(nameAt(after, after.output, IAXC_AD_OUTPUT), output);
    EXPECT_TRUE(hearsTone(*port, 7, 1000.0));

    // The new device can take the call at once.
    ASSERT_EQ(port->setDevices(after.input, headset, headset), 0);
    const iax::testing::DeviceListing chosen(*port);
    EXPECT_EQ(nameAt(chosen, chosen.output, IAXC_AD_OUTPUT), "vesk_headset");
    EXPECT_TRUE(hearsTone(*port, 7, 1000.0));
    port->stopSound(tone.sound.id);
    port->stop();
}

TEST(PortAudioWithoutSoundServer, CallsRunAndSendSilence)
{
    setenv("VESK_AUDIO_DRIVER", "portaudio", 1);
    // A server that is not there, named outright so the client library does
    // not spawn one of its own.
    setenv("PULSE_SERVER", "unix:/nonexistent/vesk-no-server", 1);
    auto port = iax::makeMediaPort(AUDIO_INTERNAL, {});
    ASSERT_NE(port, nullptr);
    const iax::testing::DeviceListing listing(*port);
    EXPECT_EQ(listing.result, 0);
    port->openCall(1, IAXC_FORMAT_ULAW);
    port->selectCall(1);
    ASSERT_TRUE(port->start());
    const auto got = iax::testing::collect(*port, 1, 600ms);
    port->stop();
    EXPECT_GE(got.voice, 15);
    EXPECT_LT(iax::media::levelDb(iax::media::rmsOf(got.samples)), -60.0f);
    unsetenv("PULSE_SERVER");
}
