// The whole phone as a desktop runs it: window, engine, library, PortAudio on
// a private PulseAudio null sink, registered with iax-testserver. Prints the
// idle and in-call cost, wake-ups, the delay from a key press to its beep,
// and resident memory, each with how it was measured. Asserts nothing.
//
// Everything runs in this process exactly as app/main.cpp wires it; the
// bench only adds a one-shot timer per measuring window, so the figures are
// the phone's own. Run it on a quiet machine: CPU shares are inflated by
// other load (the load average is printed beside them), wake-ups are not.
#include "account.h"
#include "iaxc.h"
#include "iaxwrapper.h"
#include "mainwindow.h"
#include "prefs.h"
#include "pulse_server.h"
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

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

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

long statusField(const std::filesystem::path &status, const std::string &field)
{
    std::ifstream in(status);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    return 0;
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

std::string loadAverage()
{
    return firstLine("/proc/loadavg").substr(0, 14);
}

struct Window {
    double cpuPercent = 0;
    double wakeUpsPerSecond = 0;
    std::map<std::string, double> perThread;
};

Window measure(std::chrono::seconds length)
{
    const auto before = switchesByThread();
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
    return w;
}

void print(const char *what, const Window &w)
{
    std::printf("  %-34s CPU %5.2f %% of one core   wake-ups %6.1f /s   (load average %s)\n", what, w.cpuPercent,
                w.wakeUpsPerSecond, loadAverage().c_str());
    std::printf("  %-34s   by thread:", "");
    for (const auto &[name, rate] : w.perThread)
        std::printf(" %s %.1f", name.c_str(), rate);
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

// Hears the null sink's monitor with a short buffer and notes when sound
// first arrives after arm().
class SinkListener {
public:
    SinkListener()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        const char *argv[] = {"parec", "--raw", "--format=s16le", "--rate=8000", "--channels=1",
                              "--latency-msec=2", "-d", "vsink.monitor", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const int spawned = posix_spawnp(&pid_, "parec", &actions, nullptr, const_cast<char **>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (spawned != 0) {
            pid_ = -1;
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
    void arm() { armed_ = true; }
    [[nodiscard]] bool heard() const { return !armed_; }
    [[nodiscard]] Clock::time_point heardAt() const { return Clock::time_point(Clock::duration(heardAt_.load())); }

private:
    void read()
    {
        std::int16_t chunk[16];
        for (;;) {
            const long n = ::read(fd_, chunk, sizeof chunk);
            if (n <= 0)
                return;
            if (!armed_)
                continue;
            for (long i = 0; i < n / 2; ++i) {
                if (std::abs(chunk[i]) > 500) {
                    heardAt_ = Clock::now().time_since_epoch().count();
                    armed_ = false;
                    break;
                }
            }
        }
    }

    pid_t pid_ = -1;
    int fd_ = -1;
    std::thread reader_;
    std::atomic<bool> armed_{false};
    std::atomic<Clock::rep> heardAt_{0};
};

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("VESK_PASSWORD_STORE", "file");
    qputenv("VESK_AUDIO_DRIVER", "portaudio");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    vesk::testing::PulseServer pulse;
    if (!pulse.ready()) {
        std::fprintf(stderr, "cannot start a PulseAudio server\n");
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

    auto *window = new MainWindow;
    auto *engine = new IaxWrapper;
    bool registered = false;
    bool answered = false;
    QObject::connect(engine, &IaxWrapper::signalRegistrationRequested, [&](Account *account) {
        QObject::connect(account, &Account::signalRegistrationAccepted, [&] { registered = true; });
    });
    QObject::connect(engine, &IaxWrapper::signalComplete, [&] { answered = true; });
    window->setVisible(true);
    window->connectToEngine(engine);

    std::printf("VeskPhone, the whole phone in one process (window on Qt's %s platform, engine, library,\n"
                "PortAudio -> ALSA pulse plug-in -> a private PulseAudio null sink), registered with iax-testserver.\n"
                "CPU: process CPU time over the window / wall time. Wake-ups: voluntary context switches of all\n"
                "the process's threads (/proc/self/task/*/status) per second, by thread name (PortAudio's and\n"
                "the ALSA pulse plug-in's threads carry the name of the thread that started them: iax-media\n"
                "and threaded-ml).\n\n",
                qPrintable(QGuiApplication::platformName()));
    if (!runUntil([&] { return registered; }, 15s)) {
        std::fprintf(stderr, "the phone did not register\n");
        return 1;
    }
    runFor(3s); // the start-up scan and the first repaints settle

    std::printf("Idle, registered, window shown (20 s):\n");
    print("idle", measure(20s));
    std::printf("  %-34s %d recording stream(s), %d playback stream(s) (pactl list short source-outputs/sink-inputs)\n",
                "sound server sees", pulseStreams("source-outputs"), pulseStreams("sink-inputs"));
    std::printf("  %-34s %ld KiB (VmRSS)\n", "resident memory", statusField("/proc/self/status", "VmRSS"));

    std::printf("\nKey press to beep (pushButton_Number_5 clicked -> first sound on the null sink's monitor, read by\n"
                "parec with a 2 ms buffer: an upper bound of key press -> first sample handed to the device, as it\n"
                "includes the sound server's own buffering):\n");
    {
        // Its reader wakes 500 times a second: it ends before the next measurement.
        SinkListener listener;
        auto *five = window->findChild<QAbstractButton *>(QStringLiteral("pushButton_Number_5"));
        if (!listener.ok() || five == nullptr) {
            std::printf("  cannot listen to the sink (parec missing?)\n");
        } else {
            runFor(1s);
            for (const bool devicesOpen : {false, true}) {
                std::vector<double> delays;
                for (int i = 0; i < 5; ++i) {
                    runFor(devicesOpen ? 400ms : 2500ms); // the devices close a second after a sound
                    listener.arm();
                    const auto pressed = Clock::now();
                    five->click();
                    if (runUntil([&] { return listener.heard(); }, 2s))
                        delays.push_back(std::chrono::duration<double, std::milli>(listener.heardAt() - pressed).count());
                }
                std::printf("  %-34s", devicesOpen ? "devices still open from a beep" : "devices closed (idle)");
                for (const double d : delays)
                    std::printf(" %5.1f", d);
                std::printf(" ms%s\n", delays.size() < 5 ? " (some beeps not heard)" : "");
            }
        }
    }
    window->findChild<QLineEdit *>(QStringLiteral("lineEdit_TelNumber"))->setText(QString());
    runFor(2s);

    std::printf("\nIn a call to the echo extension 600 (ulaw, the account's default), 15 s windows:\n");
    window->findChild<QLineEdit *>(QStringLiteral("lineEdit_TelNumber"))->setText(QStringLiteral("600"));
    window->findChild<QAbstractButton *>(QStringLiteral("pushButton_Dial"))->click();
    if (!runUntil([&] { return answered; }, 15s)) {
        std::printf("  the call was not answered\n");
        return 1;
    }
    runFor(2s);
    std::printf("  filters 0x%02x\n", iaxc_get_filters());
    print("in call, default filters", measure(15s));
    const int filters = iaxc_get_filters();
    iaxc_set_filters(0);
    runFor(1s);
    print("in call, filters off", measure(15s));
    iaxc_set_filters(filters);
    std::printf("  %-34s %d recording stream(s), %d playback stream(s)\n", "sound server sees",
                pulseStreams("source-outputs"), pulseStreams("sink-inputs"));
    std::printf("  %-34s %ld KiB (VmRSS)\n", "resident memory", statusField("/proc/self/status", "VmRSS"));

    window->findChild<QAbstractButton *>(QStringLiteral("pushButton_Drop"))->click();
    runFor(3s);
    std::printf("\nAfter the call (devices closed a second after it):\n");
    print("idle again", measure(10s));
    std::printf("  %-34s %d recording stream(s), %d playback stream(s)\n", "sound server sees",
                pulseStreams("source-outputs"), pulseStreams("sink-inputs"));
    // As at the end of a session: the library stops on quit. The engine,
    // like the application's, lives as long as the process.
    QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    app.exec();
    delete window;
    return 0;
}
