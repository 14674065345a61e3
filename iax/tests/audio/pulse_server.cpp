#include "pulse_server.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

extern char **environ;

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace vesk::testing {

PulseServer::PulseServer()
{
    char dir[] = "/tmp/vesk-pa-XXXXXX"; // short: the socket path has a length limit
    if (mkdtemp(dir) == nullptr)
        return;
    runtimeDir_ = dir;
    setenv("XDG_RUNTIME_DIR", dir, 1);
    const char *argv[] = {"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                          "-L", "module-native-protocol-unix",
                          "-L", "module-null-sink sink_name=vsink",
                          "-L", "module-always-sink", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&pid_, "pulseaudio", &actions, nullptr, const_cast<char **>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        pid_ = -1;
        return;
    }
    const auto socket = runtimeDir_ / "pulse" / "native";
    for (int i = 0; i < 100 && !fs::exists(socket); ++i)
        std::this_thread::sleep_for(50ms);
    ready_ = fs::exists(socket);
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
    for (int i = 0; i < 60; ++i) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(50ms);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

} // namespace vesk::testing
