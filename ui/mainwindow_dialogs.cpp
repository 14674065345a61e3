// The round trips to the settings dialog and the phone book.
#include "mainwindow.h"

#include "account.h"
#include "contactsdialog.h"
#include "prefs.h"
#include "settingsdialog.h"
#include "settingsroundtrip.h"

// The dialog is filled once, when it is made; later openings show what the
// user left in it, edits before a Cancel included.
//
// The acceptance runs once the dialog's modal loop has returned rather than
// from inside accepted(): an acceptance with the user name still empty opens
// the same dialog again, and a dialog cannot run a second modal loop while
// its first one is still unwinding.
void MainWindow::settings()
{
    editSettings();
}

bool MainWindow::editSettings()
{
    if (!currentAccount)
        return false;
    if (!settingsDialog) {
        settingsDialog = new SettingsDialog(this);
        settingsDialog->setModal(true);
        fillSettingsDialog(*settingsDialog, *currentAccount, *prefs);
    }
    const bool accepted = settingsDialog->exec() == QDialog::Accepted;
    if (accepted)
        settingsAccepted();
    else
        settingsRejected();
    return accepted;
}

void MainWindow::settingsAccepted()
{
    takeSettingsFromDialog(*settingsDialog, *currentAccount, *prefs);
    currentAccount->save();
    prefs->saveAll();
    prefs->applyAudioDevices();
    showMailbox();
    showAccountControls();
    startTheMusic(true, true);
}

void MainWindow::settingsRejected() {}

void MainWindow::phonebook()
{
    if (!contactsDialog) {
        contactsDialog = new ContactsDialog(this);
        contactsDialog->setModal(true);
        connect(contactsDialog, &QDialog::accepted, this, &MainWindow::phoneBookCalled);
    }
    contactsDialog->exec();
}

// The phone book keeps its own copy of the contacts; the window's copy is
// read again so that names show for numbers added or changed there.
void MainWindow::phoneBookCalled()
{
    if (prefs)
        prefs->loadContacts();
    lineEdit_TelNumber->setText(contactsDialog->lineEdit_ContactNumber->text());
    dial_Ans_Drop();
}
