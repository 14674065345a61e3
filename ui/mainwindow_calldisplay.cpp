// The call display: what the engine's and the account's events show, and the
// call buttons that drive the engine.
#include "mainwindow.h"

#include "account.h"
#include "callbuttons.h"
#include "iaxc.h"
#include "iaxwrapper.h"
#include "prefs.h"

using namespace CallButtonPattern;
using namespace CallButtonIcon;

void MainWindow::setCallButtonsEnabled(const CallButtons &buttons)
{
    pushButton_Dial->setEnabled(buttons.dial);
    pushButton_Drop->setEnabled(buttons.drop);
    pushButton_DialAnsDrop->setEnabled(buttons.dialAnsDrop);
    pushButton_HoldResume->setEnabled(buttons.holdResume);
    pushButton_Credit->setEnabled(buttons.credit);
    pushButton_Settings->setEnabled(buttons.settings);
    pushButton_Phonebook->setEnabled(buttons.phonebook);
}

void MainWindow::setCallButtonIcons(const char *dialAnsDropIcon, const char *holdResumeIcon)
{
    pushButton_DialAnsDrop->setIcon(QIcon(QLatin1String(dialAnsDropIcon)));
    pushButton_HoldResume->setIcon(QIcon(QLatin1String(holdResumeIcon)));
    nameHoldKey(QLatin1String(holdResumeIcon) == QLatin1String(Resume));
    describeCallKeys();
}

void MainWindow::showCallState(const QString &status, const CallButtons &buttons, const char *dialAnsDropIcon,
                               const char *holdResumeIcon)
{
    label_StatusText->setText(status);
    setCallButtonsEnabled(buttons);
    setCallButtonIcons(dialAnsDropIcon, holdResumeIcon);
}

int MainWindow::selectedCallNumber() const
{
    return iaxc_selected_call();
}

// The engine's record of the selected call; a call number without one gets a
// default (outgoing, inactive) record, as every lookup in the table does.
CallRecord &MainWindow::selectedRecord()
{
    return engine->calls()[selectedCallNumber()];
}

bool MainWindow::selectedCallActive() const
{
    return engine && engine->selectedCallActive();
}

bool MainWindow::selectedCallOnHold()
{
    return selectedRecord().property(QStringLiteral("isHold")) == QLatin1String("true");
}

void MainWindow::showCallParty(const CallRecord &record)
{
    lineEdit_TelNumber->setText(record.callerIdNumber());
    if (label_ContactName->text().isEmpty())
        label_ContactName->setText(record.callerIdName());
}

void MainWindow::handleIaxWrapperEventRegistered()
{
    showCallState(tr("Registered"), Ready, Dial, Hold);
}

void MainWindow::handleIaxWrapperEventUnregistered()
{
    showCallState(tr("Unregistered"), Idle, Dial, Hold);
}

// The directory answered after the display showed the call: the name joins
// the number, unless another call is shown or the phone book named it.
void MainWindow::handleIaxWrapperEventCallerNamed(int callNo)
{
    if (callNo == selectedCallNumber() && label_ContactName->text().isEmpty())
        label_ContactName->setText(engine->calls().value(callNo).callerIdName());
}

// However the call was placed (dial pad, phone book, register, a link, the
// command line), the display shows whom it calls.
void MainWindow::handleIaxWrapperEventCalling(int callNumber, QString /*status*/)
{
    showCallParty(engine->calls().value(callNumber));
    showCallState(tr("Calling [%1]...").arg(callNumber), Placing, HangUp, Hold);
}

void MainWindow::handleIaxWrapperEventAnsweredCall(int callNo)
{
    engine->stopRing();
    showCallState(tr("AnsweredCall [%1]").arg(callNo), Talking, Drop, Hold);
}

void MainWindow::handleIaxWrapperEventHoldCall(int callNo)
{
    showCallState(tr("HoldCall [%1]").arg(callNo), Talking, HangUp, Resume);
}

