// The whole phone as a desktop runs it: window, engine, library, PortAudio on
// a private PulseAudio null sink, registered with iax-testserver. Prints the
// idle and in-call cost, wake-ups, the delay from a key press to its beep,
// and resident memory, each with how it was measured. Asserts nothing.
//
// Everything runs in this process, assembled as the program assembles it;
// the bench only adds a one-shot timer per measuring window, so the figures
// are the phone's own. Run it on a quiet machine: CPU shares are inflated by
// other load (the load average is printed beside them), wake-ups are not.
#include "account.h"
#include "iaxc.h"
#include "iaxwrapper.h"
#include "mainwindow.h"
#include "phoneassembly.h"
#include "prefs.h"
#include "proc_status.h"
#include "pulse_server.h"
#include "bench_compare.h"
#include "styleveskcall.h"
#include "test_server_process.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using vesk::testing::statusField;

namespace {

void runFor(std::chrono::milliseconds time)
{
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

// Not while measuring: it looks every 20 ms.
bool runUntil(const std::function<bool()> &done, std::chrono::milliseconds limit)
{
    const auto end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > end)
            return false;
        runFor(20ms);
    }
    return true;
}

double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

std::string firstLine(const std::filesystem::path &file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// Voluntary context switches per thread name: every time a thread went to
// sleep and was woken again. Involuntary ones (preemption) depend on the
// machine's load, not on the phone, and are left out.
std::map<std::string, long> switchesByThread()
{
    std::map<std::string, long> switches;
    for (const auto &task : std::filesystem::directory_iterator("/proc/self/task"))
        switches[firstLine(task.path() / "comm")] += statusField(task.path() / "status", "voluntary_ctxt_switches");
    return switches;
}

// Time on a CPU per thread name, from the scheduler's own accounting
// (/proc/self/task/*/schedstat, nanoseconds), finer than the 10 ms ticks of stat.
std::map<std::string, double> cpuSecondsByThread()
{
    std::map<std::string, double> cpu;
    for (const auto &task : std::filesystem::directory_iterator("/proc/self/task"))
        cpu[firstLine(task.path() / "comm")] += std::strtod(firstLine(task.path() / "schedstat").c_str(), nullptr) * 1e-9;
    return cpu;
}

std::string loadAverage()
{
    return firstLine("/proc/loadavg").substr(0, 14);
}

struct Window {
    double cpuPercent = 0;
    double wakeUpsPerSecond = 0;
    std::map<std::string, double> perThread;
    std::map<std::string, double> cpuPerThread; // percent of one core
};

Window measure(std::chrono::seconds length)
{
    const auto before = switchesByThread();
    const auto cpuBefore = cpuSecondsByThread();
    const double cpu = processCpuSeconds();
    const auto start = Clock::now();
    runFor(length);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double used = processCpuSeconds() - cpu;
    Window w;
    w.cpuPercent = used / seconds * 100.0;
    for (const auto &[name, n] : switchesByThread()) {
        const auto was = before.find(name);
        const double rate = static_cast<double>(n - (was == before.end() ? 0 : was->second)) / seconds;
        if (rate >= 0.05)
            w.perThread[name] = rate;
        w.wakeUpsPerSecond += rate;
    }
    for (const auto &[name, used] : cpuSecondsByThread()) {
        const auto was = cpuBefore.find(name);
        const double share = (used - (was == cpuBefore.end() ? 0 : was->second)) / seconds * 100.0;
        if (share >= 0.005)
            w.cpuPerThread[name] = share;
    }
    return w;
}

// The least disturbed of several windows of the same work. On a VM every
// thread of the process is sometimes charged several times its CPU at once
// (the window thread too, which does the same in every window): a
// disturbance only adds, so the least CPU is the closest to the phone's own.
Window leastCpu(const std::vector<Window> &windows)
{
    return *std::min_element(windows.begin(), windows.end(),
                             [](const Window &a, const Window &b) { return a.cpuPercent < b.cpuPercent; });
}

void printWindowsCpu(const std::vector<Window> &windows)
{
    std::printf("  %-34s   CPU of each window (%%):", "");
    for (const Window &w : windows)
        std::printf(" %.2f", w.cpuPercent);
    std::printf("\n");
}

void print(const char *what, const Window &w)
{
    std::printf("  %-34s CPU %5.2f %% of one core   wake-ups %6.1f /s   (load average %s)\n", what, w.cpuPercent,
                w.wakeUpsPerSecond, loadAverage().c_str());
    std::printf("  %-34s   by thread:", "");
    for (const auto &[name, rate] : w.perThread)
        std::printf(" %s %.1f", name.c_str(), rate);
    std::printf("\n  %-34s   CPU by thread (%%):", "");
    for (const auto &[name, share] : w.cpuPerThread)
        std::printf(" %s %.2f", name.c_str(), share);
    std::printf("\n");
}

// Streams of the sound server: recording (the microphone) and playback.
int pulseStreams(const char *kind)
{
    const std::string command = std::string("pactl list short ") + kind + " 2>/dev/null | wc -l";
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return -1;
    int n = -1;
    if (std::fscanf(pipe, "%d", &n) != 1)
        n = -1;
    pclose(pipe);
    return n;
}

// Runs a sound tool of the private sound server (parec, pacat) with one end
// of a pipe as its standard input or output.
pid_t spawnWithPipe(const std::vector<const char *> &argv, int childFd, int pipeEnd, int otherEnd)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnd, childFd);
    posix_spawn_file_actions_addclose(&actions, otherEnd);
    std::vector<char *> args;
    for (const char *arg : argv)
        args.push_back(const_cast<char *>(arg));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv.front(), &actions, nullptr, args.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Hears a null sink's monitor and notes when each sound starts (a loud
