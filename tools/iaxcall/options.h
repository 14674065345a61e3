// iaxcall's command line: what it asks for, checked before the library starts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "iaxc.h"

namespace vesk::iaxcall {

struct Options {
    std::string server;
    std::string user;
    std::string password; // read from --password-file
    bool registerFirst = false;
    std::string dial;
    bool answer = false;
    double hangupAfter = -1;
    std::string dtmf;
    std::string transferTo;
    double transferAfter = 0;
    std::optional<double> holdAfter;
    double holdFor = 1;
    std::optional<int> port;
    double timeout = 30;
    bool levels = false;
    std::string play;
    std::string record;
    std::optional<std::vector<iaxc_format>> formats; // --codec, most wanted first
    std::string acceptFrom = "servers";
    std::optional<int> silenceTimeout;
    int statsInterval = 5;
    std::string encryption = "offered";
    std::string audio = "devices";
    bool listDevices = false;
    std::optional<int> input;
    std::optional<int> output;
    std::optional<int> ring;
};

// The options, or the exit code when iaxcall ends here: --help and --version
// have printed, or a problem has been told on standard error.
struct CommandLine {
    Options options;
    std::optional<int> exitNow;
};

[[nodiscard]] CommandLine readCommandLine(int argc, char **argv);

} // namespace vesk::iaxcall
