// What assistive technology makes of the handset: the controls whose name
// follows what they do now, and the keyboard's way through the face.
#include "mainwindow.h"

#include "callrecord.h"
#include "iaxwrapper.h"

#include <QComboBox>
#include <QKeyEvent>

#include <algorithm>

namespace {

// Every change of a name is announced, so an unchanged one is left alone.
void rename(QWidget *widget, const QString &name)
{
    if (widget->accessibleName() != name)
        widget->setAccessibleName(name);
}

void redescribe(QWidget *widget, const QString &description)
{
    if (widget->accessibleDescription() != description)
        widget->setAccessibleDescription(description);
}

}  // namespace

// The green key and Enter decide alike; the record lookups here add nothing
// to the engine's table.
MainWindow::CallKeyAction MainWindow::callKeyAction()
{
    if (!engine)
        return CallKeyAction::Dial;
    if (transferEntry)
        return CallKeyAction::DialTransferTarget;
    if (engine->waitingCall() >= 0)
        return CallKeyAction::AnswerWaitingCall;
    if (selectedCallActive())
        return selectedCallOnHold() && engine->talkingCall() < 0 ? CallKeyAction::Resume : CallKeyAction::HangUp;
    if (engine->calls().value(selectedCallNumber()).incoming())
        return CallKeyAction::Answer;
    return CallKeyAction::Dial;
}

QString MainWindow::callKeyName()
{
    switch (callKeyAction()) {
    case CallKeyAction::DialTransferTarget: return tr("Dial the transfer target");
    case CallKeyAction::AnswerWaitingCall: return tr("Answer waiting call");
    case CallKeyAction::Resume: return tr("Resume");
    case CallKeyAction::HangUp: return tr("Hang up");
    case CallKeyAction::Answer: return tr("Answer");
    case CallKeyAction::Dial: break;
    }
    return tr("Dial");
}

// What Drop would do to the calls as they are (see drop()).
QString MainWindow::dropKeyDescription() const
{
    if (!engine || engine->calls().isEmpty())
        return QString();
    if (engine->waitingCall() >= 0)
        return tr("Declines the waiting call");
    const CallRecord shown = engine->calls().value(selectedCallNumber());
    return shown.outgoing() || shown.active() ? tr("Hangs up") : tr("Rejects the call");
}

void MainWindow::describeCallKeys()
{
    const QString callKey = callKeyName();
    rename(pushButton_Dial, callKey);
    rename(pushButton_DialAnsDrop, callKey);
    redescribe(pushButton_Drop, dropKeyDescription());
}

void MainWindow::nameCreatedControls()
{
    comboBox_Account->setAccessibleName(tr("Account"));
    pushButton_RecentNumbers->setAccessibleName(tr("Recent numbers"));
    label_CallAccount->setAccessibleDescription(tr("Account of the call"));
    pushButton_Voicemail->setAccessibleName(tr("Voicemail"));
    pushButton_Record->setAccessibleName(tr("Record"));
    pushButton_RecordingMark->setAccessibleName(tr("Recording"));
    pushButton_QualityMark->setAccessibleName(tr("Call quality"));
}

void MainWindow::showDoNotDisturbState(bool on)
{
    redescribe(pushButton_DoNotDisturb, on ? tr("On") : tr("Off"));
}

void MainWindow::nameMuteKey(bool muted)
{
    rename(pushButton_Mute, muted ? tr("Unmute") : tr("Mute"));
}

void MainWindow::nameHoldKey(bool resumes)
{
    rename(pushButton_HoldResume, resumes ? tr("Resume") : tr("Hold"));
}

void MainWindow::nameRecordingControls(bool recording)
{
    rename(pushButton_Record, recording ? tr("Stop recording") : tr("Record"));
    rename(pushButton_RecordingMark,
           callInProgress() ? tr("Recording") : tr("Open the recording"));
}

void MainWindow::nameVoicemailKey(int newMessages)
{
    rename(pushButton_Voicemail, newMessages > 0 ? tr("Voicemail, %1 new").arg(newMessages)
                                                 : tr("Voicemail"));
}

// A click leaves the focus where it was, so the handset's keys keep working
// for the mouse user; Tab and Shift+Tab reach every control, top to bottom
// and left to right as they sit on the face, and Space presses the one in
// focus. The handset's own keys act whatever has the focus: a focused button
// would otherwise take the arrows as focus moves and a focused chooser would
// search its list for the digits.
void MainWindow::letTheKeyboardReachEveryControl()
{
    QList<QWidget *> controls;
    for (QWidget *child : findChildren<QWidget *>()) {
        if (child->window() != this)
            continue;  // a chooser's drop-down list
        if (qobject_cast<QAbstractButton *>(child) || qobject_cast<QComboBox *>(child))
            child->setFocusPolicy(Qt::TabFocus);
        if (child->focusPolicy() & Qt::TabFocus) {
            child->installEventFilter(this);
            controls.append(child);
        }
    }
    const auto place = [this](const QWidget *widget) {
        const QPoint at = widget->mapTo(this, QPoint(0, 0));
        return std::pair(at.y(), at.x());
    };
    std::stable_sort(controls.begin(), controls.end(),
                     [&place](const QWidget *a, const QWidget *b) { return place(a) < place(b); });
    for (qsizetype i = 1; i < controls.size(); ++i)
        setTabOrder(controls.at(i - 1), controls.at(i));
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        if (QAbstractButton *button = buttonForKey(static_cast<QKeyEvent *>(event)->key())) {
            button->click();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
