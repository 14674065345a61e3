#include "commandline.h"
#include "iaxwrapper.h"
#include "mainwindow.h"
#include "styleveskcall.h"
#include "windowsnapshot.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

namespace {

// Rendering the window to a file needs no display, so the off-screen
// platform is chosen before the application object picks one.
void preferOffscreenForScreenshots(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--screenshot", 12) == 0) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            return;
        }
    }
}

// Read before the window's application object exists: answering `--help`
// or `--version`, or refusing bad arguments, needs no display.
CommandLine readCommandLine(int argc, char *argv[])
{
    const QCoreApplication probe(argc, argv);
    return parseCommandLine(QCoreApplication::arguments());
}

}  // namespace

int main(int argc, char *argv[])
{
    const CommandLine commandLine = readCommandLine(argc, argv);
    if (commandLine.action == CommandLine::Action::PrintAndExit) {
        std::fputs(qPrintable(commandLine.text), stdout);
        return 0;
    }
    if (commandLine.action == CommandLine::Action::Fail) {
        std::fputs(qPrintable(commandLine.text), stderr);
        return 1;
    }
    preferOffscreenForScreenshots(argc, argv);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Vesk Software"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("vesk-software.com"));
    QCoreApplication::setApplicationName(QStringLiteral("VeskPhone"));
    // Lets the desktop match the window to the installed menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.vesk_software.VeskPhone"));
    const QString shotFile = commandLine.screenshotFile;
    QApplication::setStyle(new StyleVeskCall);

    auto *window = new MainWindow;  // lives as long as the process

    if (!shotFile.isEmpty()) {
        // The face only: no engine, no registration, no dialog.
        window->setVisible(true);
        const bool saved = windowSnapshot(window).save(shotFile, "PNG");
        delete window;
        if (!saved)
            qCritical("cannot write %s", qPrintable(shotFile));
        return saved ? 0 : 1;
    }

    // Like the window, the engine lives as long as the process; the library
    // is stopped on aboutToQuit, not by a destructor.
    auto *engine = new IaxWrapper;
    window->setVisible(true);
    window->connectToEngine(engine);
    if (window->endedByFatalError())
        return 0;
    return app.exec();
}
