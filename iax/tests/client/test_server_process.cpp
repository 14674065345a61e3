/*
 * Writes the given configuration to a temporary file, starts the server on it as a child process
 * and learns the port from the server's own output. The first launch asks for port 0; a restart
 * passes the port learnt then, with the same file, which therefore stays until destruction.
 */
#include "test_server_process.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace vesk::testing {

TestServerProcess::TestServerProcess(const std::string &config, std::vector<std::string> extra)
    : extra_(std::move(extra))
{
    char pathTemplate[] = "/tmp/vesk-testserver-XXXXXX";
    const int fd = ::mkstemp(pathTemplate);
    if (fd < 0)
        return;
    ::close(fd);
    configPath_ = pathTemplate;
    std::ofstream(configPath_) << config;
    (void)launch(0);
}

bool TestServerProcess::launch(int port)
{
    std::vector<std::string> args{IAX_TESTSERVER_PATH, "--config", configPath_, "--port", std::to_string(port)};
    args.insert(args.end(), extra_.begin(), extra_.end());
    process_ = std::make_unique<ChildProcess>(args);
    if (!process_->waitForLine({"\"listening\""}))
        return false;
    for (const auto &line : process_->lines()) {
        const auto at = line.find("\"port\":");
        if (line.find("\"listening\"") != std::string::npos && at != std::string::npos)
            port_ = std::atoi(line.c_str() + at + 7);
    }
    return true;
}

void TestServerProcess::kill()
{
    process_->terminate(SIGKILL);
    (void)process_->wait(std::chrono::seconds(10));
}

bool TestServerProcess::restart()
{
    // Without this, launch would construct the new child before the assignment destroyed the old
    // one, which might still hold the port.
    process_.reset();
    return launch(port_);
}

TestServerProcess::~TestServerProcess()
{
    process_.reset();
    if (!configPath_.empty())
        ::unlink(configPath_.c_str());
}

} // namespace vesk::testing
