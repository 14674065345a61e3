// The phone's menu: what has no key on the handset. It opens on a right
// click on the window, and the tray icon offers the same actions.
#include "mainwindow.h"

#include "iaxwrapper.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>

#include <memory>

void MainWindow::createPhoneActions()
{
    action_Connect = new QAction(tr("Connect"), this);
    action_Connect->setObjectName(QStringLiteral("action_Connect"));
    connect(action_Connect, &QAction::triggered, this, &MainWindow::connectByHand);
    action_Disconnect = new QAction(tr("Disconnect"), this);
    action_Disconnect->setObjectName(QStringLiteral("action_Disconnect"));
    connect(action_Disconnect, &QAction::triggered, this, &MainWindow::disconnectByHand);
    refreshPhoneActions();
}

QList<QAction *> MainWindow::phoneActions() const
{
    return {action_Connect, action_Disconnect};
}

// Ending the registration would leave a call without its server's
// digits and transfers, so the phone stays connected while one is up.
void MainWindow::refreshPhoneActions()
{
    const bool registered = engine && engine->isRegistered();
    action_Connect->setVisible(!registered);
    action_Connect->setEnabled(engine != nullptr);
    action_Disconnect->setVisible(registered);
    action_Disconnect->setEnabled(registered && !callInProgress());
}

void MainWindow::contextMenuEvent(QContextMenuEvent *event)
{
    refreshPhoneActions();
    QMenu menu(this);
    // On the display (above the dial pad's panel) the call controls come first.
    constexpr int displayBottom = 205;
    std::unique_ptr<QMenu> calls;
    if (event->pos().y() < displayBottom) {
        calls.reset(displayMenu());
        menu.addActions(calls->actions());
        menu.addSeparator();
    }
    menu.addActions(phoneActions());
    menu.addSeparator();
    refreshAccountActions();
    menu.addActions({action_NewAccount, action_RenameAccount, action_RemoveAccount, action_ShowAccountNumberCombos});
    menu.exec(event->globalPos());
}

void MainWindow::connectByHand()
{
    wantConnected = true;
    startTheMusic(engine != nullptr, true);
    refreshPhoneActions();
}

void MainWindow::disconnectByHand()
{
    if (!engine || callInProgress())
        return;
    wantConnected = false;
    engine->disconnectFromServer();
    refreshPhoneActions();
}
