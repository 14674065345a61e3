// Gaps in an echoed sound under packet loss and jitter, per codec. The phone
// (this process, through the C interface with the file audio driver) plays a
// steady vowel-like sound into a call to iax-testserver's echo extension through a relay that
// loses 5 % of the datagrams each way and delays each by 40 +/- 40 ms; what
// comes back is cut into 20 ms blocks and a block whose level drops counts as
// a gap. Prints figures; asserts nothing. Rerun: bench_loss [seconds per codec].
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "audio/wav_file.h"
#include "iaxc.h"
#include "lossy_relay.h"
#include "test_server_process.h"

using namespace std::chrono_literals;

namespace {

constexpr int Rate = 8000;
constexpr std::size_t Block = Rate / 50;
constexpr double Amplitude = 3500.0;

// A vowel-like sound of constant level: twelve harmonics of a pitch that
// glides between 120 and 200 Hz three times a second. A steady sine would not
// do: the Opus encoder's voice detector soon takes it for background noise and
// sends no redundancy for it, and pure tones jumping in pitch make its speech
// coder misbehave where speech does not.
std::vector<std::int16_t> voicedSound(std::size_t samples)
{
    std::vector<std::int16_t> sound(samples);
    double phase = 0.0;
    for (std::size_t n = 0; n < samples; ++n) {
        const double t = static_cast<double>(n) / Rate;
        phase += 2.0 * std::numbers::pi * (160.0 + 40.0 * std::sin(2.0 * std::numbers::pi * 3.0 * t)) / Rate;
        double sum = 0.0;
        for (int k = 1; k <= 12; ++k)
            sum += std::sin(k * phase) / k;
        sound[n] = static_cast<std::int16_t>(Amplitude * sum);
    }
    return sound;
}

struct Setup {
    const char *name;
    iaxc_format format;
    bool fec;
};
constexpr Setup Setups[] = {{"ulaw", IAXC_FORMAT_ULAW, true},
                            {"g722", IAXC_FORMAT_G722, true},
                            {"opus, FEC on", IAXC_FORMAT_OPUS, true},
                            {"opus, FEC off", IAXC_FORMAT_OPUS, false}};

std::mutex mutex;
std::condition_variable changed;
bool answered = false;
iaxc_ev_netstats lastReport{}; // the phone's own account of the call, its final quality report

int record(iaxc_event e)
{
    if (e.type == IAXC_EVENT_STATE && (e.ev.call.state & IAXC_CALL_STATE_COMPLETE) != 0) {
        std::lock_guard lock(mutex);
        answered = true;
        changed.notify_all();
    }
    if (e.type == IAXC_EVENT_NETSTAT) {
        std::lock_guard lock(mutex);
        lastReport = e.ev.netstats;
    }
    return 1;
}

bool call(const std::string &dial, iaxc_format format, const std::string &mic, const std::string &speaker,
          std::chrono::seconds length)
{
    answered = false;
    iaxc_set_preferred_source_udp_port(-1);
    iaxc_set_event_callback(record);
    iaxc_set_audio_files(mic.c_str(), speaker.c_str(), nullptr);
    if (iaxc_initialize(AUDIO_INTERNAL_FILE, 1) != 0)
        return false;
    iaxc_set_format_preference(&format, 1);
    iaxc_set_filters(0);
    iaxc_set_netstat_interval(1);
    bool ok = iaxc_start_processing_thread() == 0 && iaxc_call(dial.c_str()) >= 0;
    if (ok) {
        std::unique_lock lock(mutex);
        ok = changed.wait_for(lock, 20s, [] { return answered; });
    }
    if (ok)
        std::this_thread::sleep_for(length);
    iaxc_dump_all_calls();
    iaxc_millisleep(300);
    iaxc_stop_processing_thread();
    iaxc_shutdown();
    return ok;
}

struct Gaps {
    std::size_t blocks = 0;
    std::size_t gaps = 0; // level below half the median block's
    std::size_t dips = 0; // below 80 % of it (gaps included)
};

// From one second after the tone is first heard (jitter buffer settled) to
// half a second before the recording ends (hang-up).
Gaps countGaps(const std::vector<std::int16_t> &heard)
{
    const auto first = std::find_if(heard.begin(), heard.end(), [](std::int16_t v) { return std::abs(v) > 1000; });
    const auto from = static_cast<std::size_t>(first - heard.begin()) + Rate;
    const std::size_t to = heard.size() > Rate / 2 ? heard.size() - Rate / 2 : 0;
    std::vector<double> levels;
    for (std::size_t at = from; at + Block <= to; at += Block)
    {
        double energy = 0.0;
        for (std::size_t i = at; i < at + Block; ++i)
            energy += static_cast<double>(heard[i]) * heard[i];
        levels.push_back(std::sqrt(energy / Block));
    }
    Gaps gaps{levels.size()};
    if (levels.empty())
        return gaps;
    auto sorted = levels;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    const double median = sorted[sorted.size() / 2];
    for (const double level : levels) {
        gaps.gaps += level < 0.5 * median;
        gaps.dips += level < 0.8 * median;
    }
    return gaps;
}

} // namespace

