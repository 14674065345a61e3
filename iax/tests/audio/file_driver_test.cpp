/*
 * Tests the WAV reader and the file-backed media port end to end, with real files and in real
 * time. Each test writes or names files under scratch(), runs a port over them, then reads the
 * recordings back at 8 kHz and checks length, level and dominant frequency. Sample counts in the
 * checks on recordings are therefore at 8 samples per millisecond. A port is stopped and destroyed
 * before its recordings are read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include <sndfile.h>

#include "iaxc.h"
#include "levels.h"
#include "media_port.h"
#include "port_helpers.h"
#include "signals.h"
#include "wav_file.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

fs::path scratch(const std::string &name)
{
    const char *home = std::getenv("HOME");
    return fs::path(home != nullptr ? home : "/tmp") / name;
}

// ASSERT_NE needs a void function and leaves only this helper, so the calling test goes on after a
// failed open.
void writeWav(const fs::path &path, const std::vector<std::int16_t> &samples, int rate, int channels)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr);
    // sf_write_short counts single samples, not frames, so interleaved stereo passes its full
    // size.
    sf_write_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
}

std::vector<std::int16_t> readWav(const fs::path &path)
{
    std::vector<std::int16_t> samples;
    // EXPECT and not ASSERT, because this function returns a value. After a failure the caller
    // gets whatever the vector holds.
    EXPECT_TRUE(iax::audio::readWavAt8k(path.string(), samples)) << path;
    return samples;
}

// The loudest stretch of a recording, where the audio is.
std::span<const std::int16_t> loudest(const std::vector<std::int16_t> &samples, std::size_t length)
{
    // Windows start every 160 samples, 20 ms at 8 kHz. With fewer samples than length the loop
    // never runs, best stays 0 and the whole recording is returned. The result views the vector,
    // which must outlive it.
    std::size_t best = 0;
    double bestEnergy = -1.0;
    for (std::size_t start = 0; start + length <= samples.size(); start += 160) {
        const double e = iax::testing::energy(std::span(samples).subspan(start, length));
        if (e > bestEnergy) {
            bestEnergy = e;
            best = start;
        }
    }
    return std::span(samples).subspan(best, std::min(length, samples.size()));
}

} // namespace

TEST(WavFile, ReadsOtherRatesAndChannelsAs8kMono)
{
    const auto path = scratch("stereo16k.wav");
    const auto mono = iax::testing::tone(1000.0, 16000, 8000.0, 16000);
    std::vector<std::int16_t> stereo;
    // The same sample goes to both channels, so the tone should survive the reduction to mono.
    for (const auto s : mono) {
        stereo.push_back(s);
        stereo.push_back(s);
    }
    writeWav(path, stereo, 16000, 2);
    const auto samples = readWav(path);
    // 16000 frames at 16 kHz last one second, which is 8000 samples at 8 kHz. The margin leaves
    // room for the resampler's edges, and the frequency is measured away from them.
    EXPECT_NEAR(static_cast<double>(samples.size()), 8000.0, 100.0);
    EXPECT_NEAR(iax::testing::dominantFrequency(std::span(samples).subspan(1000, 4000)), 1000.0, 10.0);

    std::vector<std::int16_t> none;
    EXPECT_FALSE(iax::audio::readWavAt8k(scratch("missing.wav").string(), none));
    EXPECT_TRUE(none.empty());
}

// A whole call through the file driver: the microphone WAV is encoded, the
// frames come straight back as the peer's voice, and the speaker WAV holds
// the tone again; a ring sound lands in the ring WAV only.
TEST(FileDriver, MicrophoneWavToFramesAndFramesToSpeakerWav)
{
    const auto mic = scratch("mic.wav");
    const auto speaker = scratch("speaker.wav");
    const auto ringFile = scratch("ring.wav");
    writeWav(mic, iax::testing::tone(450.0, 32000, 8000.0, 32000), 32000, 1); // 1 s at 32 kHz

    {
        auto port = iax::makeMediaPort(AUDIO_INTERNAL_FILE, {mic.string(), speaker.string(), ringFile.string()});
        ASSERT_NE(port, nullptr);
        ASSERT_EQ(iax::testing::DeviceListing(*port).count, 3);
        port->setDevices(-1, -1, -1); // defaults: ring file separate from the speaker file
        port->openCall(4, IAXC_FORMAT_GSM);
        port->selectCall(4);

        iax::testing::ToneSound beep(1200.0, 800, 2);

        ASSERT_TRUE(port->start());
        port->playSound(&beep.sound, true);
        // Dialling and ringing: the microphone file waits for the answer.
        const auto beforeAnswer = iax::testing::collect(*port, 4, 400ms);
        // GSM frames last 20 ms, so 400 ms holds about 20. Half of that is enough on a busy
        // machine.
        EXPECT_GE(beforeAnswer.voice, 10);
        EXPECT_LT(iax::media::levelDb(iax::media::rmsOf(beforeAnswer.samples)), -60.0f);
        port->callAnswered(4);
        std::uint32_t timestamp = 0;
        int frames = 0;
        // Longer than the one second of microphone audio, so the whole tone gets through. At 20 ms
        // a frame it allows about 65 frames, of which 45 are required below.
        const auto end = std::chrono::steady_clock::now() + 1300ms;
        while (std::chrono::steady_clock::now() < end) {
            iax::OutgoingMedia media;
            // Drains all that is ready before sleeping, so a late wake-up loses no frames. The
            // timestamp advances by each frame's own duration, which keeps the returned voice
            // continuous.
            while (port->takeOutgoing(4, media)) {
                ASSERT_EQ(media.kind, iax::OutgoingMedia::Kind::Voice);
                port->receiveVoice(4, media.format, timestamp, std::span(media.payload.data(), media.size));
                timestamp += media.durationMs;
                ++frames;
            }
            std::this_thread::sleep_for(5ms);
        }
        port->stop();
        EXPECT_GE(frames, 45);
    }

    const auto heard = readWav(speaker);
    ASSERT_GT(heard.size(), 8000u);
    // 12000 samples are 1.5 s. The port ran for about 1.7 s, 400 ms of it before the answer, so a
    // recording begun at start() would be too long.
    EXPECT_LT(heard.size(), 8u * 1500u) << "the speaker file records from the answer on";
    // The tone starts within a few frames of the answer: the microphone did not run ahead.
    const auto firstLoud = std::find_if(heard.begin(), heard.end(), [](std::int16_t s) { return std::abs(s) > 3000; });
    // 800 samples are 100 ms. Were no sample above 3000, the distance would be the full length and
    // the check would fail too.
    EXPECT_LT(firstLoud - heard.begin(), 8 * 100);
    EXPECT_NEAR(iax::testing::dominantFrequency(loudest(heard, 4000)), 450.0, 10.0);
    const auto rang = readWav(ringFile);
    ASSERT_GT(rang.size(), 1600u);
    EXPECT_NEAR(iax::testing::dominantFrequency(loudest(rang, 1600)), 1200.0, 10.0);
    // The speaker never heard the ring.
    int ringInSpeaker = 0;
    // Windows of 200 ms overlap by half, so a sound cut by one window's edge lies further inside
    // the next.
    for (std::size_t f = 0; f + 1600 <= heard.size(); f += 800)
        ringInSpeaker += iax::testing::dominantFrequency(std::span(heard).subspan(f, 1600)) == 1200.0 ? 1 : 0;
    EXPECT_EQ(ringInSpeaker, 0);
}

// A path that is given but cannot be opened makes start() fail, for the microphone and the speaker
// alike. An empty path only leaves that role without a file, and a port with three empty paths
// still starts.
TEST(FileDriver, StartFailsForFilesItCannotUse)
{
    const auto unreadable = iax::makeMediaPort(AUDIO_INTERNAL_FILE, {scratch("absent.wav").string(), "", ""});
    EXPECT_FALSE(unreadable->start());
    const auto unwritable =
        iax::makeMediaPort(AUDIO_INTERNAL_FILE, {"", (scratch("no-such-dir") / "speaker.wav").string(), ""});
    EXPECT_FALSE(unwritable->start());
    const auto silent = iax::makeMediaPort(AUDIO_INTERNAL_FILE, {"", "", ""});
    EXPECT_TRUE(silent->start());
    silent->stop();
}

TEST(FileDriver, RingDeviceChosenAsTheOutputMixesBothIntoOneFile)
{
    const auto speaker = scratch("shared.wav");
    {
        auto port = iax::makeMediaPort(AUDIO_INTERNAL_FILE, {"", speaker.string(), scratch("unused.wav").string()});
        // Position 0 is the speaker file among the outputs and among the ring devices, so the ring
        // sound must turn up in the speaker recording.
        port->setDevices(0, 0, 0); // the speaker file in both lists
        iax::testing::ToneSound beep(900.0, 1600, 1);
        port->callAnswered(1); // the speaker file records from the answer on
        port->start();
        port->playSound(&beep.sound, true);
        std::this_thread::sleep_for(400ms);
        port->stop();
    }
    const auto heard = readWav(speaker);
    ASSERT_GT(heard.size(), 1600u);
    EXPECT_NEAR(iax::testing::dominantFrequency(loudest(heard, 1600)), 900.0, 10.0);
}
