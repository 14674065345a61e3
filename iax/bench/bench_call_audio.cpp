// Whole-client audio figures against iax-testserver on loopback, through the
// C interface with the file audio driver. Prints figures; asserts nothing.
//   - mouth-to-ear latency our side adds: tone bursts in the microphone file,
//     echoed by the server, found again in the speaker file
//   - whole-client CPU per call: every thread of the process, all filters on
//   - memory per call (signalling and media state together)
// The media path's own CPU per call-second, codec throughput and allocations
// per frame are in media_bench.
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <numbers>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "audio/wav_file.h"
#include "iaxc.h"
#include "test_server_process.h"

using namespace std::chrono_literals;

namespace {

constexpr int Rate = 8000;
constexpr int AllFilters = IAXC_FILTER_DENOISE | IAXC_FILTER_AGC | IAXC_FILTER_ECHO | IAXC_FILTER_AAGC | IAXC_FILTER_CN;

struct Codec {
    const char *name;
    int format;
};
constexpr Codec Codecs[] = {{"ulaw", IAXC_FORMAT_ULAW},
                            {"alaw", IAXC_FORMAT_ALAW},
                            {"gsm", IAXC_FORMAT_GSM},
                            {"speex", IAXC_FORMAT_SPEEX}};

std::mutex mutex;
std::condition_variable changed;
std::set<int> answered;

int record(iaxc_event e)
{
    if (e.type != IAXC_EVENT_STATE)
        return 1;
    std::lock_guard lock(mutex);
    if (e.ev.call.state & IAXC_CALL_STATE_COMPLETE)
        answered.insert(e.ev.call.callNo);
    changed.notify_all();
    return 1;
}

bool waitForAnswers(std::size_t count)
{
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 20s, [count] { return answered.size() >= count; });
}

// One client for the length of a measurement.
class Client {
public:
    Client(int audioType, int calls, int format, int filters, const std::string &mic = {},
           const std::string &speaker = {})
    {
        {
            std::lock_guard lock(mutex);
            answered.clear();
        }
        iaxc_set_preferred_source_udp_port(-1);
        iaxc_set_event_callback(record);
        if (audioType == AUDIO_INTERNAL_FILE)
            iaxc_set_audio_files(mic.c_str(), speaker.c_str(), nullptr);
        ok_ = iaxc_initialize(audioType, calls) == 0;
        if (!ok_)
            return;
        iaxc_set_formats(format, format);
        iaxc_set_filters(filters);
        ok_ = iaxc_start_processing_thread() == 0;
    }
    ~Client()
    {
        iaxc_dump_all_calls();
        iaxc_millisleep(100);
        iaxc_stop_processing_thread();
        iaxc_shutdown();
    }
    [[nodiscard]] bool ok() const { return ok_; }

private:
    bool ok_ = false;
};

// 20 ms bursts of 1 kHz every 500 ms from the first second after the answer
// on (the microphone file starts there), silence between them.
constexpr std::size_t BurstEvery = Rate / 2;
constexpr std::size_t FirstBurst = Rate;

std::vector<std::int16_t> bursts(double seconds)
{
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * Rate), 0);
    for (std::size_t at = FirstBurst; at + BurstEvery <= samples.size(); at += BurstEvery)
        for (std::size_t i = 0; i < Rate / 50; ++i)
            samples[at + i] = static_cast<std::int16_t>(
                16000.0 * std::sin(2.0 * std::numbers::pi * 1000.0 * static_cast<double>(i) / Rate));
    return samples;
}

void writeWav(const std::string &path, const std::vector<std::int16_t> &samples)
{
    iax::audio::WavWriter writer(path);
    writer.write(samples);
}

