#include "iaxwrapper.h"
#include "mainwindow.h"
#include "styleveskcall.h"
#include "windowsnapshot.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdlib>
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

// A developer's aid for reviewing the look: `--screenshot FILE` writes the
// shaped window to a PNG and exits.
QString screenshotFile()
{
    QCommandLineParser parser;
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Render the window to FILE (PNG) and exit."),
                                        QStringLiteral("FILE"));
    parser.addOption(screenshot);
    parser.addHelpOption();
    parser.process(QCoreApplication::arguments());
    return parser.value(screenshot);
}

}  // namespace

int main(int argc, char *argv[])
{
    preferOffscreenForScreenshots(argc, argv);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Vesk Software"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("vesk-software.com"));
    QCoreApplication::setApplicationName(QStringLiteral("VeskPhone"));
    const QString shotFile = screenshotFile();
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
        return EXIT_FAILURE;
    return app.exec();
}
