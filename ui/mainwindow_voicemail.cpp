// The mailbox on the display: an envelope with the count of new messages of
// the current account, which calls the account's voicemail when pressed.
#include "mainwindow.h"

#include "account.h"
#include "iaxwrapper.h"
#include "prefs.h"

#include <QPushButton>

void MainWindow::createVoicemailControl()
{
    pushButton_Voicemail = addFlatButton(label_Encrypted->parentWidget(), "pushButton_Voicemail", QRect(18, 66, 40, 14),
                                         QStringLiteral(":/application/voicemail.png"), QSize(14, 12));
    pushButton_Voicemail->hide();
    connect(pushButton_Voicemail, &QPushButton::clicked, this, &MainWindow::callVoicemail);
}

void MainWindow::connectMailboxes()
{
    for (Account *account : prefs->accounts())
        connect(account, &Account::signalMessageCountsChanged, this, &MainWindow::showMailbox, Qt::UniqueConnection);
    showMailbox();
}

// The envelope shows while there are new messages or a number to call them
// at; the count is the new messages only, as on a desk phone's lamp.
void MainWindow::showMailbox()
{
    if (!currentAccount)
        return;
    const int newMessages = currentAccount->newMessages();
    const bool callable = !currentAccount->voicemailNumber().isEmpty();
    pushButton_Voicemail->setText(newMessages > 0 ? QString::number(newMessages) : QString());
    nameVoicemailKey(newMessages);
    pushButton_Voicemail->setToolTip((callable ? tr("%1 new, %2 old messages: press to call your voicemail")
                                               : tr("%1 new, %2 old messages"))
                                         .arg(newMessages)
                                         .arg(currentAccount->oldMessages()));
    pushButton_Voicemail->setEnabled(callable);
    pushButton_Voicemail->setVisible(newMessages > 0 || callable);
}

// A call in progress is never hung up for it.
void MainWindow::callVoicemail()
{
    if (!engine || !currentAccount || callInProgress())
        return;
    const QString number = currentAccount->voicemailNumber();
    if (number.isEmpty())
        return;
    lineEdit_TelNumber->setText(number);
    engine->dial(currentAccount->id(), QStringLiteral("Voicemail"), number);
}
