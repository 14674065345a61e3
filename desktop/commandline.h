#pragma once

#include "calllink.h"

#include <QString>
#include <QStringList>

#include <optional>

// What the phone was asked to do on its command line, decided before any
// window or display exists, so `--help` and `--version` work anywhere.
struct CommandLine {
    enum class Action {
        Run,          // start the phone (or hand over to the running one)
        PrintAndExit, // `text` goes to standard output, exit code 0
        Fail,         // `text` goes to standard error, exit code 1
    };
    Action action = Action::Run;
    QString text;
    QString screenshotFile;  // the developer's `--screenshot FILE`
    // The link or number to dial, as given (handed over to a running phone
    // in this form), and what it asks for.
    QString callText;
    std::optional<CallRequest> call;
};

// `arguments` as QCoreApplication::arguments() gives them (program first).
CommandLine parseCommandLine(const QStringList &arguments);
