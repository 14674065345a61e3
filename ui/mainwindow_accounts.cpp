// Several accounts on one handset: the chooser of the account calls go out
// from (on the status caption's line), the numbers dialled lately, and the
// account of the call or register entry on the display.
#include "mainwindow.h"

#include "account.h"
#include "iaxwrapper.h"
#include "prefs.h"
#include "recentnumbers.h"
#include "settingsdialog.h"

#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>

namespace {

using AccountSignal = void (Account::*)(Account *);
using DisplaySlot = void (MainWindow::*)(Account *);

} // namespace

// Only the current account's registration reaches the display.
void MainWindow::connectAccountEvents(bool on)
{
    const std::pair<AccountSignal, DisplaySlot> events[] = {
        {&Account::signalRegistrationInactive, &MainWindow::handleIaxWrapperEventRegistrationInactive},
        {&Account::signalRegistrationConnecting, &MainWindow::handleIaxWrapperEventRegistrationConnecting},
        {&Account::signalRegistrationAccepted, &MainWindow::handleIaxWrapperEventRegistrationAccepted},
        {&Account::signalRegistrationRejected, &MainWindow::handleIaxWrapperEventRegistrationRejected},
        {&Account::signalRegistrationTimeout, &MainWindow::handleIaxWrapperEventRegistrationTimeout},
    };
    for (const auto &[signal, slot] : events) {
        if (on)
            connect(currentAccount, signal, this, slot);
        else
            disconnect(currentAccount, signal, this, slot);
    }
}

void MainWindow::createAccountControls()
{
    QWidget *display = label_StatusCaption->parentWidget();
    comboBox_Account = new QComboBox(display);
    comboBox_Account->setObjectName(QStringLiteral("comboBox_Account"));
    comboBox_Account->setGeometry(70, 129, 120, 18);
    comboBox_Account->setFont(label_StatusCaption->font());
    // A plain list drops down, drawn by the style sheet below rather than as a menu of the window's style.
    comboBox_Account->setView(new QListView(comboBox_Account));
    // Printed on the display like the caption it replaces, in a faint outline that says it opens.
    comboBox_Account->setStyleSheet(QStringLiteral(
        "QComboBox { background: transparent; border: 1px solid rgba(0, 0, 0, 70); border-radius: 3px;"
        " padding-left: 8px; }"
        // The keyboard's focus in the handset's amber, as on the other controls.
        "QComboBox:focus { border: 2px solid rgb(227, 177, 0); }"
        "QComboBox::drop-down { border: none; width: 16px; }"
        "QComboBox::down-arrow { image: url(:/application/dropDown.png); }"
        "QComboBox QAbstractItemView { background: white; color: black; selection-background-color: #4a6d8c;"
        " selection-color: white; }"));
    comboBox_Account->setToolTip(tr("The account calls go out from"));
    comboBox_Account->hide();
    connect(comboBox_Account, &QComboBox::activated, this, &MainWindow::chooseAccount);

    pushButton_RecentNumbers = addFlatButton(display, "pushButton_RecentNumbers", QRect(115, 183, 30, 15),
                                             QStringLiteral(":/application/recentNumbers.png"), QSize(30, 15));
    pushButton_RecentNumbers->setFlat(false); // a key like its neighbours on the row
    pushButton_RecentNumbers->setToolTip(tr("Numbers dialled lately"));
    pushButton_RecentNumbers->hide();
    connect(pushButton_RecentNumbers, &QPushButton::clicked, this, &MainWindow::offerRecentNumbers);

    label_CallAccount = new QLabel(display);
    label_CallAccount->setObjectName(QStringLiteral("label_CallAccount"));
    label_CallAccount->setGeometry(60, 66, 140, 14);
    label_CallAccount->setAlignment(Qt::AlignCenter);
    label_CallAccount->hide();
}

bool MainWindow::severalAccounts() const
{
    return prefs && prefs->accounts().size() > 1;
}