// sample after at least 30 ms of quiet) after arm().
//
// A monitor is delivered in blocks as long as the shortest latency any of
// its clients asks for, so a listener asking for a few milliseconds would
// speed up the very path it measures. A patient listener (latency 0: as
// long as the phone's own) instead dates each sample by its place in the
// stream: the server renders a null sink by the system clock, so sample n
// is due at start + n / rate, and start is the earliest time any block has
// been seen to arrive, less the samples in it.
class SinkListener {
public:
    explicit SinkListener(const char *monitor = "vsink.monitor", int latencyMs = 2)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        const std::string latency = "--latency-msec=" + std::to_string(latencyMs > 0 ? latencyMs : 60);
        patient_ = latencyMs <= 0;
        pid_ = spawnWithPipe({"parec", "--raw", "--format=s16le", "--rate=8000", "--channels=1", latency.c_str(),
                              "-d", monitor},
                             1, fds[1], fds[0]);
        ::close(fds[1]);
        if (pid_ <= 0) {
            ::close(fds[0]);
            return;
        }
        fd_ = fds[0];
        reader_ = std::thread([this] { read(); });
    }
    ~SinkListener()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (reader_.joinable())
            reader_.join();
        if (fd_ >= 0)
            ::close(fd_);
    }
    SinkListener(const SinkListener &) = delete;
    SinkListener &operator=(const SinkListener &) = delete;

    [[nodiscard]] bool ok() const { return fd_ >= 0; }
    void arm()
    {
        std::lock_guard lock(mutex_);
        onsets_.clear();
        onsetSamples_.clear();
        armed_ = true;
    }
    [[nodiscard]] std::vector<Clock::time_point> onsets() const
    {
        std::lock_guard lock(mutex_);
        if (!patient_)
            return onsets_;
        std::vector<Clock::time_point> dated;
        for (const long sample : onsetSamples_)
            dated.push_back(start_ + std::chrono::microseconds(sample * 1000000 / kRate));
        return dated;
    }
    [[nodiscard]] bool heard() const { return !onsets().empty(); }
    [[nodiscard]] Clock::time_point heardAt() const { return onsets().front(); }

private:
    static constexpr int kQuietSamples = 240;
    static constexpr long kRate = 8000;

    void read()
    {
        std::int16_t chunk[16];
        int quiet = kQuietSamples;
        long samples = 0;
        for (;;) {
            const long n = ::read(fd_, chunk, sizeof chunk);
            if (n <= 0)
                return;
            const auto now = Clock::now();
            std::lock_guard lock(mutex_);
            for (long i = 0; i < n / 2; ++i, ++samples) {
                if (std::abs(chunk[i]) <= 500) {
                    ++quiet;
                    continue;
                }
                if (quiet >= kQuietSamples && armed_) {
                    onsets_.push_back(now);
                    onsetSamples_.push_back(samples);
                }
                quiet = 0;
            }
            const auto start = now - std::chrono::microseconds(samples * 1000000 / kRate);
            if (samples == n / 2 || start < start_)
                start_ = start;
        }
    }

    pid_t pid_ = -1;
    int fd_ = -1;
    bool patient_ = false;
    std::thread reader_;
    mutable std::mutex mutex_;
    bool armed_ = false;
    std::vector<Clock::time_point> onsets_;
    std::vector<long> onsetSamples_;
    Clock::time_point start_{};
};

