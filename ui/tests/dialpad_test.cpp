/*
 * Presses the keys of the main phone window and checks both what the window shows and what it asks
 * of its engine, which lists its requests as text. Accounts, contacts and most call records are
 * stored before phone.start(), so each test calls start() itself once its data is ready. Tests
 * call takeRequests() ahead of a step to drop earlier requests, then again to see what the step
 * caused. They play the engine's part by emitting its signals and by changing entry -1 of its
 * calls, the one the window treats as the current call.
 */
#include "callrecordfactory.h"
#include "support/wiredwindow.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

// The dial pad and the number entry with its contact name, the credit key,
// browsing the call register, the call timer and the level bars.
class DialPadTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void everyKeyBeepsItsDtmfPair_data();
    void everyKeyBeepsItsDtmfPair();
    void keysBuildTheNumberOrGoToTheFarEnd_data();
    void keysBuildTheNumberOrGoToTheFarEnd();
    void backspaceShortensOnlyOutsideACall();
    void contactNameFollowsTheNumber();
    void creditDialsTheEnquiryNumber();
    void browsingTheRegister_data();
    void browsingTheRegister();
    void browsingAnEmptyRegisterOrDuringACallShowsNothing();
    void timerAndLevels();

private:
    void press(const QString &keys);
    QString number() const { return phone.find<QLineEdit>("lineEdit_TelNumber")->text(); }
    static void storeCall(const QString &number, const QString &start);

    // One holder serves all the tests: start() provides its window and engine, and cleanup() drops
    // them again.
    WiredWindow phone;
};

void DialPadTest::initTestCase()
{
    WiredWindow::useTheApplicationStore();
}

void DialPadTest::init()
{
    WiredWindow::storeAccount(QStringLiteral("alice"));
}

void DialPadTest::cleanup()
{
    // The window goes first, while the engine it is wired to still exists.
    phone.window.reset();
    phone.engine.reset();
}

void DialPadTest::press(const QString &keys)
{
    for (QChar key : keys) {
        // Star and Pound stand in for the two characters in the button names; a digit is used as
        // it is, so "5" finds pushButton_Number_5.
        const QString name = key == QLatin1Char('*')   ? QStringLiteral("Star")
                             : key == QLatin1Char('#') ? QStringLiteral("Pound")
                                                       : QString(key);
        phone.find<QPushButton>(qPrintable(QStringLiteral("pushButton_Number_") + name))->click();
    }
}

// The start time is set by hand so that the order of the records is known. It is passed as text,
// which lets a test store one that is not a number.
void DialPadTest::storeCall(const QString &number, const QString &start)
{
    CallRecord call = createCallRecord(QStringLiteral("Default_Account"), QString(), number, true);
    call.setCallStartTime(start);
    QVERIFY(call.save());
}

void DialPadTest::everyKeyBeepsItsDtmfPair_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    // In DTMF the row of a key sets the low tone and its column the high one, so the grid gives
    // all twelve pairs. Key 5 in row 1, column 1 is 770 with 1336.
    const char *rows[] = {"123", "456", "789", "*0#"};
    const int lows[] = {697, 770, 852, 941};
    const int highs[] = {1209, 1336, 1477};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column)
            QTest::addRow("%c", rows[row][column]) << QString(QLatin1Char(rows[row][column])) << lows[row]
                                                   << highs[column];
}

void DialPadTest::everyKeyBeepsItsDtmfPair()
{
    QFETCH(QString, key);
    QFETCH(int, low);
    QFETCH(int, high);
    phone.start();
    // Drops whatever was requested during start-up, so the comparison below sees the key press
    // alone. One tone must be the whole list: without a call, no digit is sent.
    phone.engine->takeRequests();
    press(key);
    QCOMPARE(phone.engine->takeRequests(), QStringList{QStringLiteral("tone %1 %2 300 500 1").arg(low).arg(high)});
    QCOMPARE(number(), key);
}

void DialPadTest::keysBuildTheNumberOrGoToTheFarEnd_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("no call") << "none" << "51*#" << QStringList{};
    // A call that is only ringing does not take the keys; they build the number as if there were
    // no call. Only an active call sends them on and leaves the field empty.
    QTest::newRow("a call ringing here") << "ringing" << "51*#" << QStringList{};
    QTest::newRow("a call in progress") << "active" << "" << QStringList{"dtmf 5", "dtmf 1", "dtmf *", "dtmf #"};
}

