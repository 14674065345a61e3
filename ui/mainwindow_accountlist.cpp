// Adding, naming and removing accounts, from the phone's menu: the settings
// dialog edits the chosen account, so a new one is chosen and then edited.
#include "mainwindow.h"

#include "account.h"
#include "iaxwrapper.h"
#include "prefs.h"

#include <QAction>
#include <QInputDialog>
#include <QMessageBox>
#include <QSignalBlocker>

namespace {

// Empty when the user cancels or leaves no name.
QString askAccountName(QWidget *parent, const QString &title, const QString &current)
{
    // ok tells OK from Cancel; trimmed() turns a name of blanks only into an empty one, so callers
    // test isEmpty() alone.
    bool ok = false;
    const QString name = QInputDialog::getText(parent, title, MainWindow::tr("Name of the account:"),
                                               QLineEdit::Normal, current, &ok);
    return ok ? name.trimmed() : QString();
}

} // namespace

void MainWindow::createAccountActions()
{
    // QT_TR_NOOP only marks each text for the translation tools; the tr(text) in here looks it up
    // at run time. The actions are children of the window, which deletes them.
    const auto add = [this](const char *name, const char *text, void (MainWindow::*slot)()) {
        auto *action = new QAction(tr(text), this);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    action_NewAccount = add("action_NewAccount", QT_TR_NOOP("New account..."), &MainWindow::newAccount);
    action_RenameAccount = add("action_RenameAccount", QT_TR_NOOP("Rename account..."), &MainWindow::renameAccount);
    action_RemoveAccount = add("action_RemoveAccount", QT_TR_NOOP("Remove account..."), &MainWindow::removeAccount);
    action_ShowAccountNumberCombos = new QAction(tr("Account chooser and recent numbers"), this);
    action_ShowAccountNumberCombos->setObjectName(QStringLiteral("action_ShowAccountNumberCombos"));
    action_ShowAccountNumberCombos->setCheckable(true);
    connect(action_ShowAccountNumberCombos, &QAction::toggled, this, &MainWindow::toggleAccountNumberCombos);
    refreshAccountActions();
}

// A call keeps the account it runs on; the last account stays.
void MainWindow::refreshAccountActions()
{
    // With one account and no call, New and Rename are enabled and Remove is not; during a call
    // all three are off.
    const bool idle = prefs && currentAccount && !callInProgress();
    action_NewAccount->setEnabled(idle);
    action_RenameAccount->setEnabled(idle);
    action_RemoveAccount->setEnabled(idle && severalAccounts());
    action_ShowAccountNumberCombos->setEnabled(prefs != nullptr);
    // Without the blocker a changed tick would run toggleAccountNumberCombos(), which saves the
    // setting and comes back here through showAccountControls() and showStatusCaption().
    const QSignalBlocker quiet(action_ShowAccountNumberCombos);
    action_ShowAccountNumberCombos->setChecked(prefs && prefs->showAccountNumberCombos());
}

void MainWindow::toggleAccountNumberCombos(bool on)
{
    if (!prefs)
        return;
    prefs->setShowAccountNumberCombos(on);
    prefs->saveShowAccountNumberCombos();
    showAccountControls();
}

// The new account is kept only when its settings are accepted.
void MainWindow::newAccount()
{
    // The actions are brought up to date first, so the enabled state tested next reflects the
    // calls and accounts of this moment, not of the last refresh.
    refreshAccountActions();
    if (!action_NewAccount->isEnabled())
        return;
    const QString name = askAccountName(this, tr("New account"), QString());
    if (name.isEmpty())
        return;
    // Kept for the way back: switchToAccount() overwrites currentAccount and saves the new one as
    // the default.
    Account *previous = currentAccount;
    Account *added = prefs->account(prefs->addAccount(QString()));
    added->setAlias(name);
    switchToAccount(added);
    connectMailboxes();
    showAccountControls();
    if (editSettings())
        return;
    // Back to the old account before the new one is removed, because switchToAccount() still
    // disconnects the signals of the account it leaves. It also saves the old account as the
    // default again.
    switchToAccount(previous);
    prefs->removeAccount(added->id());
    showAccountControls();
}

void MainWindow::renameAccount()
{
    refreshAccountActions();
    if (!action_RenameAccount->isEnabled())
        return;
    const QString name = askAccountName(this, tr("Rename account"), currentAccount->alias());
    if (name.isEmpty())
        return;
    currentAccount->setAlias(name);
    currentAccount->save();
    showAccountControls();
}

// Its registration is released first, so its server stops ringing the phone for it.
void MainWindow::removeAccount()
{
    refreshAccountActions();
    if (!action_RemoveAccount->isEnabled())
        return;
    Account *doomed = currentAccount;
    const auto answer = QMessageBox::question(
        this, tr("Remove account"),
        tr("Remove the account %1? Its settings and password are deleted.").arg(prefs->accountLabel(*doomed)));
    if (answer != QMessageBox::Yes)
        return;
    const QList<Account *> accounts = prefs->accounts();
    // The first account takes over, or the second when the first is the one going: from A, B, C,
    // removing A picks B and removing C picks A. at(1) relies on severalAccounts(), checked
    // through the action above.
    switchToAccount(accounts.first() != doomed ? accounts.first() : accounts.at(1));
    if (engine)
        engine->unregisterAccount(doomed);
    // Comes last, as the switch and the unregistering both still use doomed.
    prefs->removeAccount(doomed->id());
    showAccountControls();
}