void latency(const std::string &dial, const std::filesystem::path &dir, int filters)
{
    std::printf("\nMouth-to-ear latency our side adds (file microphone -> encode -> loopback -> echo extension ->\n"
                "jitter buffer -> decode -> file speaker; default jitter buffer, %s; the server echoes\n"
                "each frame as it arrives and loopback adds well under 1 ms, so all of it is ours):\n",
                filters == 0 ? "no filters" : "all filters (speexdsp's preprocessor adds one frame)");
    const auto mic = (dir / "bursts.wav").string();
    const auto speaker = (dir / "heard.wav").string();
    const auto played = bursts(4.0);
    writeWav(mic, played);
    for (const auto &codec : Codecs) {
        {
            Client client(AUDIO_INTERNAL_FILE, 1, codec.format, filters, mic, speaker);
            if (!client.ok() || iaxc_call(dial.c_str()) < 0 || !waitForAnswers(1)) {
                std::printf("  %-6s call failed\n", codec.name);
                continue;
            }
            std::this_thread::sleep_until(std::chrono::steady_clock::now() + 3900ms);
        }
        std::vector<std::int16_t> heard;
        (void)iax::audio::readWavAt8k(speaker, heard);
        // Microphone and speaker files run on one clock from the same start,
        // so a sample index means the same moment in both.
        std::vector<double> delays;
        for (std::size_t at = FirstBurst; at + BurstEvery <= std::min(played.size(), heard.size()); at += BurstEvery)
            for (std::size_t i = at; i < at + BurstEvery; ++i)
                if (std::abs(heard[i]) > 3000) {
                    delays.push_back(static_cast<double>(i - at) * 1000.0 / Rate);
                    break;
                }
        if (delays.empty()) {
            std::printf("  %-6s no burst came back\n", codec.name);
            continue;
        }
        double sum = 0;
        for (const double d : delays)
            sum += d;
        std::printf("  %-6s %5.1f ms mean, %5.1f min, %5.1f max over %zu bursts\n", codec.name,
                    sum / static_cast<double>(delays.size()), *std::min_element(delays.begin(), delays.end()),
                    *std::max_element(delays.begin(), delays.end()), delays.size());
    }
}

double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Process CPU share over several one-second windows. This machine's kernel
// time varies a lot with the host's load, so the median and the quietest
// window are both shown.
struct CpuShare {
    double median = 0;
    double lowest = 0;
};

CpuShare measureCpuShare()
{
    constexpr int Windows = 7;
    std::vector<double> shares;
    for (int i = 0; i < Windows; ++i) {
        const double start = processCpuSeconds();
        std::this_thread::sleep_for(1s);
        shares.push_back(processCpuSeconds() - start);
    }
    std::sort(shares.begin(), shares.end());
    return {shares[Windows / 2] * 100.0, shares.front() * 100.0};
}

void cpuPerCall(const std::string &dial)
{
    std::printf("\nWhole-client CPU for one answered call to the echo extension, all filters on, null audio\n"
                "driver (every thread of this process: processing, media, device clock; the server is\n"
                "another process), in %% of one core, median and quietest of 7 seconds. Where waking a\n"
                "thread on another CPU is costly (some VMs), whole calls can run several times higher:\n"
                "compare with the bench pinned to one CPU (taskset -c 0).\n");
    for (const auto &codec : Codecs) {
        Client client(AUDIO_INTERNAL_NULL, 1, codec.format, AllFilters);
        if (!client.ok() || iaxc_call(dial.c_str()) < 0 || !waitForAnswers(1)) {
            std::printf("  %-6s call failed\n", codec.name);
            continue;
        }
        iaxc_millisleep(300);
        const CpuShare share = measureCpuShare();
        std::printf("  %-6s %5.2f %%  (quietest %.2f %%)\n", codec.name, share.median, share.lowest);
    }
    Client idle(AUDIO_INTERNAL_NULL, 1, IAXC_FORMAT_ULAW, AllFilters);
    const CpuShare share = measureCpuShare();
    std::printf("  no call (devices closed at idle): %.2f %%  (quietest %.2f %%)\n", share.median, share.lowest);
}

void memoryPerCall(const std::string &dial)
{
    constexpr int Calls = 10;
    std::printf("\nHeap per answered call, signalling and media together (%d calls to the echo extension):\n", Calls);
    for (const auto &codec : Codecs) {
        Client client(AUDIO_INTERNAL_NULL, Calls, codec.format, AllFilters);
        if (!client.ok())
            continue;
        iaxc_millisleep(200); // the media engine settles its own buffers first
        const auto before = mallinfo2().uordblks;
        for (int i = 0; i < Calls; ++i)
            iaxc_call(dial.c_str());
        const bool up = waitForAnswers(Calls);
        iaxc_millisleep(500); // voice flows, jitter buffers fill
        const auto after = mallinfo2().uordblks;
        std::printf("  %-6s %6.1f KiB%s\n", codec.name,
                    (static_cast<double>(after) - static_cast<double>(before)) / Calls / 1024.0,
                    up ? "" : " (not every call was answered)");
    }
}

} // namespace

int main()
{
    vesk::testing::TestServerProcess server("user bob bobpw\n");
    if (!server.running()) {
        std::fprintf(stderr, "cannot start iax-testserver\n");
        return 1;
    }
    const std::string dial = "bob:bobpw@127.0.0.1:" + std::to_string(server.port()) + "/600";
    const auto dir = std::filesystem::temp_directory_path() / ("vesk-call-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::printf("VeskPhone whole-client audio figures (loopback, iax-testserver echo extension)\n");
    latency(dial, dir, 0);
    latency(dial, dir, AllFilters);
    cpuPerCall(dial);
    memoryPerCall(dial);
    std::filesystem::remove_all(dir);
    return 0;
}
