// A program started by a test: its standard output is collected line by line,
// its standard input can be written, and it is stopped with SIGTERM at the end.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vesk::testing {

class ChildProcess {
public:
    explicit ChildProcess(std::vector<std::string> argv, bool mergeStderr = false);
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    [[nodiscard]] bool started() const { return pid_ > 0; }
    void send(const std::string &line);
    // Waits until a line containing every one of `parts` was printed.
    bool waitForLine(const std::vector<std::string> &parts,
                     std::chrono::milliseconds timeout = std::chrono::seconds(10));
    [[nodiscard]] std::vector<std::string> lines();
    // Exit code once the program ended by itself within `timeout`; empty otherwise.
    std::optional<int> wait(std::chrono::milliseconds timeout);
    void terminate(int signal);

private:
    void readLines();

    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    std::optional<int> exitCode_;
    std::mutex mutex_;
    std::vector<std::string> lines_;
    std::atomic<bool> readAll_{false};
    std::thread reader_;
};

[[nodiscard]] std::string findProgram(const std::string &name);

// Whether `line` contains every one of `parts`; how many of `lines` do.
[[nodiscard]] bool carriesAll(const std::string &line, const std::vector<std::string> &parts);
[[nodiscard]] int countLinesWith(const std::vector<std::string> &lines, const std::vector<std::string> &parts);

} // namespace vesk::testing
