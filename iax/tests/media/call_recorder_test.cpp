#include "call_recorder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace iax::media {
namespace {

std::vector<std::int16_t> tone(double hz, int rate, std::size_t frame, std::size_t count)
{
    std::vector<std::int16_t> out(frame);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::int16_t>(8000 * std::sin(2 * std::numbers::pi * hz * double(count * frame + i) / rate));
    return out;
}

// Goertzel power of `hz` in one channel, relative to the channel's power.
double share(const std::vector<std::int16_t> &stereo, int channel, double hz, int rate)
{
    const double k = 2 * std::cos(2 * std::numbers::pi * hz / rate);
    double s1 = 0, s2 = 0, total = 0;
    std::size_t n = 0;
    for (std::size_t i = static_cast<std::size_t>(channel); i < stereo.size(); i += 2, ++n) {
        const double s = stereo[i] + k * s1 - s2;
        s2 = s1;
        s1 = s;
        total += double(stereo[i]) * stereo[i];
    }
    const double power = s1 * s1 + s2 * s2 - k * s1 * s2;
    return total > 0 ? 2 * power / (double(n) * total) : 0;
}

TEST(CallRecorderTest, WritesTheUserLeftAndTheOtherPartyRightAtTheFileRate)
{
    // The device rate may differ from the file's (the call changed codec):
    // frames of either size end up at the file's rate.
    const auto path = std::filesystem::temp_directory_path() / ("recorder-" + std::to_string(::getpid()) + ".wav");
    for (const int deviceRate : {16000, 8000}) {
        {
            CallRecorder recorder(path.string(), 16000, {});
            ASSERT_TRUE(recorder.isOpen()) << recorder.error();
            const std::size_t frame = frameSamples(deviceRate);
            for (std::size_t n = 0; n < 100; ++n) {
                recorder.heard(tone(400, deviceRate, frame, n));
                recorder.spoke(tone(1000, deviceRate, frame, n));
            }
        }
        SF_INFO info{};
        SNDFILE *file = sf_open(path.c_str(), SFM_READ, &info);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(info.channels, 2);
        EXPECT_EQ(info.samplerate, 16000);
        EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        std::vector<std::int16_t> samples(static_cast<std::size_t>(info.frames) * 2);
        EXPECT_EQ(sf_readf_short(file, samples.data(), info.frames), info.frames);
        sf_close(file);
        EXPECT_EQ(info.frames, 100 * 320) << deviceRate;
        EXPECT_GT(share(samples, 0, 1000, 16000), 0.8) << deviceRate;
        EXPECT_GT(share(samples, 1, 400, 16000), 0.8) << deviceRate;
        EXPECT_LT(share(samples, 0, 400, 16000), 0.01) << deviceRate;
        EXPECT_LT(share(samples, 1, 1000, 16000), 0.01) << deviceRate;
    }
    std::filesystem::remove(path);
}

TEST(CallRecorderTest, AWriteThatFailsEndsTheRecordingWithAReason)
{
    // The disk "fills" at 64 KiB: a file size limit fails the writes the way
    // a full disk does (EFBIG instead of ENOSPC), without a disk to fill.
    const auto path = std::filesystem::temp_directory_path() / ("recorder-full-" + std::to_string(::getpid()) + ".wav");
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::atomic<bool> told{false};
    {
        CallRecorder recorder(path.string(), 8000, [&] { told = true; });
        ASSERT_TRUE(recorder.isOpen()) << recorder.error();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (std::size_t n = 0; !recorder.failed() && std::chrono::steady_clock::now() < deadline; ++n) {
            recorder.spoke(tone(1000, 8000, 160, n)); // never waits for the disk, failed or not
            if (n % 50 == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_TRUE(recorder.failed());
        EXPECT_FALSE(recorder.error().empty());
    }
    // The writer reports just after it marks the failure; the recorder's end
    // waits for the writer, so by now it has told.
    EXPECT_TRUE(told);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    // What was written before the failure still plays.
    SF_INFO info{};
    SNDFILE *file = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    EXPECT_GT(info.frames, 8000);
    sf_close(file);
    std::filesystem::remove(path);
}

} // namespace
} // namespace iax::media
