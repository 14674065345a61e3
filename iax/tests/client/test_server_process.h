// Starts iax-testserver on loopback for one test and stops it afterwards.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "child_process.h"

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
    void send(const std::string &commandLine) { process_->send(commandLine); }
    bool waitForLine(const std::vector<std::string> &parts,
                     std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        return process_->waitForLine(parts, timeout);
    }

    [[nodiscard]] std::vector<std::string> lines() { return process_->lines(); }

private:
    std::string configPath_;
    std::unique_ptr<ChildProcess> process_;
    int port_ = 0;
};

} // namespace vesk::testing
