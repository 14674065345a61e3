// The desk-phone controls: mute, transfer, swap, conference, do not disturb,
// a call waiting, the display's second line for the other call, and the
// display's context menu.
#include "mainwindow.h"

#include "callbuttons.h"
#include "callrecord.h"
#include "iaxwrapper.h"
#include "prefs.h"

#include <QMenu>

namespace {

// Gives "Anna 201" for name Anna and number 201, and just "201" when the name is empty or repeats
// the number.
QString party(const CallRecord &record)
{
    const QString number = record.callerIdNumber();
    const QString name = record.callerIdName();
    return name.isEmpty() || name == number ? number : name + QLatin1Char(' ') + number;
}

}  // namespace

// Needs an engine with its prefs, as both are used unchecked. Qt runs slots in the order they were
// connected, so the order of the lines here decides which handler has the last word on the
// display.
void MainWindow::connectCallControls()
{
    connect(engine, &IaxWrapper::signalCallWaiting, this, &MainWindow::handleIaxWrapperEventCallWaiting);
    connect(engine, &IaxWrapper::signalRefusedBusy, this, &MainWindow::handleIaxWrapperEventRefusedBusy);
    connect(engine, &IaxWrapper::signalMuted, this, &MainWindow::handleIaxWrapperEventMuted);
    connect(engine, &IaxWrapper::signalConference, this, &MainWindow::handleIaxWrapperEventConference);
    connect(engine->prefs(), &Prefs::doNotDisturbChanged, this, &MainWindow::handleDoNotDisturbChanged);
    // After the handlers above and those of the call display: the controls
    // and the second line follow what they left.
    for (auto signal : {&IaxWrapper::signalAnsweredCall, &IaxWrapper::signalHoldCall,
                        &IaxWrapper::signalResumedCall, &IaxWrapper::signalOutgoingRinging,
                        &IaxWrapper::signalIncomingRinging, &IaxWrapper::signalComplete,
                        &IaxWrapper::signalInactive, &IaxWrapper::signalCallWaiting})
        connect(engine, signal, this, &MainWindow::showCallControls);
    connect(engine, &IaxWrapper::signalCalling, this, &MainWindow::showCallControls);
    // The second connection of this signal: the handler connected above sets the conference
    // display first, then the controls are worked out again.
    connect(engine, &IaxWrapper::signalConference, this, &MainWindow::showCallControls);
    connect(engine, &IaxWrapper::signalRecording, this, &MainWindow::showRecording);
    // The signals tell only of later changes, so the present state is shown by calling the two
    // handlers directly.
    handleDoNotDisturbChanged(engine->prefs()->doNotDisturb());
    handleIaxWrapperEventMuted(engine->microphoneMuted());
}

// Works everything out afresh from the engine's state instead of tracking changes, so it can run
// after any call event and more than once for the same one.
void MainWindow::showCallControls()
{
    if (!engine)
        return;
    const QList<int> connected = engine->connectedCalls();
    const int talking = engine->talkingCall();
    const int waiting = engine->waitingCall();
    const bool conference = engine->inConference();
    const bool twoCalls = connected.size() == 2;
    // A call on hold is what makes a swap possible; two connected calls with neither held leave
    // Swap disabled.
    const bool anyHeld = std::any_of(connected.cbegin(), connected.cend(),
                                     [this](int callNo) { return engine->onHold(callNo); });
    pushButton_Mute->setEnabled(!connected.isEmpty());
    // With a call waiting or a conference on, Transfer is disabled. One talking call is enough,
    // since transfer() can also ask for a number.
    pushButton_Transfer->setEnabled(talking >= 0 && waiting < 0 && !conference);
    pushButton_Swap->setEnabled(twoCalls && anyHeld && !conference);
    pushButton_Join->setEnabled(twoCalls && !conference);
    showQuality();

    // The main lines show the call the green key acts on; the second line the other one.
    const int focus = waiting >= 0 ? waiting : selectedCallNumber();
    // With calls 0 and 1 connected and 0 selected, the other is 1. When call 2 is waiting while 0
    // talks, focus is 2 and the other is 0. It stays -1 when no further call is connected, which
    // leaves the second line empty and hidden.
    int other = -1;
    for (int callNo : connected)
        if (callNo != focus)
            other = callNo;
    // Left out during transfer entry, when the number field holds the target being typed.
    if (focus >= 0 && engine->calls().value(focus).live() && !transferEntry)
        showCallParty(engine->calls().value(focus));
    // Asked with contains(), because value() would hand back a default record for an unknown
    // number; nullptr hides the account line instead.
    if (focus >= 0 && engine->calls().contains(focus)) {
        const CallRecord record = engine->calls().value(focus);
        showCallAccount(&record);
    } else {
        showCallAccount(nullptr);
    }
    showCallMarks(engine->calls().value(focus));
    QString second;
    if (other >= 0) {
        // Conference is tested first, so a joined call reads "With:" whatever its hold state.
        const QString how = conference ? tr("With: %1") : engine->onHold(other) ? tr("On hold: %1") : tr("Talking: %1");
        second = how.arg(party(engine->calls().value(other)));
    }
    label_SecondCall->setText(second);
    label_SecondCall->setVisible(!second.isEmpty());
    // Must follow the change to label_SecondCall: showStatusCaption() reads its visibility to
    // decide whether the caption or the account chooser may show.
    showStatusCaption();
    showRecording();
    describeCallKeys();
}

