// Starts iax-testserver on loopback for one test and stops it afterwards.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vesk::testing {

class TestServerProcess {
public:
    // `config` is the file content; extra arguments go to the server's command line.
    explicit TestServerProcess(const std::string &config, std::vector<std::string> extra = {});
    ~TestServerProcess();
    TestServerProcess(const TestServerProcess &) = delete;
    TestServerProcess &operator=(const TestServerProcess &) = delete;

    [[nodiscard]] bool running() const { return port_ > 0; }
    [[nodiscard]] int port() const { return port_; }
    void send(const std::string &commandLine);
    // Waits until a line containing every one of `parts` was printed.
    bool waitForLine(const std::vector<std::string> &parts,
                     std::chrono::milliseconds timeout = std::chrono::seconds(10));
    [[nodiscard]] std::vector<std::string> lines();

private:
    void readLines();

    pid_t pid_ = -1;
    int toServer_ = -1;
    int fromServer_ = -1;
    int port_ = 0;
    std::string configPath_;
    std::mutex mutex_;
    std::vector<std::string> lines_;
    std::thread reader_;
};

} // namespace vesk::testing
