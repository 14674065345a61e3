// Call recording on the handset: the REC key, the mark on the display while
// a call is recorded, and the register's way to a recording.
#include "mainwindow.h"

#include "callrecord.h"
#include "iaxwrapper.h"
#include "prefs.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QPushButton>
#include <QUrl>

void MainWindow::createRecordingControls()
{
    pushButton_Record = addFlatButton(pushButton_DoNotDisturb->parentWidget(), "pushButton_Record", QRect(182, 414, 36, 16),
                                      QStringLiteral(":/controlPad/Rec_a.png"), QSize(36, 16));
    pushButton_Record->setToolTip(tr("Record the call (R)"));
    pushButton_Record->setEnabled(false);
    connect(pushButton_Record, &QPushButton::clicked, this, &MainWindow::toggleRecording);

    pushButton_RecordingMark =
        addFlatButton(label_Encrypted->parentWidget(), "pushButton_RecordingMark", QRect(168, 148, 14, 12),
                      QStringLiteral(":/application/recording.png"), QSize(12, 12));
    pushButton_RecordingMark->hide();
    connect(pushButton_RecordingMark, &QPushButton::clicked, this, &MainWindow::openRecording);
}

// The call the key acts on: the one the user talks to.
int MainWindow::recordableCall() const
{
    return engine ? engine->talkingCall() : -1;
}

void MainWindow::toggleRecording()
{
    const int callNo = recordableCall();
    if (callNo < 0)
        return;
    if (engine->recordingPath(callNo).isEmpty())
        engine->startRecording(callNo);
    else
        engine->stopRecording(callNo);
}

// During a call the mark says the call is recorded; between calls it marks a
// register entry that has a recording, and opens it.
void MainWindow::showRecording()
{
    if (!engine)
        return;
    const int callNo = recordableCall();
    const QString recording = callNo >= 0 ? engine->recordingPath(callNo) : QString();
    pushButton_Record->setEnabled(callNo >= 0);
    pushButton_Record->setIcon(QIcon(recording.isEmpty() ? QStringLiteral(":/controlPad/Rec_a.png")
                                                         : QStringLiteral(":/controlPad/RecOn_a.png")));
    nameRecordingControls(!recording.isEmpty());
    if (callInProgress()) {
        shownRecording.clear();
        pushButton_RecordingMark->setToolTip(tr("Recording to %1").arg(recording));
        pushButton_RecordingMark->setVisible(!recording.isEmpty());
        return;
    }
    pushButton_RecordingMark->setToolTip(tr("Open the recording %1").arg(shownRecording));
    pushButton_RecordingMark->setVisible(!shownRecording.isEmpty());
}

void MainWindow::showRegisterEntryRecording(const CallRecord &entry)
{
    const QString path = entry.recording();
    shownRecording = !path.isEmpty() && QFileInfo::exists(path) ? path : QString();
    showRecording();
}

void MainWindow::openRecording()
{
    if (!shownRecording.isEmpty() && !callInProgress())
        QDesktopServices::openUrl(QUrl::fromLocalFile(shownRecording));
}