// The microphone: a second null sink whose monitor is the default input, so
// the phone hears what is played into it and not its own speaker.
constexpr const char *kMicrophoneSink = "vmic";

// Plays a 100 ms burst of 1 kHz into the microphone's sink from another client.
void playBurst()
{
    int fds[2];
    if (::pipe(fds) != 0)
        return;
    const pid_t pid = spawnWithPipe({"pacat", "--raw", "--format=s16le", "--rate=8000", "--channels=1",
                                     "--latency-msec=60", "-d", kMicrophoneSink},
                                    0, fds[0], fds[1]);
    ::close(fds[0]);
    std::vector<std::int16_t> samples(800 + 1600, 0);
    for (int i = 0; i < 800; ++i)
        samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 1000 * i / 8000.0));
    (void)!::write(fds[1], samples.data(), samples.size() * sizeof(std::int16_t));
    ::close(fds[1]);
    if (pid > 0)
        ::waitpid(pid, nullptr, 0);
}

void printDelays(const char *what, const std::vector<double> &delays, std::size_t tries, const char *whenMissed)
{
    std::printf("  %-34s", what);
    for (const double d : delays)
        std::printf(" %5.1f", d);
    std::printf(" ms%s\n", delays.size() < tries ? whenMissed : "");
}

struct KeyPressCase {
    const char *name;
    std::chrono::milliseconds pause; // before each press: the devices close a second after a sound
};

// Returns the median delay of the last case, or -1 when none was heard.
double measureKeyPresses(MainWindow &window, std::initializer_list<KeyPressCase> cases)
{
    // Its reader wakes 500 times a second: it ends before the next measurement.
    SinkListener listener;
    auto *five = window.findChild<QAbstractButton *>(QStringLiteral("pushButton_Number_5"));
    if (!listener.ok() || five == nullptr) {
        std::printf("  cannot listen to the sink (parec missing?)\n");
        return -1;
    }
    runFor(1s);
    double lastMedian = -1;
    for (const KeyPressCase &keyCase : cases) {
        std::vector<double> delays;
        for (int i = 0; i < 5; ++i) {
            runFor(keyCase.pause);
            listener.arm();
            const auto pressed = Clock::now();
            five->click();
            if (runUntil([&] { return listener.heard(); }, 2s))
                delays.push_back(std::chrono::duration<double, std::milli>(listener.heardAt() - pressed).count());
        }
        printDelays(keyCase.name, delays, 5, " (some beeps not heard)");
        std::sort(delays.begin(), delays.end());
        lastMedian = delays.empty() ? -1 : delays[delays.size() / 2];
    }
    return lastMedian;
}

void printStreamsAndMemory()
{
    std::printf("  %-34s %d recording stream(s), %d playback stream(s) (pactl list short source-outputs/sink-inputs)\n",
                "sound server sees", pulseStreams("source-outputs"), pulseStreams("sink-inputs"));
    std::printf("  %-34s %ld KiB (VmRSS)\n", "resident memory", statusField("/proc/self/status", "VmRSS"));
}

// Returns the median, or -1 when no echo was heard.
double measureMouthToEar(int bursts)
{
    std::printf("\nMouth to ear, default filters: a 100 ms burst played into the microphone's null sink -> phone ->\n"
                "echo extension -> phone -> speaker's null sink; from the burst's start on the microphone sink's\n"
                "monitor to the echo's start on the speaker sink's monitor (the phone's capture and playback\n"
                "paths, both ways, and the loopback network). The listeners ask for longer blocks than the phone,\n"
                "so the server runs both sinks as for the phone alone, and date each onset by its sample's place\n"
                "in the monitor's stream:\n");
    SinkListener microphone("vmic.monitor", 0);
    SinkListener speaker("vsink.monitor", 0);
    std::vector<double> delays;
    for (int i = 0; microphone.ok() && speaker.ok() && i < bursts; ++i) {
        microphone.arm();
        speaker.arm();
        playBurst();
        runFor(1000ms);
        if (microphone.heard() && speaker.heard())
            delays.push_back(std::chrono::duration<double, std::milli>(speaker.heardAt() - microphone.heardAt()).count());
    }
    std::sort(delays.begin(), delays.end());
    printDelays("burst -> echo, sorted", delays, static_cast<std::size_t>(bursts), " (some echoes not heard)");
    if (delays.empty())
        return -1;
    std::printf("  %-34s %5.1f ms\n", "median", delays[delays.size() / 2]);
    return delays[delays.size() / 2];
}

// For --figures: one line per figure the comparison collects.
void figure(bool wanted, const char *name, double value)
{
    if (wanted)
        std::printf("figure %s %.3f\n", name, value);
}

} // namespace