void MainWindow::handleIaxWrapperEventResumedCall(int callNo)
{
    showCallState(tr("ResumedCall [%1]").arg(callNo), Talking, HangUp, Hold);
}

void MainWindow::handleIaxWrapperEventFree()
{
    showCallState(tr("Free"), Free, HangUp, Hold);
}

void MainWindow::handleIaxWrapperEventBusy(int /*callNo*/)
{
    showCallState(tr("Busy..."), Placing, HangUp, Hold);
}

// The buttons stay as the previous event left them.
void MainWindow::handleIaxWrapperEventTransfer(int /*callNo*/)
{
    label_StatusText->setText(tr("Transfer"));
}

// No call was placed, so the buttons stay as they were: for the call still
// in progress, or ready to try again.
void MainWindow::handleIaxWrapperEventDialRefused(QString contactNumber)
{
    label_StatusText->setText(tr("Call Failed [%1]").arg(contactNumber));
}

// Comes after the state event that ended the call, so it stays on show.
void MainWindow::handleIaxWrapperEventStatusText(QString text)
{
    label_StatusText->setText(text);
}

// A muted ring or ring-back only silences the sound; the display tells all.
void MainWindow::handleIaxWrapperEventOutgoingRinging(int /*callNo*/)
{
    if (!prefs->muteOutgoingRing())
        engine->startRing();
    showCallState(tr("Ringing [OUT]"), Placing, HangUp, Hold);
}

void MainWindow::handleIaxWrapperEventIncomingRinging(int /*callNo*/)
{
    if (!prefs->muteIncomingRing())
        engine->startRing();
    const CallRecord caller = selectedRecord();
    label_StatusText->setText(tr("Ringing [IN - %1]").arg(caller.callerIdNumber()));
    showCallParty(caller);
    setCallButtonsEnabled(Offered);
    setCallButtonIcons(Answer, Hold);
}

void MainWindow::handleIaxWrapperEventComplete(int /*callNo*/)
{
    engine->stopRing();
    showCallState(tr("Connected..."), Talking, HangUp, Hold);
}

// The finished call is already in the call register; the display goes back
// to the newest entry's side of the register and a new number. Only the call
// that ended leaves the table: with several calls, another may still be up,
// and then its buttons stay usable.
void MainWindow::handleIaxWrapperEventInactive(int callNo)
{
    engine->stopRing();
    CallRecord ended = engine->calls().take(callNo);
    forgetQuality(callNo);
    callRecordIndex = -1;
    startNewNumber = true;
    prefs->loadCallRegister();
    pushButton_CallRecord_Backward->setEnabled(true);
    pushButton_CallRecord_Forward->setEnabled(true);
    if (selectedCallActive()) {
        // The call left over is shown, and on hold it is one press from talking again.
        transferEntry = false;
        if (selectedCallOnHold())
            showCallState(tr("On Hold [%1]").arg(selectedRecord().callerIdNumber()), Talking, HangUp, Resume);
        else
            showCallState(tr("Dropped [%1]").arg(callNo), Talking, HangUp, Hold);
        return;
    }
    transferEntry = false;
    label_Encrypted->hide();
    label_Wideband->hide();
    // A call do not disturb refused was never shown: the display says so instead of "Dropped".
    const bool refused = ended.property(QStringLiteral("refusedBusy")) == QLatin1String("true");
    // A call the phone ended itself says why instead of its number.
    const QString reason = ended.endReason();
    showCallState(refused              ? tr("Do Not Disturb [%1]").arg(ended.callerIdNumber())
                  : reason.isEmpty() ? tr("Dropped [%1]").arg(callNo)
                                     : tr("Dropped [%1]").arg(reason),
                  Ready, Dial, Hold);
}

// The lock on the display stays while the call lasts.
void MainWindow::handleIaxWrapperEventEncrypted(int /*callNo*/)
{
    label_Encrypted->show();
}

// So does the HD mark of a wideband call.
void MainWindow::handleIaxWrapperEventWideband(int /*callNo*/)
{
    label_Wideband->show();
}

