// How much of a flood the library absorbs, and at what CPU: iax-flooder
// (another process) sprays the phone's port on loopback with junk, NEWs
// without tokens and frames naming every call number, at several rates.
// Prints figures; asserts nothing.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "child_process.h"
#include "iaxc.h"
#include "proc_status.h"

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

// User and system time of all threads in this process together. RUSAGE_SELF leaves out child
// processes, so the flooder's work is not counted.
double processCpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// This process's resident set and its peak so far, in KiB, as the kernel
// reports them in /proc/self/status.
struct Memory {
    long rss = 0;
    // The kernel's peak never falls, so the value printed for one rate also covers the rates
    // before it.
    long peak = 0;
};

Memory memoryNow()
{
    return {vesk::testing::statusField("/proc/self/status", "VmRSS"),
            vesk::testing::statusField("/proc/self/status", "VmHWM")};
}

// Adds up the counters of datagrams the library turned away, by reason. The sum is a running
// total, so main() subtracts the one taken before a flood from the one taken after it.
unsigned long dropped(const iaxc_statistics &s)
{
    return s.malformed + s.spoofed + s.out_of_window + s.duplicates + s.unknown_dialog + s.meta_dropped + s.refused;
}

} // namespace

int main()
{
    constexpr int Seconds = 5;
    iaxc_set_preferred_source_udp_port(-1);
    // The events are of no interest here, so the callback ignores them and returns 1 for each.
    iaxc_set_event_callback([](iaxc_event) { return 1; });
    if (iaxc_initialize(AUDIO_INTERNAL_NULL, 1) != 0 || iaxc_start_processing_thread() != 0) {
        std::fprintf(stderr, "cannot start the library\n");
        return 1;
    }
    // No fixed port was asked for, so the one the library bound is read back and handed to the
    // flooder.
    const std::string port = std::to_string(iaxc_get_bind_port());
    std::printf("Method: the library (null audio, processing thread) on a loopback port; iax-flooder, a separate\n"
                "process, sends a mix of junk, NEWs without tokens and HANGUP/REJECT/ACCEPT/TRANSFER/voice/mini\n"
                "frames naming every call number, %d s per rate. 'absorbed' = datagrams the library read per\n"
                "second; CPU = this process's user+system time over the same wall time (one core = 100%%),\n"
                "the flooder's own CPU excluded. The machine may be shared: read CPU as an upper bound.\n"
                "Memory: this process's VmRSS from /proc/self/status in KiB, read just before the flood\n"
                "('before'), every 250 ms while it runs (the largest reading: 'during'), 200 ms after it\n"
                "('after'), and VmHWM (the kernel's peak resident set since start) after it. The top rate\n"
                "runs five times over: memory that grows with the datagrams read keeps 'before' rising.\n\n",
                Seconds);
    std::printf("%10s %12s %12s %10s %8s %11s %11s %11s %11s\n", "offered/s", "absorbed/s", "dropped/s",
                "replies/s", "CPU %", "RSS before", "RSS during", "RSS after", "HWM after");
    // One library instance serves all the rates, so memory kept after one flood shows up in the
    // 'before' column of the next.
    for (const int rate : {5000, 20000, 50000, 100000, 100000, 100000, 100000, 100000}) {
        iaxc_statistics before{};
        iaxc_get_statistics(&before);
        const Memory memoryBefore = memoryNow();
        // Starting from the reading before the flood keeps 'during' from ever being lower than
        // 'before', even if the flooder exits before the first sample.
        long rssDuring = memoryBefore.rss;
        const double cpuBefore = processCpuSeconds();
        const auto start = Clock::now();
        vesk::testing::ChildProcess flooder({IAX_FLOODER_PATH, "--port", port, "--rate", std::to_string(rate),
                                             "--seconds", std::to_string(Seconds)});
        // Sampling stops 35 seconds after the start at the latest, so a flooder that hangs cannot
        // hold up the bench.
        const auto giveUp = start + std::chrono::seconds(Seconds + 30);
        // The wait doubles as the sampling interval: each 250 ms that pass without an exit give
        // one memory reading.
        while (!flooder.wait(250ms) && Clock::now() < giveUp)
            rssDuring = std::max(rssDuring, memoryNow().rss);
        std::this_thread::sleep_for(200ms); // let the last datagrams be read
        // The wall time includes the flooder's start and the 200 ms pause, as the CPU time does:
        // 1.3 s of CPU over 5.2 s prints as 25 %. The datagram columns are divided by the nominal
        // 5 seconds instead, so 100000 datagrams read print as 20000 per second.
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        const double cpu = processCpuSeconds() - cpuBefore;
        const Memory memoryAfter = memoryNow();
        iaxc_statistics after{};
        iaxc_get_statistics(&after);
        std::printf("%10d %12.0f %12.0f %10.0f %7.1f%% %11ld %11ld %11ld %11ld\n", rate,
                    static_cast<double>(after.received - before.received) / Seconds,
                    static_cast<double>(dropped(after) - dropped(before)) / Seconds,
                    static_cast<double>(after.sent - before.sent) / Seconds, 100.0 * cpu / wall, memoryBefore.rss,
                    rssDuring, memoryAfter.rss, memoryAfter.peak);
    }
    // The processing thread is stopped before the library it works on is shut down.
    iaxc_stop_processing_thread();
    iaxc_shutdown();
    return 0;
}
