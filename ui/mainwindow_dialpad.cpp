// The dial pad, the number entry with its contact name, and the credit key.
#include "mainwindow.h"

#include "account.h"
#include "callrecord.h"
#include "dtmfkeys.h"
#include "iaxwrapper.h"
#include "prefs.h"

void MainWindow::digit0Pressed() { pressKey('0'); }
void MainWindow::digit1Pressed() { pressKey('1'); }
void MainWindow::digit2Pressed() { pressKey('2'); }
void MainWindow::digit3Pressed() { pressKey('3'); }
void MainWindow::digit4Pressed() { pressKey('4'); }
void MainWindow::digit5Pressed() { pressKey('5'); }
void MainWindow::digit6Pressed() { pressKey('6'); }
void MainWindow::digit7Pressed() { pressKey('7'); }
void MainWindow::digit8Pressed() { pressKey('8'); }
void MainWindow::digit9Pressed() { pressKey('9'); }
void MainWindow::digitPoundPressed() { pressKey('#'); }
void MainWindow::digitStarPressed() { pressKey('*'); }

// Every key beeps here, whether it goes to the far end or into the number.
void MainWindow::pressKey(char key)
{
    const DtmfTone tone = dtmfTone(key).value();
    if (engine)
        engine->playUserTone(tone.lowHz, tone.highHz, keyToneSamples, keyToneBufferSamples, keyToneRepeat);
    enterDigit(key);
}

// During an active call the digit goes to the far end as DTMF and the entry stays as it is; while
// transferEntry is set it is typed into the entry instead.
void MainWindow::enterDigit(char digit)
{
    if (selectedCallActive() && !transferEntry) {
        engine->send_dtmf(digit);
        return;
    }
    // The end of a call sets startNewNumber, so the old number stays readable until the first
    // digit replaces it: with 5551 shown, pressing 2 and 3 gives 2, then 23.
    const QString number = startNewNumber ? QString() : lineEdit_TelNumber->text();
    startNewNumber = false;
    lineEdit_TelNumber->setText(number + QLatin1Char(digit));
}

void MainWindow::pushButton_BackspaceClear()
{
    // Digits already sent into a call cannot be taken back, so the key edits only a number still
    // being entered.
    if (selectedCallActive() && !transferEntry)
        return;
    QString number = lineEdit_TelNumber->text();
    number.chop(1);
    lineEdit_TelNumber->setText(number);
}

void MainWindow::telNumberChanged(const QString &text)
{
    // A name found here wins: showCallParty() fills in the caller's own only while the label is
    // empty.
    label_ContactName->setText(prefs ? prefs->nameMatchingNumber(text) : QString());
}

void MainWindow::credit()
{
    if (engine)
        engine->dial(currentAccount->id(), QString(), creditNumber);
}
