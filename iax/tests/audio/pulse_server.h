// A private PulseAudio server with one null sink ("vsink"), started for a
// test or a bench and stopped with it: what the speaker plays comes back on
// the sink's monitor, the default input. Points XDG_RUNTIME_DIR at its own
// folder, so clients started afterwards (in this process or its children)
// reach this server and no other.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vesk::testing {

class PulseServer {
public:
    // `modules`: more modules to load, each with its arguments.
    explicit PulseServer(std::vector<std::string> modules = {});
    ~PulseServer();
    PulseServer(const PulseServer &) = delete;
    PulseServer &operator=(const PulseServer &) = delete;

    void stop();
    // After stop(): a fresh server on the same socket, as a restarted desktop server.
    bool start();
    [[nodiscard]] bool ready() const { return ready_; }
    // pactl's output for these arguments (a fixed command line of the test's own).
    std::string pactl(const std::string &arguments) const;

private:
    std::filesystem::path runtimeDir_;
    std::vector<std::string> modules_;
    pid_t pid_ = -1;
    bool ready_ = false;
};

} // namespace vesk::testing
