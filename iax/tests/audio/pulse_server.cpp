/*
 * Runs a PulseAudio daemon as a child process, with a null sink and a runtime directory of its
 * own. The constructor makes the directory, points XDG_RUNTIME_DIR at it and calls start(). The
 * destructor stops the child before removing the directory. After stop() or a failed spawn pid_ is
 * -1, which makes a further stop() do nothing.
 */
#include "pulse_server.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

extern char **environ;

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace vesk::testing {

PulseServer::PulseServer(std::vector<std::string> modules) : modules_(std::move(modules))
{
    char dir[] = "/tmp/vesk-pa-XXXXXX"; // short: the socket path has a length limit
    if (mkdtemp(dir) == nullptr)
        return;
    runtimeDir_ = dir;
    // Must come before start(): the daemon and pactl both inherit it and find the same socket
    // through it.
    setenv("XDG_RUNTIME_DIR", dir, 1);
    start();
}

bool PulseServer::start()
{
    // -n skips the default startup script, so only the modules named here load. Without
    // daemonizing, pid_ stays the server's own process, the one stop() signals and reaps.
    std::vector<std::string> args = {"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                                     "-L", "module-native-protocol-unix",
                                     "-L", "module-null-sink sink_name=vsink",
                                     "-L", "module-always-sink"};
    for (const std::string &module : modules_) {
        args.emplace_back("-L");
        args.push_back(module);
    }
    // A socket left behind by a killed server would pass for the new one's.
    const auto socket = runtimeDir_ / "pulse" / "native";
    std::error_code ignored;
    fs::remove(socket, ignored);
    // These pointers lead into the strings of args, which must not change from here until the
    // spawn.
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&pid_, "pulseaudio", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        pid_ = -1;
        return false;
    }
    // Waits up to 100 times 50 ms, 5 s, for the socket. On a timeout the child keeps its pid_, so
    // stop() can still end it.
    for (int i = 0; i < 100 && !fs::exists(socket); ++i)
        std::this_thread::sleep_for(50ms);
    ready_ = fs::exists(socket);
    return ready_;
}

std::string PulseServer::pactl(const std::string &arguments) const
{
    std::string output;
    // The arguments pass through a shell, so quoting is up to the caller. Error output is dropped.
    FILE *pipe = popen(("pactl " + arguments + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return output;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    pclose(pipe);
    return output;
}

PulseServer::~PulseServer()
{
    stop();
    std::error_code ignored;
    fs::remove_all(runtimeDir_, ignored);
}

void PulseServer::stop()
{
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    // Allows 3 s for an orderly exit before SIGKILL. Either way waitpid reaps the child, so no
    // zombie remains.
    for (int i = 0; i < 60; ++i) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            ready_ = false;
            return;
        }
        std::this_thread::sleep_for(50ms);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    ready_ = false;
}

} // namespace vesk::testing
