/*
 * Runs one private PBX by calling an external script with start, stop and cli, and learns what it
 * did by reading its log file. The constructor fills a temporary folder with configuration, which
 * may be edited until start() writes a port into it and launches the PBX; the destructor stops it
 * and deletes the folder. An empty folder path marks an object that could not be set up, and
 * start() then returns false. Script calls go through run(), while the log queries read the file
 * afresh each time, so they see lines added since the last look.
 */
#include "asterisk_pbx.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "child_process.h"
#include "free_udp_port.h"

namespace vesk::testing {

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty list, so polling a log that does not exist yet
// simply finds nothing.
std::vector<std::string> readLines(const std::string &path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool writeLines(const std::string &path, const std::vector<std::string> &lines)
{
    std::ofstream out(path, std::ios::trunc);
    for (const auto &line : lines)
        out << line << '\n';
    return static_cast<bool>(out);
}

// Every test unpacks the bundle into one cache in the build tree; the first
// start does it while the others wait for it.
class UnpackLock {
public:
    UnpackLock()
    {
        fs::create_directories(VESK_ASTERISK_CACHE);
        // O_CLOEXEC keeps the descriptor out of programs started under the lock; a PBX that
        // inherited it would hold the lock for as long as it ran.
        fd_ = ::open((std::string(VESK_ASTERISK_CACHE) + "/unpack.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ >= 0)
            (void)::flock(fd_, LOCK_EX);
    }
    ~UnpackLock()
    {
        // Closing the descriptor releases the flock, as no other descriptor shares it.
        if (fd_ >= 0)
            ::close(fd_);
    }
    UnpackLock(const UnpackLock &) = delete;
    UnpackLock &operator=(const UnpackLock &) = delete;

private:
    int fd_ = -1;
};

bool isLogWarning(const std::string &line)
{
    // The brackets tie the match to the log's level field, as in "] WARNING[123]", so a message
    // that merely contains the word does not count.
    return line.find("] WARNING[") != std::string::npos || line.find("] ERROR[") != std::string::npos;
}

} // namespace

std::string AsteriskPbx::script()
{
    const char *chosen = std::getenv("VESK_ASTERISK_PBX");
    return chosen && *chosen ? chosen : VESK_ASTERISK_PBX_DEFAULT;
}

bool AsteriskPbx::available()
{
    return ::access(script().c_str(), X_OK) == 0;
}

AsteriskPbx::AsteriskPbx()
{
    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char name[] = "/tmp/vesk-asterisk-XXXXXX";
    if (!available() || !::mkdtemp(name))
        return;
    folder_ = name;
    std::error_code error;
    fs::create_directories(folder_ + "/etc");
    for (const auto &entry : fs::directory_iterator(fs::path(script()).parent_path() / "etc", error))
        if (entry.path().extension() == ".conf")
            fs::copy_file(entry.path(), folder_ + "/etc/" + entry.path().filename().string(), error);
}

AsteriskPbx::~AsteriskPbx()
{
    // The PBX has to stop first, because the script is handed this folder to find it.
    stop();
    if (!folder_.empty()) {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
}

std::string AsteriskPbx::configPath(const std::string &file) const
{
    return folder_ + "/etc/" + file;
}

void AsteriskPbx::append(const std::string &file, const std::string &text)
{
    std::ofstream(configPath(file), std::ios::app) << '\n' << text << '\n';
}

// Also false when the file cannot be written back; later lines equal to the first match stay as
// they are.
bool AsteriskPbx::replaceLine(const std::string &file, const std::string &line, const std::string &replacement)
{
    auto lines = readLines(configPath(file));
    for (auto &candidate : lines) {
        if (candidate == line) {
            candidate = replacement;
            return writeLines(configPath(file), lines);
        }
    }
    return false;
}

std::string AsteriskPbx::run(const std::vector<std::string> &arguments, int *exitCode) const
{
    std::vector<std::string> argv{"/usr/bin/env", "XDG_CACHE_HOME=" VESK_ASTERISK_CACHE, script()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ChildProcess process(argv, true);
    const auto code = process.wait(std::chrono::seconds(60));
    // No exit code within 60 seconds is reported as -1, which start() treats as a failure.
    if (exitCode)
        *exitCode = code.value_or(-1);
    std::string output;
    for (const auto &line : process.lines())
        output += line + '\n';
    return output;
}

bool AsteriskPbx::start()
{
    if (folder_.empty() || running_)
        return running_;
    // Held until start() returns, so it spans every attempt.
    const UnpackLock lock;
    // Another test may take the free port before the PBX binds it: the
    // script refuses a taken port, and the next one is tried.
    for (int attempt = 0; attempt < 3 && !running_; ++attempt) {
        const int port = freeUdpPort();
        auto lines = readLines(configPath("iax.conf"));
        for (auto &line : lines)
            if (line.starts_with("bindport="))
                line = "bindport=" + std::to_string(port);
        if (!writeLines(configPath("iax.conf"), lines))
            return false;
        int code = -1;
        const std::string output = run({"start", folder_}, &code);
        running_ = code == 0;
        // The port is stored only after a successful start; until then address() ends in ":0".
        if (running_)
            port_ = port;
        else if (output.find("is taken") == std::string::npos)
            break;
    }
    return running_;
}

void AsteriskPbx::stop()
{
    if (running_)
        (void)run({"stop", folder_});
    // Cleared so that the destructor's call after an explicit stop() does nothing.
    running_ = false;
}

std::string AsteriskPbx::cli(const std::string &command)
{
    return run({"cli", folder_, command});
}

bool AsteriskPbx::waitForCli(const std::string &command, const std::vector<std::string> &parts,
                             std::chrono::milliseconds timeout)
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    // The command runs at least once, even with a zero timeout, and the parts may be spread over
    // several lines of its output.
    do {
        if (carriesAll(cli(command), parts))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    } while (std::chrono::steady_clock::now() < until);
    return false;
}

std::string AsteriskPbx::address() const
{
    return "127.0.0.1:" + std::to_string(port_);
}

std::string AsteriskPbx::logPath() const
{
    return folder_ + "/var/log/full";
}

std::vector<std::string> AsteriskPbx::logLines() const
{
    return readLines(logPath());
}

// The whole log is searched on each pass, so a line written before the call also satisfies it.
bool AsteriskPbx::waitForLog(const std::vector<std::string> &parts, std::chrono::milliseconds timeout)
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    do {
        if (countLinesWith(logLines(), parts) > 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < until);
    return false;
}

std::vector<std::string> AsteriskPbx::callLines() const
{
    // From "built by" (a start, or the start after `core restart`) to "Asterisk
    // Ready." the PBX talks about itself; from "cleanly ending" on it is going
    // away. In between, everything it says is about the calls, apart from
    // the CLI's own connections.
    std::vector<std::string> found;
    // Starts false, so lines ahead of the first "Asterisk Ready." are dropped. With the lines
    // "built by", A, "Ready", B, "cleanly ending", C, only B is returned.
    bool up = false;
    for (const auto &line : logLines()) {
        if (line.find(" built by ") != std::string::npos || line.find("Asterisk cleanly ending") != std::string::npos)
            up = false;
        else if (line.find("asterisk.c: Asterisk Ready.") != std::string::npos)
            up = true;
        else if (up && line.find("Remote UNIX connection") == std::string::npos)
            found.push_back(line);
    }
    return found;
}

std::vector<std::string> AsteriskPbx::warnings() const
{
    auto lines = callLines();
    std::erase_if(lines, [](const std::string &line) { return !isLogWarning(line); });
    return lines;
}

} // namespace vesk::testing