void DialPadTest::keysBuildTheNumberOrGoToTheFarEnd()
{
    QFETCH(QString, call);
    QFETCH(QString, number);
    QFETCH(QStringList, sent);
    phone.start();
    if (call != QLatin1String("none")) {
        CallRecord &selected = phone.engine->calls()[-1];
        selected = createCallRecord(QStringLiteral("x"), QString(), QStringLiteral("1"), call == QLatin1String("active"));
        selected.setActive(call == QLatin1String("active"));
    }
    phone.engine->takeRequests();
    press(QStringLiteral("51*#"));
    QStringList dtmf;
    // Each key also beeps. The beeps have their own test, so only the other requests are kept
    // here.
    for (const QString &request : phone.engine->takeRequests())
        if (!request.startsWith(QLatin1String("tone ")))
            dtmf << request;
    QCOMPARE(dtmf, sent);
    // The fetched column hides the method of the same name, hence this->.
    QCOMPARE(this->number(), number);
}

void DialPadTest::backspaceShortensOnlyOutsideACall()
{
    phone.start();
    QPushButton *backspace = phone.find<QPushButton>("pushButton_Backspace");
    // On an empty field the key must do nothing.
    backspace->click();
    QCOMPARE(number(), QString());
    press(QStringLiteral("123"));
    backspace->click();
    QCOMPARE(number(), QStringLiteral("12"));

    // After a call the old number can still be shortened, and the next digit
    // replaces whatever is left.
    emit phone.engine->signalInactive(0);
    backspace->click();
    QCOMPARE(number(), QStringLiteral("1"));
    press(QStringLiteral("9"));
    // The digit replaces the leftover "1" instead of making "19", because a call has ended since
    // the number was entered.
    QCOMPARE(number(), QStringLiteral("9"));

    phone.engine->calls()[-1].setActive(true);
    backspace->click();
    QCOMPARE(number(), QStringLiteral("9"));
}

void DialPadTest::contactNameFollowsTheNumber()
{
    // The two numbers differ only in the plus sign, so the lookup must be exact: 51 may show Alice
    // but not Bob. The name must also vanish at 510 and return when backspace brings back 51.
    for (const auto &[name, number] : {std::pair{"Alice", "51"}, std::pair{"Bob", "+51"}}) {
        Contact contact;
        contact.setContactName(QLatin1String(name));
        contact.setContactNumber(QLatin1String(number));
        contact.save();
    }
    phone.start();
    QLabel *name = phone.find<QLabel>("label_ContactName");
    press(QStringLiteral("5"));
    QCOMPARE(name->text(), QString());
    press(QStringLiteral("1"));
    QCOMPARE(name->text(), QStringLiteral("Alice"));
    press(QStringLiteral("0"));
    QCOMPARE(name->text(), QString());
    phone.find<QPushButton>("pushButton_Backspace")->click();
    QCOMPARE(name->text(), QStringLiteral("Alice"));
}

void DialPadTest::creditDialsTheEnquiryNumber()
{
    phone.start();
    press(QStringLiteral("77"));
    phone.engine->takeRequests();
    QPushButton *credit = phone.find<QPushButton>("pushButton_Credit");
    // click() does nothing on a disabled button, so the test enables the key itself.
    credit->setEnabled(true);
    credit->click();
    QCOMPARE(phone.engine->takeRequests(), QStringList{"dial Default_Account||9252"});
    // The digits typed earlier are neither dialled nor cleared by the credit key.
    QCOMPARE(number(), QStringLiteral("77"));
}

void DialPadTest::browsingTheRegister_data()
{
    // The register holds, newest first, "300", "200" and "100".
    QTest::addColumn<QString>("steps");  // f forward (older), b backward (newer), x a call ends
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("backwardEnabled");
    QTest::addColumn<bool>("forwardEnabled");
    // At the start the position is already on the newest entry, though nothing is shown, so one
    // step forward lands on 200. After a call ends the position lies before the newest entry, and
    // the same step shows 300.
    QTest::newRow("at start, forward skips the newest") << "f" << "200" << true << true;
    QTest::newRow("at start, backward shows the newest") << "b" << "300" << false << true;
    QTest::newRow("after a call, forward shows the newest") << "xf" << "300" << true << true;
    // Reaching the oldest entry leaves the forward key enabled; only a further step that finds
    // nothing disables it.
    QTest::newRow("to the oldest") << "ff" << "100" << true << true;
    QTest::newRow("past the oldest") << "fff" << "100" << true << false;
    // Extra steps past the end do not add up: after four steps forward, a single step back goes
    // from 100 to 200.
    QTest::newRow("past the oldest twice, then back") << "ffffb" << "200" << true << true;
    QTest::newRow("past the newest, then forward") << "bbf" << "200" << true << true;
}