int main(int argc, char **argv)
{
    const auto length = std::chrono::seconds(argc > 1 ? std::max(3, std::atoi(argv[1])) : 30);
    const vesk::bench::Impairment impairment;
    const auto dir = std::filesystem::temp_directory_path() / ("vesk-loss-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto mic = (dir / "sound.wav").string();
    const auto speaker = (dir / "heard.wav").string();
    iax::audio::WavWriter(mic).write(voicedSound(static_cast<std::size_t>(length.count() + 5) * Rate));

    const auto delay = static_cast<long long>(impairment.delay.count());
    const auto jitter = static_cast<long long>(impairment.jitter.count());
    std::printf("Gaps in an echoed sound under loss and jitter. The phone (this process: library defaults, i.e.\n"
                "adaptive jitter buffer, the codec's concealment, Opus FEC rebuilt from the next packet; no\n"
                "filters; file audio driver) plays a constant-level vowel-like sound (12 harmonics of a pitch\n"
                "gliding 120-200 Hz at 3 Hz) into a call to iax-testserver's echo extension on loopback, through\n"
                "an in-process UDP relay that drops %.0f %% of the datagrams from server to phone and delays each\n"
                "by %lld +/- %lld ms, uniform, reordering allowed (netem's \"delay %lldms %lldms loss %.0f%%\" on that\n"
                "way; random seed %u). Phone to server stays clean: the echo stamps frames as they arrive, so\n"
                "jitter there would reach the phone as frames in the wrong order, which no jitter buffer can\n"
                "see. What comes back is read at 8 kHz and cut into 20 ms blocks from 1 s after it starts; a gap\n"
                "is a block whose level (RMS) is below half the median block's, a dip one below 80 %%.\n"
                "Lost: of the datagrams from server to phone. %lld s per codec. FEC off: VESK_OPUS_FEC=off, for the phone's and the server's Opus alike.\n"
                "The phone's own figures from its last quality report: rep.lost, the frames missing from the\n"
                "sender's timeline of those expected; jitter, RFC 3550's estimator (the relay's delays make\n"
                "80/3 ms); MOS, its E-model estimate (G.107, simplified) for the whole call.\n\n",
                impairment.loss * 100.0, delay, jitter, delay, jitter, impairment.loss * 100.0, impairment.seed,
                static_cast<long long>(length.count()));
    std::printf("  %-14s %7s %6s %7s %6s %7s %6s %9s %7s %5s\n", "codec", "blocks", "gaps", "gaps%", "dips", "dips%",
                "lost", "rep.lost", "jitter", "MOS");
    for (const Setup &setup : Setups) {
        if (setup.fec)
            ::unsetenv("VESK_OPUS_FEC");
        else
            ::setenv("VESK_OPUS_FEC", "off", 1);
        vesk::testing::TestServerProcess server("user bob bobpw\nextension 600 echo\n");
        if (!server.running()) {
            std::fprintf(stderr, "cannot start iax-testserver\n");
            return 1;
        }
        vesk::bench::LossyRelay relay(server.port(), impairment);
        const std::string dial = "bob:bobpw@127.0.0.1:" + std::to_string(relay.port()) + "/600";
        if (!call(dial, setup.format, mic, speaker, length)) {
            std::printf("  %-14s call failed\n", setup.name);
            continue;
        }
        std::vector<std::int16_t> heard;
        (void)iax::audio::readWavAt8k(speaker, heard);
        const Gaps gaps = countGaps(heard);
        const auto percent = [&](std::size_t n) {
            return gaps.blocks == 0 ? 0.0 : 100.0 * static_cast<double>(n) / static_cast<double>(gaps.blocks);
        };
        const double lost = static_cast<double>(relay.dropped());
        iaxc_ev_netstats report{};
        {
            std::lock_guard lock(mutex);
            report = lastReport;
        }
        const double expected = std::max(1, report.local.losscnt + report.local.packets);
        std::printf("  %-14s %7zu %6zu %6.1f%% %6zu %6.1f%% %5.1f%% %8.1f%% %4d ms %5.2f\n", setup.name, gaps.blocks,
                    gaps.gaps, percent(gaps.gaps), gaps.dips, percent(gaps.dips),
                    100.0 * lost / std::max(1.0, lost + static_cast<double>(relay.relayed())),
                    100.0 * report.local.losscnt / expected, report.local.jitter, double{report.estimate});
    }
    ::unsetenv("VESK_OPUS_FEC");
    std::filesystem::remove_all(dir);
    return 0;
}