// Fills the chooser and shows both controls as "showAccountNumberCombos"
// and the number of accounts ask.
void MainWindow::showAccountControls()
{
    if (!prefs || !currentAccount)
        return;
    const bool combos = prefs->showAccountNumberCombos();
    comboBox_Account->clear();
    for (const Account *account : prefs->accounts())
        comboBox_Account->addItem(prefs->accountLabel(*account), account->id());
    comboBox_Account->setCurrentIndex(comboBox_Account->findData(currentAccount->id()));
    accountChooserWanted = combos && severalAccounts();
    pushButton_RecentNumbers->setVisible(combos);
    showStatusCaption();
}

// The chooser takes the caption's place: the status under it is the chosen
// account's. A second call's line takes both places.
void MainWindow::showStatusCaption()
{
    const bool secondLine = label_SecondCall->isVisible();
    comboBox_Account->setVisible(accountChooserWanted && !secondLine);
    label_StatusCaption->setVisible(!comboBox_Account->isVisible() && !secondLine);
    const bool idle = !callInProgress();
    comboBox_Account->setEnabled(idle);
    pushButton_RecentNumbers->setEnabled(idle && !recentNumbers(prefs ? prefs->callRecords() : QList<CallRecord>()).isEmpty());
    refreshAccountActions();
}

void MainWindow::chooseAccount(int index)
{
    Account *chosen = prefs ? prefs->findAccount(comboBox_Account->itemData(index).toString()) : nullptr;
    if (chosen && chosen != currentAccount && !callInProgress())
        switchToAccount(chosen);
}

void MainWindow::switchToAccount(Account *chosen)
{
    connectAccountEvents(false);
    currentAccount = chosen;
    connectAccountEvents(true);
    prefs->setDefaultAccountId(chosen->id());
    prefs->saveDefaultAccountId();
    // The settings dialog edits the current account; it is filled afresh for the chosen one.
    delete settingsDialog;
    settingsDialog = nullptr;
    showMailbox();
    showCurrentRegistration();
}

// What the chosen account's registration last did, as its own event showed it.
void MainWindow::showCurrentRegistration()
{
    switch (currentAccount->registrationState()) {
    case 1: handleIaxWrapperEventRegistrationConnecting(currentAccount); return;
    case 2: handleIaxWrapperEventRegistrationAccepted(currentAccount); return;
    case 3: handleIaxWrapperEventRegistrationRejected(currentAccount); return;
    case 4: handleIaxWrapperEventRegistrationTimeout(currentAccount); return;
    default: break;
    }
    if (!engine || !engine->isRegistered())
        handleIaxWrapperEventUnregistered();
    else if (currentAccount->registrationId() >= 0)
        handleIaxWrapperEventRegistrationRequested(currentAccount);
    else
        handleIaxWrapperEventRegistrationInactive(currentAccount);
}

// A number picked is put in the entry, ready for the green key.
void MainWindow::offerRecentNumbers()
{
    if (!prefs || callInProgress())
        return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("menu_RecentNumbers"));
    for (const QString &number : recentNumbers(prefs->callRecords())) {
        const QString name = prefs->nameMatchingNumber(number);
        QAction *action = menu.addAction(name.isEmpty() ? number : name + QLatin1Char(' ') + number);
        action->setData(number);
    }
    if (menu.isEmpty())
        return;
    connect(&menu, &QMenu::triggered, this, [this](QAction *picked) { pickNumber(picked->data().toString()); });
    menu.exec(pushButton_RecentNumbers->mapToGlobal(QPoint(0, pushButton_RecentNumbers->height())));
}

void MainWindow::pickNumber(const QString &number)
{
    if (callInProgress())
        return;
    lineEdit_TelNumber->setText(number);
    startNewNumber = false;
}

// The account a call or a register entry belongs to, worth a line only when
// there is more than one.
void MainWindow::showCallAccount(const CallRecord *record)
{
    const Account *account = record && severalAccounts() ? prefs->findAccount(record->accountId()) : nullptr;
    label_CallAccount->setText(account ? prefs->accountLabel(*account) : QString());
    label_CallAccount->setVisible(account != nullptr);
}
