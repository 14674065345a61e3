#include "test_server_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace vesk::testing {

TestServerProcess::TestServerProcess(const std::string &config, std::vector<std::string> extra)
{
    char pathTemplate[] = "/tmp/vesk-testserver-XXXXXX";
    const int fd = ::mkstemp(pathTemplate);
    if (fd < 0)
        return;
    ::close(fd);
    configPath_ = pathTemplate;
    std::ofstream(configPath_) << config;

    int in[2];
    int out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0)
        return;
    std::vector<std::string> args{IAX_TESTSERVER_PATH, "--config", configPath_, "--port", "0"};
    args.insert(args.end(), extra.begin(), extra.end());
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::close(in[1]);
        ::close(out[0]);
        std::vector<char *> argv;
        for (auto &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    toServer_ = in[1];
    fromServer_ = out[0];
    reader_ = std::thread([this] { readLines(); });
    if (waitForLine({"\"listening\""})) {
        std::lock_guard lock(mutex_);
        const auto &line = lines_.front();
        const auto at = line.find("\"port\":");
        if (at != std::string::npos)
            port_ = std::atoi(line.c_str() + at + 7);
    }
}

TestServerProcess::~TestServerProcess()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    if (toServer_ >= 0)
        ::close(toServer_);
    if (reader_.joinable())
        reader_.join();
    if (fromServer_ >= 0)
        ::close(fromServer_);
    if (!configPath_.empty())
        ::unlink(configPath_.c_str());
}

void TestServerProcess::readLines()
{
    std::string pending;
    char chunk[1024];
    for (;;) {
        const ssize_t n = ::read(fromServer_, chunk, sizeof chunk);
        if (n <= 0)
            return;
        pending.append(chunk, static_cast<std::size_t>(n));
        for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            std::lock_guard lock(mutex_);
            lines_.push_back(pending.substr(0, end));
            pending.erase(0, end + 1);
        }
    }
}

void TestServerProcess::send(const std::string &commandLine)
{
    const std::string line = commandLine + "\n";
    (void)!::write(toServer_, line.data(), line.size());
}

bool TestServerProcess::waitForLine(const std::vector<std::string> &parts, std::chrono::milliseconds timeout)
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
        for (const auto &line : lines()) {
            bool all = true;
            for (const auto &part : parts)
                all = all && line.find(part) != std::string::npos;
            if (all)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::vector<std::string> TestServerProcess::lines()
{
    std::lock_guard lock(mutex_);
    return lines_;
}

} // namespace vesk::testing
