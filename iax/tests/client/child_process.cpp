/*
 * Runs a program with pipes on its standard input and output so that a test can talk to it. A
 * reader thread splits the output into lines under a mutex, while the test's side writes input,
 * polls copies of those lines and reaps the process. Once the process is reaped its exit code is
 * kept, and no signal is sent to that pid any more. The free functions at the end find a program
 * on PATH and match lines by the fragments they contain.
 */
#include "child_process.h"

#include <signal.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace vesk::testing {

ChildProcess::ChildProcess(std::vector<std::string> argv, bool mergeStderr)
{
    int in[2];
    int out[2];
    // O_CLOEXEC keeps these descriptors out of other programs started meanwhile, where a stray
    // copy of a write end would hold off end of file. The dup2 copies in the child lack the flag,
    // so they survive execv.
    if (argv.empty() || ::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
        return;
    // A positive pid_ tells only that the fork worked: a program that cannot be executed shows up
    // as exit code 127.
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        if (mergeStderr)
            ::dup2(out[1], STDERR_FILENO);
        std::vector<char *> args;
        for (auto &a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    toChild_ = in[1];
    fromChild_ = out[0];
    reader_ = std::thread([this] { readLines(); });
}

ChildProcess::~ChildProcess()
{
    if (pid_ > 0 && !exitCode_) {
        ::kill(pid_, SIGTERM);
        if (!wait(std::chrono::seconds(5))) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    if (toChild_ >= 0)
        ::close(toChild_);
    // The reader still uses fromChild_, so it has to end before that descriptor is closed.
    if (reader_.joinable())
        reader_.join();
    if (fromChild_ >= 0)
        ::close(fromChild_);
}

void ChildProcess::readLines()
{
    std::string pending;
    char chunk[1024];
    for (;;) {
        const ssize_t n = ::read(fromChild_, chunk, sizeof chunk);
        if (n <= 0) {
            readAll_ = true;
            return;
        }
        pending.append(chunk, static_cast<std::size_t>(n));
        // One read can bring several lines or part of one: "ab\ncd" stores "ab" and leaves "cd"
        // pending for the next chunk. Text without a final newline never reaches lines_.
        for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            std::lock_guard lock(mutex_);
            lines_.push_back(pending.substr(0, end));
            pending.erase(0, end + 1);
        }
    }
}

void ChildProcess::send(const std::string &line)
{
    const std::string text = line + "\n";
    (void)!::write(toChild_, text.data(), text.size());
}

// Searches everything printed since the start, so a line that came before this call matches too.
bool ChildProcess::waitForLine(const std::vector<std::string> &parts, std::chrono::milliseconds timeout)
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
        if (countLinesWith(lines(), parts) > 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::vector<std::string> ChildProcess::lines()
{
    std::lock_guard lock(mutex_);
    return lines_;
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds timeout)
{
    if (exitCode_ || pid_ <= 0)
        return exitCode_;
    const auto until = std::chrono::steady_clock::now() + timeout;
    do {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            // A child ended by SIGTERM (15) gives 128 + 15 = 143, as in a shell.
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            // What the child wrote just before it ended may still be in the
            // pipe: lines() after wait() must hold it.
            const auto readBy = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            // A process the child left behind can keep the pipe open, so this wait has a limit.
            while (!readAll_ && std::chrono::steady_clock::now() < readBy)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return exitCode_;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < until);
    return std::nullopt;
}

void ChildProcess::terminate(int signal)
{
    if (pid_ > 0 && !exitCode_)
        ::kill(pid_, signal);
}

std::string findProgram(const std::string &name)
{
    const char *path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::string candidate = dir + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

bool carriesAll(const std::string &line, const std::vector<std::string> &parts)
{
    return std::ranges::all_of(parts, [&](const std::string &part) { return line.find(part) != std::string::npos; });
}

// With empty `parts` every line counts, since all_of holds for an empty range.
int countLinesWith(const std::vector<std::string> &lines, const std::vector<std::string> &parts)
{
    return static_cast<int>(std::ranges::count_if(lines, [&](const std::string &line) { return carriesAll(line, parts); }));
}

} // namespace vesk::testing
