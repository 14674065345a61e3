// A private PulseAudio server with one null sink ("vsink"), started for a
// test or a bench and stopped with it: what the speaker plays comes back on
// the sink's monitor, the default input. Points XDG_RUNTIME_DIR at its own
// folder, so clients started afterwards (in this process or its children)
// reach this server and no other.
#pragma once

#include <sys/types.h>

#include <filesystem>

namespace vesk::testing {

class PulseServer {
public:
    PulseServer();
    ~PulseServer();
    PulseServer(const PulseServer &) = delete;
    PulseServer &operator=(const PulseServer &) = delete;

    void stop();
    [[nodiscard]] bool ready() const { return ready_; }

private:
    std::filesystem::path runtimeDir_;
    pid_t pid_ = -1;
    bool ready_ = false;
};

} // namespace vesk::testing
