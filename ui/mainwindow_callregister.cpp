// Browsing the call register, the call timer and the level bars.
#include "mainwindow.h"

#include "callregisterstep.h"
#include "displaytexts.h"
#include "prefs.h"

void MainWindow::scrollCallRecord_Forward()
{
    showCallRecord(++callRecordIndex);
}

void MainWindow::scrollCallRecord_Backward()
{
    showCallRecord(--callRecordIndex);
}

// During a call the display belongs to the call: nothing is shown, and the
// call's end sets the position back anyway.
void MainWindow::showCallRecord(int position)
{
    if (selectedCallActive() || !prefs)
        return;
    const int count = int(prefs->callRecords().size());
    if (count == 0)
        return;
    const CallRegisterStep step = callRegisterStep(position, count);
    callRecordIndex = step.index;
    if (step.backwardEnabled)
        pushButton_CallRecord_Backward->setEnabled(*step.backwardEnabled);
    if (step.forwardEnabled)
        pushButton_CallRecord_Forward->setEnabled(*step.forwardEnabled);

    const CallRecord entry = prefs->callRecord(callRecordIndex);
    showCallParty(entry);
    if (const auto start = callStartText(entry.callStartTime()))
        label_TimerText->setText(*start);
    showRegisterEntryRecording(entry);
    showCallAccount(&entry);
}

void MainWindow::updateCallDuration(int /*callNo*/, int hours, int minutes, int seconds)
{
    label_TimerText->setText(callDurationText(hours, minutes, seconds));
}

void MainWindow::handleIaxWrapperEventLevels(int inValue, int outValue, int /*threshold*/)
{
    progressBar_Mocrophone->setValue(levelBarValue(inValue));
    progressBar_Loudspeaker->setValue(levelBarValue(outValue));
}