int main(int argc, char *argv[])
{
    // Without --driver: both drivers side by side, each run in a child of its own.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const auto option = [&](const std::string &name) { return std::find(arguments.begin(), arguments.end(), name); };
    if (option("--driver") == arguments.end() || option("--driver") + 1 == arguments.end()) {
        const auto rounds = option("--rounds");
        return compareDrivers(rounds != arguments.end() && rounds + 1 != arguments.end() ? std::stoi(*(rounds + 1)) : 3);
    }
    const std::string driver = *(option("--driver") + 1);
    // --figures: the shorter run the comparison makes, with its figures on lines of their own.
    const bool figures = option("--figures") != arguments.end();

    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("VESK_PASSWORD_STORE", "file");
    qputenv("VESK_AUDIO_DRIVER", driver.c_str());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    vesk::testing::PulseServer pulse;
    if (!pulse.ready()) {
        std::fprintf(stderr, "cannot start a PulseAudio server\n");
        return 1;
    }
    if (std::system("pactl load-module module-null-sink sink_name=vmic >/dev/null && pactl set-default-source vmic.monitor") != 0) {
        std::fprintf(stderr, "cannot set up the microphone's null sink\n");
        return 1;
    }
    vesk::testing::TestServerProcess server("user bob bobpw\n");
    if (!server.running()) {
        std::fprintf(stderr, "cannot start iax-testserver\n");
        return 1;
    }

    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Vesk Software"));
    QCoreApplication::setApplicationName(QStringLiteral("VeskPhone"));
    QApplication::setStyle(new StyleVeskCall);
    {
        Prefs prefs;
        prefs.loadAll();
        Account *account = prefs.currentAccountOrBuiltIn();
        account->setServer(QStringLiteral("127.0.0.1:%1").arg(server.port()));
        account->setUsername(QStringLiteral("bob"));
        account->setPassword(QStringLiteral("bobpw"));
        account->save();
        prefs.saveAll();
    }

    PhoneAssembly phone;
    phone.build();
    MainWindow *window = phone.window.get();
    bool registered = false;
    bool answered = false;
    QObject::connect(phone.engine.get(), &IaxWrapper::signalRegistrationRequested, [&](Account *account) {
        QObject::connect(account, &Account::signalRegistrationAccepted, [&] { registered = true; });
    });
    QObject::connect(phone.engine.get(), &IaxWrapper::signalComplete, [&] { answered = true; });
    if (phone.start() != PhoneAssembly::Start::Running) {
        std::fprintf(stderr, "the phone did not start\n");
        return 1;
    }

    std::printf("VeskPhone, the whole phone in one process (window on Qt's %s platform, engine, library,\n"
                "%s -> a private PulseAudio: the speaker is a null sink, the\n"
                "microphone the monitor of a second one), registered with iax-testserver.\n"
                "CPU: process CPU time over the window / wall time; by thread: time on a CPU from\n"
                "/proc/self/task/*/schedstat. Wake-ups: voluntary context switches of all the process's threads\n"
                "(/proc/self/task/*/status) per second. Threads: bench_phone is the window's, iax-client and\n"
                "iax-media the library's, iax-pulse the sound server's client loop (libpulse driver);\n"
                "pa-capture and pa-playback PortAudio's callbacks, threaded-ml the ALSA pulse plug-in's\n"
                "(PortAudio driver). CPU shares vary with the machine's other load and the hypervisor; wake-ups\n"
                "do not. Where waking a thread on another CPU is costly (some VMs), compare with the bench\n"
                "pinned to one CPU (taskset -c 0): the same wake-ups, a different price.\n\n",
                qPrintable(QGuiApplication::platformName()),
                driver == "portaudio" ? "PortAudio -> ALSA pulse plug-in" : "libpulse (the sound-server driver)");
    if (!runUntil([&] { return registered; }, 15s)) {
        std::fprintf(stderr, "the phone did not register\n");
        return 1;
    }
    runFor(3s); // the start-up scan and the first repaints settle

    // --call: only the call, for quick reruns while tuning the media path.
    // --call-length S: also keep the call S seconds and measure it every minute.
    const QStringList options = QCoreApplication::arguments().mid(1);
    const int callLength = options.contains(QStringLiteral("--call-length"))
                               ? options.value(options.indexOf(QStringLiteral("--call-length")) + 1).toInt()
                               : 0;
    // --latency: only the call's mouth to ear, with more bursts.
    const bool latencyOnly = options.contains(QStringLiteral("--latency"));
    if (!options.contains(QStringLiteral("--call")) && !latencyOnly) {
        std::printf("Idle, registered, window shown (%d s):\n", figures ? 10 : 20);
        const Window idle = measure(figures ? 10s : 20s);
        print("idle", idle);
        figure(figures, "idle.wakeups", idle.wakeUpsPerSecond);
        figure(figures, "idle.cpu", idle.cpuPercent);
        printStreamsAndMemory();
        std::printf("\nKey press to beep (pushButton_Number_5 clicked -> first sound on the null sink's monitor, read by\n"
                    "parec with a 2 ms buffer: an upper bound of key press -> first sample handed to the device, as it\n"
                    "includes the sound server's own buffering):\n");
        if (figures)
            figure(true, "beep.closed", measureKeyPresses(*window, {{"devices closed (idle)", 2500ms}}));
        else
            measureKeyPresses(*window, {{"devices closed (idle)", 2500ms}, {"devices still open from a beep", 400ms}});
        window->findChild<QLineEdit *>(QStringLiteral("lineEdit_TelNumber"))->setText(QString());
        runFor(2s);
    }

    std::printf("\nIn a call to the echo extension 600 (a new account's codecs; iax-testserver chooses Opus, at 16 kHz):\n");
    window->findChild<QLineEdit *>(QStringLiteral("lineEdit_TelNumber"))->setText(QStringLiteral("600"));
    window->findChild<QAbstractButton *>(QStringLiteral("pushButton_Dial"))->click();
    if (!runUntil([&] { return answered; }, 15s)) {
        std::printf("  the call was not answered\n");
        return 1;
    }
    runFor(2s);
    if (latencyOnly) {
        measureMouthToEar(21);
        window->findChild<QAbstractButton *>(QStringLiteral("pushButton_Drop"))->click();
        runFor(2s);
        return 0;
    }
    // CPU shares of a few percent swing with the hypervisor: three windows
    // each, the settings taking turns, and the least disturbed one printed.
    const int filters = iaxc_get_filters();
    std::printf("  default filters 0x%02x; three 10 s windows each, alternating; shown: the one with the least CPU\n"
                "  (a disturbance of the host only adds CPU time), then the CPU of all three\n",
                filters);
    std::vector<Window> withFilters;
    std::vector<Window> withoutFilters;
    for (int round = 0; round < 3; ++round) {
        iaxc_set_filters(filters);
        runFor(1s);
        withFilters.push_back(measure(10s));
        iaxc_set_filters(0);
        runFor(1s);
        withoutFilters.push_back(measure(10s));
    }
    iaxc_set_filters(filters);
    print("in call, default filters", leastCpu(withFilters));
    printWindowsCpu(withFilters);
    print("in call, filters off", leastCpu(withoutFilters));
    printWindowsCpu(withoutFilters);
    figure(figures, "call.filters.wakeups", leastCpu(withFilters).wakeUpsPerSecond);
    figure(figures, "call.filters.cpu", leastCpu(withFilters).cpuPercent);
    figure(figures, "call.nofilters.wakeups", leastCpu(withoutFilters).wakeUpsPerSecond);
    figure(figures, "call.nofilters.cpu", leastCpu(withoutFilters).cpuPercent);
    printStreamsAndMemory();
    if (!figures) {
        std::printf("\nKey press in the call (the beep waits behind the call's playback queue):\n");
        measureKeyPresses(*window, {{"in call", 400ms}});
    }
    figure(figures, "mouth.to.ear", measureMouthToEar(figures ? 5 : 9));
    if (callLength > 0) {
        std::printf("\nA long call, default filters: a 10 s window at the start of every minute\n");
        const auto start = Clock::now();
        while (Clock::now() - start < std::chrono::seconds(callLength)) {
            const auto minute = Clock::now();
            const long second = std::chrono::duration_cast<std::chrono::seconds>(minute - start).count();
            print(qPrintable(QStringLiteral("%1 s into the long call").arg(second)), measure(10s));
            runFor(std::chrono::duration_cast<std::chrono::milliseconds>(minute + 60s - Clock::now()));
        }
    }

    window->findChild<QAbstractButton *>(QStringLiteral("pushButton_Drop"))->click();
    runFor(3s);
    if (figures)
        return 0;
    std::printf("\nAfter the call (devices closed a second after it):\n");
    print("idle again", measure(10s));
    std::printf("  %-34s %d recording stream(s), %d playback stream(s)\n", "sound server sees",
                pulseStreams("source-outputs"), pulseStreams("sink-inputs"));
    // As at the end of a session: the library stops on quit.
    QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    app.exec();
    return 0;
}
