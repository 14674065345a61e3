#pragma once

#include <QString>
#include <QStringList>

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
};

// `arguments` as QCoreApplication::arguments() gives them (program first).
CommandLine parseCommandLine(const QStringList &arguments);