// The lock and the HD mark belong to the call on show: with two calls, what
// the other one runs says nothing about it.
void MainWindow::showCallMarks(const CallRecord &shown)
{
    label_Encrypted->setVisible(shown.live() && shown.encrypted());
    label_Wideband->setVisible(shown.live() && IaxWrapper::isWideband(shown.codec()));
}

// Connected ahead of showCallControls() for the same signal, so the buttons set here are in place
// when the controls are refreshed.
void MainWindow::handleIaxWrapperEventCallWaiting(int callNo)
{
    const CallRecord record = engine->calls().value(callNo);
    showCallParty(record);
    label_StatusText->setText(tr("Call Waiting [%1]").arg(record.callerIdNumber()));
    // Answer puts the talking call on hold; Drop declines with busy.
    setCallButtonsEnabled(CallButtonPattern::Offered);
    setCallButtonIcons(CallButtonIcon::Answer, CallButtonIcon::Hold);
}

// Changes the status text alone; the party and buttons of a call on show stay as they are.
void MainWindow::handleIaxWrapperEventRefusedBusy(int callNo)
{
    label_StatusText->setText(tr("Do Not Disturb [%1]").arg(engine->calls().value(callNo).callerIdNumber()));
}

void MainWindow::handleIaxWrapperEventMuted(bool muted)
{
    label_Muted->setVisible(muted);
    pushButton_Mute->setIcon(QIcon(muted ? QStringLiteral(":/controlPad/Muted_a.png")
                                         : QStringLiteral(":/controlPad/Mute_a.png")));
    nameMuteKey(muted);
}

void MainWindow::handleIaxWrapperEventConference(bool joined)
{
    // Leaving a conference needs nothing here, as showCallControls() runs next on the same signal.
    if (joined)
        showCallState(tr("Conference"), CallButtonPattern::Talking, CallButtonIcon::HangUp,
                      CallButtonIcon::Hold);
}

void MainWindow::handleDoNotDisturbChanged(bool on)
{
    label_DoNotDisturb->setVisible(on);
    pushButton_DoNotDisturb->setIcon(QIcon(on ? QStringLiteral(":/controlPad/DndOn_a.png")
                                              : QStringLiteral(":/controlPad/Dnd_a.png")));
    showDoNotDisturbState(on);
}

// Flips what the engine reports rather than a flag kept here; the label, icon and name follow in
// handleIaxWrapperEventMuted().
void MainWindow::toggleMute()
{
    if (engine)
        engine->setMicrophoneMuted(!engine->microphoneMuted());
}

void MainWindow::toggleDoNotDisturb()
{
    if (prefs)
        prefs->setDoNotDisturb(!prefs->doNotDisturb());
}

void MainWindow::swapCalls()
{
    if (engine)
        engine->swap_calls();
}

void MainWindow::joinCalls()
{
    if (engine)
        engine->join_calls();
}

