#include "phoneassembly.h"

#include "calllauncher.h"
#include "desktopnotifications.h"
#include "endsignals.h"
#include "iaxwrapper.h"
#include "incomingcallnotifier.h"
#include "mainwindow.h"
#include "phonetray.h"
#include "ringcommand.h"
#include "sleepinhibitor.h"

#include <QSystemTrayIcon>

PhoneAssembly::PhoneAssembly() : trayAvailable(QSystemTrayIcon::isSystemTrayAvailable()) {}

PhoneAssembly::~PhoneAssembly()
{
    end();
}

void PhoneAssembly::end()
{
    sleepInhibitor_.reset();
    ringCommand_.reset();
    incomingCalls_.reset();
    notifications_.reset();
    tray_.reset();
    endSignals_.reset();
    launcher.reset();
    window.reset();
    engine.reset();
}

void PhoneAssembly::build()
{
    window = std::make_unique<MainWindow>();
    engine = std::make_unique<IaxWrapper>();
    launcher = std::make_unique<CallLauncher>(engine.get(), window.get());
}

PhoneAssembly::Start PhoneAssembly::start()
{
    // Log-out, shutdown, Ctrl+C and a closed terminal end the phone as its
    // Close button does: calls hung up, registrations released, the calls in
    // the register, the socket and lock removed.
    endSignals_ = std::make_unique<EndSignals>();
    QObject::connect(endSignals_.get(), &EndSignals::received, window.get(), &MainWindow::endSession);

    window->setVisible(!PhoneTray::startsHidden(*engine->prefs(), trayAvailable));
    window->connectToEngine(engine.get());
    if (window->endedByFatalError())
        return Start::FatalError;
    tray_ = std::make_unique<PhoneTray>(engine.get(), window.get(), trayAvailable);

    // Incoming calls reach a user who is not looking at the handset.
    notifications_ = std::make_unique<DesktopNotifications>();
    incomingCalls_ = std::make_unique<IncomingCallNotifier>(engine.get(), window.get(), notifications_.get());
    ringCommand_ = std::make_unique<RingCommand>(engine.get());
    QObject::connect(ringCommand_.get(), &RingCommand::notStarted, window.get(),
                     &MainWindow::handleIaxWrapperEventStatusText);

    // Before the machine sleeps the calls end and the servers hear the phone
    // leave; after it the phone registers again at once.
    sleepInhibitor_ = std::make_unique<SleepInhibitor>();
    QObject::connect(sleepInhibitor_.get(), &SleepInhibitor::goingToSleep, engine.get(), &IaxWrapper::prepareForSleep);
    QObject::connect(engine.get(), &IaxWrapper::signalReadyToSleep, sleepInhibitor_.get(), &SleepInhibitor::release);
    QObject::connect(sleepInhibitor_.get(), &SleepInhibitor::wokeUp, engine.get(), &IaxWrapper::resumeAfterSleep);
    sleepInhibitor_->start();

    if (window->sessionEnding())
        return Start::EndedWhileStarting;
    launcher->startDialling();
    return Start::Running;
}