void DialPadTest::browsingTheRegister()
{
    QFETCH(QString, steps);
    QFETCH(QString, shown);
    QFETCH(bool, backwardEnabled);
    QFETCH(bool, forwardEnabled);
    storeCall(QStringLiteral("100"), QStringLiteral("1000000000"));
    storeCall(QStringLiteral("200"), QStringLiteral("1100000000"));
    storeCall(QStringLiteral("300"), QStringLiteral("1200000000"));
    phone.start();
    auto *backward = phone.find<QPushButton>("pushButton_CallRecord_Backward");
    auto *forward = phone.find<QPushButton>("pushButton_CallRecord_Forward");
    for (QChar step : steps) {
        // The steps use the arrow keys of the window, so the register must answer to them as well
        // as to its two buttons.
        if (step == QLatin1Char('f'))
            QTest::keyClick(phone.window.get(), Qt::Key_Right);
        else if (step == QLatin1Char('b'))
            QTest::keyClick(phone.window.get(), Qt::Key_Left);
        else
            emit phone.engine->signalInactive(0);
    }
    QCOMPARE(number(), shown);
    QCOMPARE(backward->isEnabled(), backwardEnabled);
    QCOMPARE(forward->isEnabled(), forwardEnabled);
    // Works the start time out from the number, as the stored times lie 100000000 seconds apart:
    // for "200" it is 1000000000 + (2 - 1) * 100000000 = 1100000000.
    const QString startText = QLocale::system().toString(
        QDateTime::fromSecsSinceEpoch(1000000000 + (shown.toInt() / 100 - 1) * 100000000), QLocale::ShortFormat);
    QCOMPARE(phone.find<QLabel>("label_TimerText")->text(), startText);
}

void DialPadTest::browsingAnEmptyRegisterOrDuringACallShowsNothing()
{
    phone.start();
    auto *backward = phone.find<QPushButton>("pushButton_CallRecord_Backward");
    auto *forward = phone.find<QPushButton>("pushButton_CallRecord_Forward");
    backward->click();
    backward->click();
    // With no entries there is no end to run into, so the key stays enabled.
    QVERIFY(backward->isEnabled());
    QCOMPARE(number(), QString());

    // An entry whose start is not a number still shows its number.
    storeCall(QStringLiteral("400"), QStringLiteral("soon"));
    // The end of a call puts the position before the newest entry, so one step forward shows 400,
    // the only record.
    emit phone.engine->signalInactive(0);
    forward->click();
    QCOMPARE(number(), QStringLiteral("400"));
    QCOMPARE(phone.find<QLabel>("label_TimerText")->text(), QStringLiteral("00:00:00"));

    // During an active call the digit goes to the far end and browsing does nothing, so 400 stays
    // in the field and the forward key stays enabled.
    phone.engine->calls()[-1].setActive(true);
    press(QStringLiteral("1"));
    forward->click();
    QCOMPARE(number(), QStringLiteral("400"));
    QVERIFY(forward->isEnabled());
}

void DialPadTest::timerAndLevels()
{
    phone.start();
    QLabel *timer = phone.find<QLabel>("label_TimerText");
    // 9 and 10 seconds mark the edge where the leading zero stops, and 123 hours shows that the
    // hours may grow past two digits.
    const struct { int h, m, s; const char *text; } durations[] = {
        {0, 5, 7, "00:05:07"}, {0, 0, 9, "00:00:09"}, {0, 0, 10, "00:00:10"},
        {123, 0, 0, "123:00:00"}, {-1, 0, 0, "0-1:00:00"}};
    for (const auto &d : durations) {
        emit phone.engine->callTime(0, d.h, d.m, d.s);
        QCOMPARE(timer->text(), QLatin1String(d.text));
    }

    auto *microphone = phone.find<QProgressBar>("progressBar_Mocrophone");
    auto *speaker = phone.find<QProgressBar>("progressBar_Loudspeaker");
    // Before any report the devices are closed: the bars show silence.
    QCOMPARE(microphone->value(), 0);
    QCOMPARE(speaker->value(), 0);
    // Loudness, not its distance below full scale: full at 0 dBFS, empty at
    // 60 dB below and at the engine's silence (99).
    const struct { int in, out, shownIn, shownOut; } levels[] = {
        {0, 99, 100, 0}, {30, 60, 50, 0}, {6, 54, 90, 10}, {37, 100, 38, 0}, {-5, 500, 100, 0}};
    for (const auto &l : levels) {
        emit phone.engine->signalLevels(l.in, l.out, 0);
        QCOMPARE(microphone->value(), l.shownIn);
        QCOMPARE(speaker->value(), l.shownOut);
    }
}

// The class with Q_OBJECT is declared in a .cpp file, so its moc output is included below rather
// than built on its own.
QTEST_MAIN(DialPadTest)
#include "dialpad_test.moc"