// Works in three ways. With two connected calls it joins up a consultation at once; with one, the
// first press opens the entry for a target and the second press sends the call there, or gives up
// if the entry is empty. transferEntry carries the step from one press to the next.
void MainWindow::transfer()
{
    if (!engine)
        return;
    const int talking = engine->talkingCall();
    if (talking < 0)
        return;
    if (engine->connectedCalls().size() == 2) {
        // Read before the engine acts, so the status text does not depend on what the call table
        // holds afterwards.
        const QString target = engine->calls().value(talking).callerIdNumber();
        engine->complete_transfer();
        label_StatusText->setText(tr("Transferring [%1]").arg(target));
        return;
    }
    if (!transferEntry) {
        transferEntry = true;
        startNewNumber = false;
        lineEdit_TelNumber->clear();
        label_StatusText->setText(tr("Transfer to..."));
        // Dial calls the target first, for a consultation.
        pushButton_Dial->setEnabled(true);
        // callKeyAction() tests transferEntry before the calls, so the green key is now announced
        // as "Dial the transfer target".
        describeCallKeys();
        return;
    }
    // Cleared before describeCallKeys() below, which would otherwise go on naming the key for the
    // transfer.
    transferEntry = false;
    const QString target = lineEdit_TelNumber->text();
    if (target.isEmpty()) {
        // An empty entry cancels: the talking call's party and status come back and the call
        // itself is untouched.
        showCallParty(engine->calls().value(talking));
        label_StatusText->setText(tr("Connected..."));
        describeCallKeys();
        return;
    }
    engine->transfer_call(talking, target);
    label_StatusText->setText(tr("Transferring [%1]").arg(target));
}

// Builds a new menu on each call, with texts, ticks and enabled states as they are at that moment.
// The window is its parent, so a menu the caller does not delete lives as long as the window.
QMenu *MainWindow::displayMenu()
{
    auto *menu = new QMenu(this);
    const auto add = [menu, this](const QString &text, QAbstractButton *button, void (MainWindow::*slot)()) {
        QAction *action = menu->addAction(text, this, slot);
        // Copies the button's state, so the conditions set in showCallControls() hold for the menu
        // too.
        action->setEnabled(button->isEnabled());
        return action;
    };
    const bool muted = engine && engine->microphoneMuted();
    add(muted ? tr("Unmute") : tr("Mute"), pushButton_Mute, &MainWindow::toggleMute);
    add(engine && engine->onHold(selectedCallNumber()) ? tr("Resume") : tr("Hold"), pushButton_HoldResume,
        &MainWindow::hold_Resume);
    add(tr("Swap calls"), pushButton_Swap, &MainWindow::swapCalls);
    add(tr("Conference"), pushButton_Join, &MainWindow::joinCalls);
    add(transferEntry ? tr("Transfer to the number") : tr("Transfer..."), pushButton_Transfer,
        &MainWindow::transfer);
    // A path that is not empty is the sign that this call is being recorded.
    const bool recording = engine && !engine->recordingPath(recordableCall()).isEmpty();
    add(recording ? tr("Stop recording") : tr("Record the call"), pushButton_Record,
        &MainWindow::toggleRecording);
    const bool waiting = engine && engine->waitingCall() >= 0;
    QAction *answer = menu->addAction(tr("Answer waiting call"), this, &MainWindow::dial_Ans_Drop);
    answer->setEnabled(waiting);
    // Enabled only while a call waits, since Drop otherwise acts on the call on show, as
    // dropKeyDescription() tells.
    QAction *decline = menu->addAction(tr("Decline waiting call"), this, &MainWindow::drop);
    decline->setEnabled(waiting);
    QAction *quality = menu->addAction(tr("Call quality..."), this, &MainWindow::showQualityDetails);
    quality->setEnabled(callQuality.contains(selectedCallNumber()));
    menu->addSeparator();
    QAction *open = menu->addAction(tr("Open the recording"), this, &MainWindow::openRecording);
    // The same key shows and the same rule as the recording mark: opening is offered only between
    // calls.
    open->setEnabled(!shownRecording.isEmpty() && !callInProgress());
    QAction *dnd = menu->addAction(tr("Do not disturb"), this, &MainWindow::toggleDoNotDisturb);
    dnd->setCheckable(true);
    // Setting the tick emits toggled, while the slot hangs on triggered, so building the menu does
    // not flip the setting.
    dnd->setChecked(prefs && prefs->doNotDisturb());
    return menu;
}
