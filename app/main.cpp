#include "calllauncher.h"
#include "commandline.h"
#include "mainwindow.h"
#include "phoneassembly.h"
#include "phoneinstance.h"
#include "styleveskcall.h"
#include "uilanguage.h"
#include "windowsnapshot.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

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

// What a second start tells its caller, by exit status (also in the manual page).
enum HandOverExit { HandedOver = 0, BadArguments = 1, Refused = 2, NoAnswer = 3, Queued = 4 };

// Says what the running phone did with this start's link or number.
int reportHandOver(const QString &callText, const std::optional<HandOverReply> &reply)
{
    const QByteArray what = callText.isEmpty() ? QByteArray() : callText.toUtf8();
    if (!reply) {
        std::fputs("veskphone: another phone runs in this session but does not answer\n", stderr);
        return NoAnswer;
    }
    switch (reply->outcome) {
    case HandOverReply::Outcome::Taken:
        if (what.isEmpty())
            std::puts("veskphone: the running phone came to the front");
        else
            std::printf("veskphone: the running phone dials %s\n", what.constData());
        return HandedOver;
    case HandOverReply::Outcome::Queued:
        std::printf("veskphone: the running phone dials %s once its settings dialog is closed\n", what.constData());
        return Queued;
    case HandOverReply::Outcome::Refused:
        break;
    }
    std::fprintf(stderr, "veskphone: the running phone refused %s: %s\n", what.constData(),
                 qPrintable(reply->reason));
    return Refused;
}

// Runs before the window's application object exists, since none of it
// needs a display: answers --help and --version, refuses bad arguments, and
// hands a link or number to the phone already running in this session. An
// exit code, or none when this process is to be the phone.
std::optional<int> answerBeforeWindow(int argc, char *argv[], CommandLine &commandLine, PhoneInstance &instance)
{
    const QCoreApplication probe(argc, argv);
    commandLine = parseCommandLine(QCoreApplication::arguments());
    switch (commandLine.action) {
    case CommandLine::Action::PrintAndExit:
        std::fputs(qPrintable(commandLine.text), stdout);
        return 0;
    case CommandLine::Action::Fail:
        std::fputs(qPrintable(commandLine.text), stderr);
        return BadArguments;
    case CommandLine::Action::Run:
        break;
    }
    if (!commandLine.screenshotFile.isEmpty() || instance.claim())
        return std::nullopt;
    return reportHandOver(commandLine.callText, instance.handOver(commandLine.callText, 10000));
}

}  // namespace

int main(int argc, char *argv[])
{
    CommandLine commandLine;
    PhoneInstance instance(PhoneInstance::defaultRuntimeDir());  // held until the process ends
    if (const std::optional<int> exitCode = answerBeforeWindow(argc, argv, commandLine, instance))
        return *exitCode;
    preferOffscreenForScreenshots(argc, argv);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Vesk Software"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("vesk-software.com"));
    QCoreApplication::setApplicationName(QStringLiteral("VeskPhone"));
    // Lets the desktop match the window to the installed menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.vesk_software.VeskPhone"));
    // Before the first window: the forms translate their texts as they are built.
    installTranslations(app);
    const QString shotFile = commandLine.screenshotFile;
    QApplication::setStyle(new StyleVeskCall);

    if (!shotFile.isEmpty()) {
        // The face only: no engine, no registration, no dialog.
        MainWindow window;
        window.setVisible(true);
        const bool saved = windowSnapshot(&window).save(shotFile, "PNG");
        if (!saved)
            qCritical("cannot write %s", qPrintable(shotFile));
        return saved ? 0 : 1;
    }

    PhoneAssembly phone;
    phone.build();
    // Later starts in this session hand their links and numbers to this
    // phone. The socket listens before start-up can wait for the user in the
    // first-start settings dialog: a hand-over then is answered at once and
    // dialled when start-up is over.
    HandOverServer handOvers(instance.socketPath(), [&phone](const QString &callText) {
        return phone.launcher->take(callText);
    });
    if (!handOvers.listen())
        qWarning("veskphone: a second start cannot reach this phone: %s", qPrintable(handOvers.errorString()));
    if (commandLine.call)
        phone.launcher->dial(*commandLine.call);

    switch (phone.start()) {
    case PhoneAssembly::Start::FatalError:
        return EXIT_FAILURE;
    case PhoneAssembly::Start::EndedWhileStarting:
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
        break;
    case PhoneAssembly::Start::Running:
        break;
    }
    return app.exec();
}
