// A private Asterisk for one test: its own folder, configuration and UDP port,
// started by the `pbx` script beside the shared PBX bundle and stopped again
// when the object goes. Where the bundle is missing (a clone without
// ../shared) available() says so and the test skips itself.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace vesk::testing {

class AsteriskPbx {
public:
    // Copies the sample configuration into a fresh folder and picks a free
    // port; nothing runs until start().
    AsteriskPbx();
    ~AsteriskPbx();
    AsteriskPbx(const AsteriskPbx &) = delete;
    AsteriskPbx &operator=(const AsteriskPbx &) = delete;

    // Whether the pbx script is there to run: $VESK_ASTERISK_PBX, else the
    // path found next to the source tree at configure time.
    [[nodiscard]] static bool available();
    [[nodiscard]] static std::string script();

    // Configuration, before start() (or followed by a reload through cli()).
    void append(const std::string &file, const std::string &text);
    // Replaces the first line that is exactly `line`; false when there is none.
    bool replaceLine(const std::string &file, const std::string &line, const std::string &replacement);
    [[nodiscard]] std::string configPath(const std::string &file) const;

    bool start();
    void stop();
    [[nodiscard]] bool running() const { return running_; }
    // What the CLI printed (standard output and error together).
    std::string cli(const std::string &command);
    // Polls a CLI command until its output contains every one of `parts`.
    bool waitForCli(const std::string &command, const std::vector<std::string> &parts,
                    std::chrono::milliseconds timeout = std::chrono::seconds(10));

    [[nodiscard]] int port() const { return port_; }
    // "127.0.0.1:PORT", as a phone names the server.
    [[nodiscard]] std::string address() const;
    [[nodiscard]] std::string logPath() const;
    [[nodiscard]] std::vector<std::string> logLines() const;
    bool waitForLog(const std::vector<std::string> &parts, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // What the log says while the PBX is up: about the calls, not about the
    // modules and files of this bundle that every start reports.
    [[nodiscard]] std::vector<std::string> callLines() const;
    // The WARNING and ERROR lines among them: with a clean run of ours there are none.
    [[nodiscard]] std::vector<std::string> warnings() const;

    [[nodiscard]] const std::string &folder() const { return folder_; }

private:
    std::string run(const std::vector<std::string> &arguments, int *exitCode = nullptr) const;

    std::string folder_;
    int port_ = 0;
    bool running_ = false;
};

} // namespace vesk::testing
