/*
 * Runs the phone benchmark in child processes, once per audio driver and round, and prints a table
 * comparing the two drivers. compareDrivers hands each child to runChild, which sorts its output
 * into figures to keep and report text to pass on. The figures pile up per driver across the
 * rounds, and only after the last round does median reduce each list to one table cell. A value of
 * -1 stands for "not measured" throughout.
 */
#include "bench_compare.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

const char *const kDrivers[] = {"pulse", "portaudio"};

struct Row {
    // Key into Figures: it must match the name on the child's "figure" line, or the row shows -1.
    // "underruns" has no such line; runChild adds it.
    const char *figure;
    const char *label;
    const char *unit;
};

const Row kRows[] = {
    {"call.filters.wakeups", "in call, default filters: wake-ups", "/s"},
    {"call.filters.cpu", "in call, default filters: CPU", "%"},
    {"call.nofilters.wakeups", "in call, filters off: wake-ups", "/s"},
    {"call.nofilters.cpu", "in call, filters off: CPU", "%"},
    {"mouth.to.ear", "mouth to ear (median of 5 bursts)", "ms"},
    {"idle.wakeups", "idle: wake-ups", "/s"},
    {"idle.cpu", "idle: CPU", "%"},
    {"beep.closed", "key press to beep, devices closed", "ms"},
    {"underruns", "underruns in a run (pulse only)", ""},
};

using Figures = std::map<std::string, std::vector<double>>;

// One child run: its figure lines collected, the rest of its report passed on
// indented, and the sound-server driver's log read from its error output.
bool runChild(const char *driver, Figures &figures)
{
    // Our own program file, named before the shell that popen starts could stand in for it.
    static const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // The process id keeps two benches running at once from sharing a log; successive children
    // reuse the name, as each log is removed after reading.
    const std::filesystem::path log =
        std::filesystem::temp_directory_path() / ("bench_phone-" + std::to_string(::getpid()) + ".log");
    // With VESK_AUDIO_DEBUG the sound-server driver logs what the server
    // granted (shown with the report) and every underrun (counted).
    const std::string command =
        "VESK_AUDIO_DEBUG=1 '" + self + "' --driver " + driver + " --figures 2>'" + log.string() + "'";
    FILE *child = popen(command.c_str(), "r");
    if (child == nullptr)
        return false;
    char line[1024];
    while (std::fgets(line, sizeof line, child) != nullptr) {
        char name[64];
        double value = 0;
        // "figure idle.cpu 1.250" yields both fields and is collected; a line giving fewer than
        // two is report text.
        if (std::sscanf(line, "figure %63s %lf", name, &value) == 2) {
            // A child reports -1 for what it could not measure; storing that would pull the median
            // down.
            if (value >= 0)
                figures[name].push_back(value);
        } else {
            std::printf("    %s", line);
        }
    }
    // pclose waits for the child to exit, so the log is complete before it is read. Figures from a
    // run that failed midway stay collected.
    const bool ran = pclose(child) == 0;
    std::ifstream errors(log);
    int underruns = 0;
    for (std::string text; std::getline(errors, text);) {
        if (!text.starts_with("audio: "))
            continue;
        if (text.ends_with(" underrun"))
            ++underruns;
        else
            std::printf("    %s\n", text.c_str());
    }
    std::filesystem::remove(log);
    // Pushed even at zero, so a run without underruns counts as 0, not as unmeasured.
    if (std::string_view(driver) == "pulse")
        figures["underruns"].push_back(underruns);
    std::fflush(stdout);
    return ran;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    // With an even count this is the upper of the middle two: 1, 2, 3, 4 gives 3.
    return values[values.size() / 2];
}

} // namespace

int compareDrivers(int rounds)
{
    std::printf("Both audio drivers side by side: %d rounds; each round runs the whole phone once per driver\n"
                "(bench_phone --driver NAME --figures, a fresh private PulseAudio each time), the order\n"
                "alternating between rounds. Each run: 10 s idle, 5 key presses with the devices closed, a call\n"
                "to the echo extension measured in three 10 s windows with the default filters and three with\n"
                "none, alternating (each setting's figures from its window with the least CPU), and 5 bursts\n"
                "mouth to ear. The table shows each figure's median over the rounds; the ratio is pulse over\n"
                "portaudio. Underruns: the sound-server driver's own log of them (VESK_AUDIO_DEBUG=1), over the\n"
                "whole run, stream starts included (a run opens the devices several times). The runs' own\n"
                "reports follow, indented.\n\n",
                rounds);
    std::map<std::string, Figures> byDriver;
    for (int round = 0; round < rounds; ++round) {
        for (int i = 0; i < 2; ++i) {
            // Round 0 runs pulse then portaudio, round 1 the reverse, so neither driver always
            // goes first.
            const char *driver = kDrivers[(round + i) % 2];
            std::printf("  round %d, %s:\n", round + 1, driver);
            std::fflush(stdout);
            if (!runChild(driver, byDriver[driver]))
                std::printf("    (the run failed)\n");
        }
    }
    std::printf("\n  %-38s %12s %12s %8s\n", "median over the rounds", "pulse", "portaudio", "ratio");
    for (const Row &row : kRows) {
        // operator[] creates an empty list for a figure that never arrived, which median turns
        // into -1.
        const double pulse = median(byDriver["pulse"][row.figure]);
        const double portaudio = median(byDriver["portaudio"][row.figure]);
        std::printf("  %-38s %9.2f %-2s %9.2f %-2s", row.label, pulse, row.unit, portaudio, row.unit);
        // No ratio when either side is unmeasured or the divisor is zero, so the underruns row
        // never has one.
        if (pulse >= 0 && portaudio > 0)
            std::printf(" %7.2f", pulse / portaudio);
        std::printf("\n");
    }
    std::printf("  (-1: not measured; CPU in %% of one core)\n");
    return 0;
}