void MainWindow::handleIaxWrapperEventRegistrationInactive(Account *account)
{
    showRegistrationState(tr("Reg. Inactive [%1]").arg(account->username()), RegInactive);
}

void MainWindow::handleIaxWrapperEventRegistrationConnecting(Account * /*account*/)
{
    showRegistrationState(tr("Connecting..."), Connecting);
}

void MainWindow::handleIaxWrapperEventRegistrationRequested(Account * /*account*/)
{
    showRegistrationState(tr("Logging in..."), LoggingIn);
}

// Nothing was sent, so no answer will come: the way to the settings, where
// the server can be put right, stays open.
void MainWindow::handleIaxWrapperEventRegistrationNotSent(Account *account)
{
    showRegistrationState(tr("Bad Server [%1]").arg(account->server()), Idle);
    if (!callInProgress())
        setCallButtonIcons(Dial, Hold);
}

// A renewed registration during a call leaves the call's display alone.
void MainWindow::handleIaxWrapperEventRegistrationAccepted(Account *account)
{
    if (selectedCallActive() || callInProgress())
        return;
    showCallState(tr("Logged In [ %1 ]").arg(account->username()), Ready, Dial, Hold);
}

void MainWindow::handleIaxWrapperEventRegistrationRejected(Account *account)
{
    showRegistrationState(tr("Reg. Rejected [%1]").arg(account->username()), Idle);
    if (!callInProgress())
        setCallButtonIcons(Dial, Hold);
}

void MainWindow::handleIaxWrapperEventRegistrationTimeout(Account *account)
{
    if (selectedCallActive() || callInProgress())
        return;
    showCallState(tr("Reg. Timeout [%1]").arg(account->username()), Idle, Dial, Hold);
}

// Whatever the registration does, a call in progress keeps the buttons that
// hang it up: the registration's news goes to the status line only.
void MainWindow::showRegistrationState(const QString &status, const CallButtons &buttons)
{
    label_StatusText->setText(status);
    if (!callInProgress())
        setCallButtonsEnabled(buttons);
}

bool MainWindow::callInProgress() const
{
    return engine && engine->callInProgress();
}

void MainWindow::dial()
{
    dial_Ans_Drop();
}

// Hangs up a call in progress, answers a call ringing here, or dials the
// number in the entry.
void MainWindow::dial_Ans_Drop()
{
    if (!engine)
        return;
    switch (callKeyAction()) {
    case CallKeyAction::DialTransferTarget:
        // A consultation: the talking call goes on hold while the target is called.
        transferEntry = false;
        engine->dial(currentAccount->id(), QString(), lineEdit_TelNumber->text());
        return;
    case CallKeyAction::AnswerWaitingCall:
        engine->answer_call(engine->waitingCall());
        return;
    case CallKeyAction::Resume:
        engine->resume_call(selectedCallNumber());
        return;
    case CallKeyAction::HangUp:
        drop();
        return;
    case CallKeyAction::Answer:
        engine->answer_call(selectedCallNumber());
        return;
    case CallKeyAction::Dial:
        engine->dial(currentAccount->id(), QString(), lineEdit_TelNumber->text());
        return;
    }
}

// Hangs up a call placed from here or an answered incoming call, and rejects
// an incoming call that still rings.
void MainWindow::drop()
{
    if (!engine)
        return;
    if (engine->calls().isEmpty()) {
        selectedRecord();
        return;
    }
    transferEntry = false;
    if (const int waiting = engine->waitingCall(); waiting >= 0) {
        engine->reject_busy(waiting);
        return;
    }
    const CallRecord &record = selectedRecord();
    if (record.outgoing() || (record.incoming() && record.active()))
        engine->interrupt_call();
    else
        engine->reject_call(selectedCallNumber());
}

void MainWindow::hold_Resume()
{
    if (!engine || engine->calls().isEmpty())
        return;
    const int callNo = selectedCallNumber();
    if (selectedCallOnHold())
        engine->resume_call(callNo);
    else
        engine->hold_call(callNo);
}
