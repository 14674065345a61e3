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

    // Gone without a word, as a crashed server is: nothing is sent to its peers.
    void kill();
    // The same users and arguments again, on the port it had; its lines start afresh.
    bool restart();

private:
    bool launch(int port);

    std::string configPath_;
    std::vector<std::string> extra_;
    std::unique_ptr<ChildProcess> process_;
    int port_ = 0;
};

} // namespace vesk::testing
