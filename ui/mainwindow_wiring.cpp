// Start-up, shutdown and the fatal-error path of the handset window.
#include "mainwindow.h"

#include "account.h"
#include "iaxwrapper.h"
#include "prefs.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QThread>

#include <cstdlib>

void MainWindow::connectToEngine(IaxWrapper *iaxWrapper)
{
    engine = iaxWrapper;
    // Connected before the steps below can make the engine report anything: a fatal error during
    // init_iax_client() has to reach fatalError() for the test of fatalErrorReported after it to
    // work.
    connectEngineEvents();
    prefs = engine->prefs();
    prefs->loadAll();
    // Needed before the mailbox and registration steps: showMailbox() shows nothing without an
    // account, and startTheMusic() reads its user name at once.
    currentAccount = prefs->currentAccountOrBuiltIn();
    wantConnected = prefs->connectedOnStartup();
    connectAccountEvents(true);
    connectMailboxes();
    showAccountControls();
    const bool initOK = engine->init_iax_client();
    if (fatalErrorReported)
        return;
    startTheMusic(initOK, false);
    refreshPhoneActions();
}

// Needs engine to be set, and runs once per engine: these are plain connections, so a second run
// would make each event call its handler twice.
void MainWindow::connectEngineEvents()
{
    connect(engine, &IaxWrapper::signalFree, this, &MainWindow::handleIaxWrapperEventFree);
    connect(engine, &IaxWrapper::signalBusy, this, &MainWindow::handleIaxWrapperEventBusy);
    connect(engine, &IaxWrapper::signalTransfer, this, &MainWindow::handleIaxWrapperEventTransfer);
    connect(engine, qOverload<QString>(&IaxWrapper::signalTextMessage), this,
            &MainWindow::handleIaxWrapperEventStatusText);
    connect(engine, &IaxWrapper::signalCalling, this, &MainWindow::handleIaxWrapperEventCalling);
    connect(engine, &IaxWrapper::signalAnsweredCall, this, &MainWindow::handleIaxWrapperEventAnsweredCall);
    connect(engine, &IaxWrapper::signalHoldCall, this, &MainWindow::handleIaxWrapperEventHoldCall);
    connect(engine, &IaxWrapper::signalResumedCall, this, &MainWindow::handleIaxWrapperEventResumedCall);
    connect(engine, &IaxWrapper::signalOutgoingRinging, this, &MainWindow::handleIaxWrapperEventOutgoingRinging);
    connect(engine, &IaxWrapper::signalIncomingRinging, this, &MainWindow::handleIaxWrapperEventIncomingRinging);
    connect(engine, &IaxWrapper::signalComplete, this, &MainWindow::handleIaxWrapperEventComplete);
    connect(engine, &IaxWrapper::signalInactive, this, &MainWindow::handleIaxWrapperEventInactive);
    connect(engine, &IaxWrapper::signalEncrypted, this, &MainWindow::handleIaxWrapperEventEncrypted);
    connect(engine, &IaxWrapper::signalWideband, this, &MainWindow::handleIaxWrapperEventWideband);
    connect(engine, &IaxWrapper::signalQuality, this, &MainWindow::handleIaxWrapperEventQuality);
    connect(engine, &IaxWrapper::signalRegistered, this, &MainWindow::handleIaxWrapperEventRegistered);
    connect(engine, &IaxWrapper::signalUnregistered, this, &MainWindow::handleIaxWrapperEventUnregistered);
    connect(engine, &IaxWrapper::signalLevels, this, &MainWindow::handleIaxWrapperEventLevels);
    connect(engine, &IaxWrapper::signalRegistrationRequested, this,
            &MainWindow::handleIaxWrapperEventRegistrationRequested);
    connect(engine, &IaxWrapper::signalRegistrationNotSent, this,
            &MainWindow::handleIaxWrapperEventRegistrationNotSent);
    connect(engine, &IaxWrapper::signalDialRefused, this, &MainWindow::handleIaxWrapperEventDialRefused);
    connect(engine, &IaxWrapper::signalCallerNamed, this, &MainWindow::handleIaxWrapperEventCallerNamed);
    connect(engine, &IaxWrapper::fatalError, this, &MainWindow::fatalError);
    connect(engine, &IaxWrapper::callTime, this, &MainWindow::updateCallDuration);
    connectCallControls();
}

// Registers the phone at start-up, after accepted settings and on Connect. An empty user name
// opens the settings first; accepting them comes back here through settingsAccepted(), so the
// dialog returns until a name is given or it is cancelled.
void MainWindow::startTheMusic(bool initOK, bool changedSettings)
{
    if (currentAccount->username().isEmpty())
        settings();
    // Tested after the settings dialog, not before: its modal loop can run endSession() or
    // fatalError(), and no registration may follow either.
    if (!initOK || fatalErrorReported || sessionEnds)
        return;
    // When the phone is to stay disconnected, start-up shows Unregistered, while changed settings
    // leave the display as it is.
    if (wantConnected)
        engine->registerWithServer();
    else if (!changedSettings)
        handleIaxWrapperEventUnregistered();
}

void MainWindow::endSession()
{
    // Set before the loops end, since startTheMusic() may be waiting in the settings dialog and
    // goes on as soon as that returns.
    sessionEnds = true;
    // Ends every running event loop, a dialog's and the application's; the
    // application's ending stops the music (aboutToQuit).
    QCoreApplication::exit(0);
}

void MainWindow::stopTheMusic()
{
    if (engine)
        engine->unregisterFromServer();
}

void MainWindow::fatalError(QString errorMsg)
{
    const QString text = tr("Error message:%1\nApplication will exit!\n").arg(errorMsg);
    // Blocks in an event loop of its own until dismissed; that loop has ended when loopLevel() is
    // read below, so it is not counted there.
    QMessageBox::information(this, tr("Veskphone"), text);
    qCritical("%s", qPrintable(text));
    // Makes connectToEngine() and startTheMusic() stop short of registering.
    fatalErrorReported = true;
    close();
    // Ends the running event loops, the application's and any dialog's above
    // it, with a failure for whoever started the program. Before the
    // application's loop runs there is none to end: start-up reads
    // endedByFatalError() and stops.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(EXIT_FAILURE);
}
