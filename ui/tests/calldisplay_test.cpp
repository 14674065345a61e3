/*
 * Drives a real handset window against an engine that records requests instead of making calls. A
 * test puts call records into the engine, emits its signals or clicks buttons, then compares the
 * status text, button states, icons and number entry, and the requests the window made. The one
 * shared member, phone, is started by init and torn down by cleanup around each test and each data
 * row, so nothing carries over. takeRequests empties the list it returns, which is why tests call
 * it just before the step they measure.
 */
#include "callrecordfactory.h"
#include "fittinglabel.h"
#include "support/wiredwindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// What the handset shows for each engine and registration event, and which
// engine request each call button makes in each state of the selected call.
class CallDisplayTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void eventsSetStatusButtonsAndIcons_data();
    void eventsSetStatusButtonsAndIcons();
    void incomingRingShowsTheCallerInTheEntry();
    void callEndClearsTheCallAndStartsANewNumber();
    void lockShowsWhileAnEncryptedCallLasts();
    void hdMarkShowsWhileAWidebandCallLasts();
    void endOfASecondCallKeepsTheFirstOne();
    void registrationKeepsTheDisplayOfACall_data();
    void registrationKeepsTheDisplayOfACall();
    void callButtonsFollowTheSelectedCall_data();
    void callButtonsFollowTheSelectedCall();
    void holdAndResumeAlternate();
    void aPlacedCallShowsItsNumber();
    void longStatusTextsFitTheDisplay_data();
    void longStatusTextsFitTheDisplay();

private:
    void raise(const QString &event);
    QString enabledButtons() const;
    bool shows(const char *button, const QString &icon) const;
    // The selected call is kept under the key -1. Indexing adds a default record when there is
    // none, so even a bare call to selected() creates a call.
    CallRecord &selected() { return phone.engine->calls()[-1]; }

    WiredWindow phone;
};

void CallDisplayTest::initTestCase()
{
    // Runs once, before the first init stores an account.
    WiredWindow::useTheApplicationStore();
}

void CallDisplayTest::init()
{
    // The account is stored before the window starts, so that the start has one to register.
    // Comparing the start's two requests also takes them off the list, and each test begins with
    // an empty one.
    WiredWindow::storeAccount(QStringLiteral("alice"));
    phone.start();
    QCOMPARE(phone.engine->takeRequests(), (QStringList{"init", "register"}));
}

void CallDisplayTest::cleanup()
{
    // The window goes first, because it is wired to the engine and must not outlive it.
    phone.window.reset();
    phone.engine.reset();
}

// Turns a short text into the matching event, so that data rows can name events: "calling 4" emits
// signalCalling with 4. "regState" is the exception that emits nothing on the engine but sets the
// state on the account. An unknown name fails the test, though QFAIL returns only from this
// function and the caller runs on.
void CallDisplayTest::raise(const QString &event)
{
    RecordingEngine *engine = phone.engine.get();
    Account *account = phone.currentAccount();
    const QStringList parts = event.split(QLatin1Char(' '));
    // An event without a number gives 0, since value(1) is then an empty string. "refused 0600"
    // passes the text itself instead, as the number would lose its leading zero.
    const int n = parts.value(1).toInt();
    const QString &name = parts.first();
    if (name == QLatin1String("registered")) emit engine->signalRegistered();
    else if (name == QLatin1String("unregistered")) emit engine->signalUnregistered();
    else if (name == QLatin1String("calling")) emit engine->signalCalling(n, QStringLiteral("Calling..."));
    else if (name == QLatin1String("answered")) emit engine->signalAnsweredCall(n);
    else if (name == QLatin1String("hold")) emit engine->signalHoldCall(n);
    else if (name == QLatin1String("resumed")) emit engine->signalResumedCall(n);
    else if (name == QLatin1String("free")) emit engine->signalFree();
    else if (name == QLatin1String("busy")) emit engine->signalBusy(n);
    else if (name == QLatin1String("transfer")) emit engine->signalTransfer(n);
    else if (name == QLatin1String("lost")) emit engine->signalTextMessage(QStringLiteral("connection lost"));
    else if (name == QLatin1String("outgoingRinging")) emit engine->signalOutgoingRinging(n);
    else if (name == QLatin1String("complete")) emit engine->signalComplete(n);
    else if (name == QLatin1String("requested")) emit engine->signalRegistrationRequested(account);
    else if (name == QLatin1String("notSent")) emit engine->signalRegistrationNotSent(account);
    else if (name == QLatin1String("refused")) emit engine->signalDialRefused(parts.value(1));
    else if (name == QLatin1String("regState")) account->setRegistrationState(n);
    else QFAIL(qPrintable(QStringLiteral("unknown event ") + event));
}

// Dial, Drop, DialAnsDrop, HoldResume, Credit, Settings, Phonebook as 0/1.
QString CallDisplayTest::enabledButtons() const
{
    QString flags;
    // The order of this list fixes the meaning of each digit in the expected strings: "0110000"
    // means that only Drop and DialAnsDrop are enabled. A new button belongs at the end, and every
    // expected string then needs one more digit.
    for (const char *name : {"pushButton_Dial", "pushButton_Drop", "pushButton_DialAnsDrop", "pushButton_HoldResume",
                             "pushButton_Credit", "pushButton_Settings", "pushButton_Phonebook"})
        flags += phone.find<QPushButton>(name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return flags;
}

bool CallDisplayTest::shows(const char *button, const QString &icon) const
{
    // Icons have no comparison of their own, so both are drawn at the button's icon size and
    // compared by pixels. pixmap() draws the normal look by default, so a disabled button still
    // matches its picture.
    const QPushButton *b = phone.find<QPushButton>(button);
    return b->icon().pixmap(b->iconSize()).toImage() == QIcon(icon).pixmap(b->iconSize()).toImage();
}

// Each row is one event with the whole display it must leave behind. The test itself puts no call
// record into the engine, so registration events may take the call buttons away here;
// registrationKeepsTheDisplayOfACall covers the same events during a call.
void CallDisplayTest::eventsSetStatusButtonsAndIcons_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("buttons");
    QTest::addColumn<QString>("combinedIcon");
    QTest::addColumn<QString>("holdIcon");
    QTest::addColumn<QStringList>("requests");
    // Every row starts from a call on hold: Talking, the hang-up and resume faces.
    const QString dial = QStringLiteral(":/controlPad/Dial_a.png");
    const QString hangUp = QStringLiteral(":/controlPad/HangUp_a.png");
    const QString drop = QStringLiteral(":/controlPad/Drop_a.png");
    const QString hold = QStringLiteral(":/controlPad/Hold_a.png");
    const QString resume = QStringLiteral(":/controlPad/Resume_a.png");
    // Reads as Dial, DialAnsDrop, Credit, Settings and Phonebook enabled, with Drop and HoldResume
    // disabled because there is nothing to drop or hold.
    QTest::newRow("registered") << "registered" << "Registered" << "1010111" << dial << hold << QStringList{};
    QTest::newRow("unregistered") << "unregistered" << "Unregistered" << "0000011" << dial << hold << QStringList{};
    QTest::newRow("calling") << "calling 4" << "Calling [4]..." << "0110000" << hangUp << hold << QStringList{};
    // The only row that ends with the drop face on the combined button; a call that reaches
    // "complete" shows the hang-up face instead. Both stop the ringing.
    QTest::newRow("answered") << "answered 4" << "AnsweredCall [4]" << "0111000" << drop << hold
                              << QStringList{"stopRing"};
    // Buttons and icons equal the starting state, so the number 12 is what shows that the event
    // was handled: the start left "HoldCall [1]".
    QTest::newRow("hold") << "hold 12" << "HoldCall [12]" << "0111000" << hangUp << resume << QStringList{};
    QTest::newRow("resumed") << "resumed 4" << "ResumedCall [4]" << "0111000" << hangUp << hold << QStringList{};
    QTest::newRow("free") << "free" << "Free" << "1011011" << hangUp << hold << QStringList{};
    QTest::newRow("busy") << "busy 4" << "Busy..." << "0110000" << hangUp << hold << QStringList{};
    // Rows that keep the buttons expect the starting "0111000" with the hang-up and resume faces;
    // only the status text changes.
    QTest::newRow("transfer keeps the buttons") << "transfer 4" << "Transfer" << "0111000" << hangUp << resume
                                                << QStringList{};
    QTest::newRow("connection lost keeps the buttons") << "lost" << "connection lost" << "0111000" << hangUp
                                                       << resume << QStringList{};
    // The far end's ringing is played here too, hence the startRing request, which the next row's
    // connection answers with stopRing.
    QTest::newRow("far end rings") << "outgoingRinging 4" << "Ringing [OUT]" << "0110000" << hangUp << hold
                                   << QStringList{"startRing"};
    QTest::newRow("connected") << "complete 4" << "Connected..." << "0111000" << hangUp << hold
                               << QStringList{"stopRing"};
    // All seven buttons are disabled while the login is under way, yet both icons stay as they
    // were.
    QTest::newRow("logging in") << "requested" << "Logging in..." << "0000000" << hangUp << resume
                                << QStringList{};
    QTest::newRow("dial refused keeps the buttons") << "refused 0600" << "Call Failed [0600]" << "0111000" << hangUp
                                                    << resume << QStringList{};
    QTest::newRow("registration not sent") << "notSent" << "Bad Server [127.0.0.1]" << "0000011" << dial << hold
                                           << QStringList{};
    // The registration states differ in what they leave enabled: 0 leaves Settings, 1 leaves Drop,
    // 3 and 4 leave Settings and Phonebook, and 2 gives the same buttons as "registered".
    QTest::newRow("reg. inactive") << "regState 0" << "Reg. Inactive [alice]" << "0000010" << hangUp << resume
                                   << QStringList{};
    QTest::newRow("reg. connecting") << "regState 1" << "Connecting..." << "0100000" << hangUp << resume
                                     << QStringList{};
    QTest::newRow("logged in") << "regState 2" << "Logged In [ alice ]" << "1010111" << dial << hold
                               << QStringList{};
    QTest::newRow("reg. rejected") << "regState 3" << "Reg. Rejected [alice]" << "0000011" << dial << hold
                                   << QStringList{};
    QTest::newRow("reg. timeout") << "regState 4" << "Reg. Timeout [alice]" << "0000011" << dial << hold
                                  << QStringList{};
}

void CallDisplayTest::eventsSetStatusButtonsAndIcons()
{
    QFETCH(QString, event);
    QFETCH(QString, status);
    QFETCH(QString, buttons);
    QFETCH(QString, combinedIcon);
    QFETCH(QString, holdIcon);
    QFETCH(QStringList, requests);
    // Brings the display into the known starting state. The requests made on the way are thrown
    // away, so that the last comparison sees those of the event alone.
    raise(QStringLiteral("hold 1"));
    phone.engine->takeRequests();

    raise(event);
    QCOMPARE(phone.find<QLabel>("label_StatusText")->text(), status);
    QCOMPARE(enabledButtons(), buttons);
    QVERIFY(shows("pushButton_DialAnsDrop", combinedIcon));
    QVERIFY(shows("pushButton_HoldResume", holdIcon));
    QCOMPARE(phone.engine->takeRequests(), requests);
}

void CallDisplayTest::incomingRingShowsTheCallerInTheEntry()
{
    // The last argument is false for an incoming call. The signal below names call 7, but the
    // caller shown comes from this record, the selected one.
    selected() = createCallRecord(QStringLiteral("x"), QStringLiteral("Carol"), QStringLiteral("0301"), false);
    emit phone.engine->signalIncomingRinging(7);
    QCOMPARE(phone.engine->takeRequests(), QStringList{"startRing"});
    QCOMPARE(phone.find<QLabel>("label_StatusText")->text(), QStringLiteral("Ringing [IN - 0301]"));
    QCOMPARE(phone.find<QLineEdit>("lineEdit_TelNumber")->text(), QStringLiteral("0301"));
    // Dial and DialAnsDrop can answer and Drop can reject; there is nothing to hold yet.
    QCOMPARE(enabledButtons(), QStringLiteral("1110000"));
    QVERIFY(shows("pushButton_DialAnsDrop", QStringLiteral(":/controlPad/Answer_a.png")));
    QCOMPARE(phone.find<QLabel>("label_ContactName")->text(), QStringLiteral("Carol"));

    // A name the directory finds later joins a caller nobody had named.
    selected() = createCallRecord(QStringLiteral("x"), QString(), QStringLiteral("0302"), false);
    // The second caller has no name, so "Carol" must vanish from the display.
    emit phone.engine->signalIncomingRinging(8);
    QCOMPARE(phone.find<QLabel>("label_ContactName")->text(), QString());
    selected().setCallerIdName(QStringLiteral("Dora"));
    // The record already carries the name, but the signal is for call 8, which is not the selected
    // key, so the label has to stay empty.
    emit phone.engine->signalCallerNamed(8);
    QCOMPARE(phone.find<QLabel>("label_ContactName")->text(), QString());
    emit phone.engine->signalCallerNamed(-1); // the selected call
    QCOMPARE(phone.find<QLabel>("label_ContactName")->text(), QStringLiteral("Dora"));
}

void CallDisplayTest::callEndClearsTheCallAndStartsANewNumber()
{
    // Saved first, so that the call register holds this call as its newest when the end of the
    // call makes the window read it again.
    CallRecord ended = createCallRecord(QStringLiteral("x"), QString(), QStringLiteral("0302"), true);
    ended.save();
    phone.engine->calls()[9] = ended;
    // Disabled by hand, so that finding it enabled later proves that the end of the call did it.
    // The digit puts something into the number entry for the end to deal with.
    phone.find<QPushButton>("pushButton_CallRecord_Forward")->setEnabled(false);
    phone.find<QPushButton>("pushButton_Number_5")->click();
    phone.engine->takeRequests();

    emit phone.engine->signalInactive(9);
    QCOMPARE(phone.engine->takeRequests(), QStringList{"stopRing"});
    // The window removes the ended call's record from the engine, so the end reason case below has
    // to put one back.
    QVERIFY(!phone.engine->calls().contains(9));
    QCOMPARE(phone.find<QLabel>("label_StatusText")->text(), QStringLiteral("Dropped [9]"));
    QCOMPARE(enabledButtons(), QStringLiteral("1010111"));
    QVERIFY(phone.find<QPushButton>("pushButton_CallRecord_Forward")->isEnabled());
    // The register was read again, and the first step forward shows the newest call.
    phone.find<QPushButton>("pushButton_CallRecord_Forward")->click();
    QCOMPARE(phone.find<QLineEdit>("lineEdit_TelNumber")->text(), QStringLiteral("0302"));
    // The next digit starts a new number.
    emit phone.engine->signalInactive(9);
    // The entry holds "0302" at this point. The digit must replace it and give "7", not "03027".
    phone.find<QPushButton>("pushButton_Number_7")->click();
    QCOMPARE(phone.find<QLineEdit>("lineEdit_TelNumber")->text(), QStringLiteral("7"));

    // A call the phone ended itself says why instead of its number.
    ended.setEndReason(QStringLiteral("going to sleep"));
    phone.engine->calls()[9] = ended;
    // With an end reason in the record, the brackets hold that reason where the first end showed
    // "Dropped [9]".
    emit phone.engine->signalInactive(9);
    QCOMPARE(phone.find<QLabel>("label_StatusText")->text(), QStringLiteral("Dropped [going to sleep]"));
}

void CallDisplayTest::lockShowsWhileAnEncryptedCallLasts()
{
    QLabel *lock = phone.find<QLabel>("label_Encrypted");
    // A child of a hidden window is never visible, so without this check the tests for an absent
    // lock would prove nothing.
    QVERIFY(phone.window->isVisible());
    QVERIFY(!lock->isVisible());
    // Being connected is not enough to show the lock; it waits for signalEncrypted.
    emit phone.engine->signalComplete(3);
    QVERIFY(!lock->isVisible());
    emit phone.engine->signalEncrypted(3);
    QVERIFY(lock->isVisible());
    // A visible label without a picture would show nothing, so the picture is checked as well.
    QVERIFY(!lock->pixmap().isNull());
    emit phone.engine->signalInactive(3);
    QVERIFY(!lock->isVisible());
}

void CallDisplayTest::hdMarkShowsWhileAWidebandCallLasts()
{
    QLabel *hd = phone.find<QLabel>("label_Wideband");
    QVERIFY(!hd->isVisible());
    // As with the lock, a plain connection shows no mark; only signalWideband does, and the end of
    // the call takes it away.
    emit phone.engine->signalComplete(3);
    QVERIFY(!hd->isVisible());
    emit phone.engine->signalWideband(3);
    QVERIFY(hd->isVisible());
    QVERIFY(!hd->pixmap().isNull());
    emit phone.engine->signalInactive(3);
    QVERIFY(!hd->isVisible());
}

// With two calls, the end of the one ringing second leaves the first one's
// record, so the dial pad still sends digits to it, and Enter, one press,
// takes it off hold; the display shows that call's own codec and encryption.
void CallDisplayTest::endOfASecondCallKeepsTheFirstOne()
{
    // The first call is outgoing, connected and neither wideband nor encrypted; the second one,
    // under key 1, is incoming and unanswered but has both marks. Whatever mark is left after the
    // second call ends would therefore be wrong.
    selected() = createCallRecord(QStringLiteral("x"), QString(), QStringLiteral("600"), true);
    selected().setActive(true);
    selected().setCodec(QStringLiteral("ulaw"));
    phone.engine->calls()[1] = createCallRecord(QStringLiteral("x"), QString(), QStringLiteral("9000"), false);
    phone.engine->calls()[1].setCodec(QStringLiteral("g722"));
    phone.engine->calls()[1].setEncrypted(true);
    emit phone.engine->signalEncrypted(1);
    emit phone.engine->signalWideband(1);
    // Put on hold directly in the record, without a signal, so the window can learn of it only by
    // reading the record when the other call ends.
    selected().setProperty(QStringLiteral("isHold"), QStringLiteral("true"));

    emit phone.engine->signalInactive(1);
    // The lock and the HD mark were the ended call's.
    QVERIFY(!phone.find<QLabel>("label_Encrypted")->isVisible());
    QVERIFY(!phone.find<QLabel>("label_Wideband")->isVisible());
    QVERIFY(!phone.engine->calls().contains(1));
    QVERIFY(phone.engine->calls().contains(-1));
    // The status returns to the remaining call and its number rather than reporting the dropped
    // one.
    QCOMPARE(phone.find<QLabel>("label_StatusText")->text(), QStringLiteral("On Hold [600]"));
    QCOMPARE(enabledButtons(), QStringLiteral("0111000"));
    QVERIFY(shows("pushButton_DialAnsDrop", QStringLiteral(":/controlPad/HangUp_a.png")));
    QVERIFY(shows("pushButton_HoldResume", QStringLiteral(":/controlPad/Resume_a.png")));
    phone.engine->takeRequests();
    phone.find<QPushButton>("pushButton_Number_5")->click();
    phone.find<QPushButton>("pushButton_DialAnsDrop")->click();
    const QStringList requests = phone.engine->takeRequests();
    // The first request is left out of the comparison; exactly these two must follow it. The digit
    // goes to the remaining call as a tone, and Enter resumes that call instead of hanging up or
    // dialling.
    QCOMPARE(requests.mid(1), (QStringList{"dtmf 5", "resume -1"}));
}

// Being accepted or timing out leaves even the status text alone, while the other events replace
// it. The buttons stay those of the call in each row: "0111000" when connected, "0110000" while
// calling, when there is nothing to hold.
void CallDisplayTest::registrationKeepsTheDisplayOfACall_data()
{
    QTest::addColumn<QString>("call");  // the event that showed the call
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("buttons");
    QTest::newRow("accepted") << "complete 0" << "regState 2" << "Connected..." << "0111000";
    QTest::newRow("timed out") << "complete 0" << "regState 4" << "Connected..." << "0111000";
    QTest::newRow("rejected") << "complete 0" << "regState 3" << "Reg. Rejected [alice]" << "0111000";
    QTest::newRow("inactive") << "complete 0" << "regState 0" << "Reg. Inactive [alice]" << "0111000";
    QTest::newRow("requested") << "complete 0" << "requested" << "Logging in..." << "0111000";
    QTest::newRow("accepted while calling") << "calling 0" << "regState 2" << "Calling [0]..." << "0110000";
    QTest::newRow("rejected while calling") << "calling 0" << "regState 3" << "Reg. Rejected [alice]" << "0110000";
}

// A call in progress, connected or still being placed, can always be hung up.
void CallDisplayTest::registrationKeepsTheDisplayOfACall()
{
    QFETCH(QString, call);
    QFETCH(QString, event);
    selected() = createCallRecord(QStringLiteral("x"), QString(), QStringLiteral("600"), true);
    // Only the "complete" rows have a connected call; in the "calling" rows the record exists but
    // is not active.
    selected().setActive(call.startsWith(QLatin1String("complete")));
    raise(call);
    raise(event);
    // QTEST compares with the column of that name in the current row, so status and buttons need
    // no QFETCH.
    QTEST(phone.find<QLabel>("label_StatusText")->text(), "status");
    QTEST(enabledButtons(), "buttons");
    QVERIFY(shows("pushButton_DialAnsDrop", QStringLiteral(":/controlPad/HangUp_a.png")));
}

// "call" names the state that the test builds for the selected record: "none" has no record,
// "calling" and "outgoing" are outgoing calls before and after the connection, "ringing" and
// "answered" the same for incoming ones.
void CallDisplayTest::callButtonsFollowTheSelectedCall_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("requests");
    // 555 is what the test's three presses of the 5 key leave in the number entry.
    const QString dialed = QStringLiteral("dial Default_Account||555");
    QTest::newRow("no call: dial") << "none" << "pushButton_Dial" << QStringList{dialed};
    QTest::newRow("no call: Enter") << "none" << "pushButton_DialAnsDrop" << QStringList{dialed};
    QTest::newRow("no call: drop") << "none" << "pushButton_Drop" << QStringList{};
    // While a call is still being placed, the combined button dials the entered number; once the
    // call is connected, as in the "talking" row, the same button hangs up.
    QTest::newRow("calling: a second call") << "calling" << "pushButton_DialAnsDrop" << QStringList{dialed};
    QTest::newRow("calling: drop") << "calling" << "pushButton_Drop" << QStringList{"interrupt"};
    QTest::newRow("talking: Enter hangs up") << "outgoing" << "pushButton_DialAnsDrop" << QStringList{"interrupt"};
    QTest::newRow("talking: drop") << "outgoing" << "pushButton_Drop" << QStringList{"interrupt"};
    // The order counts: the answer goes out before the ringing is stopped.
    QTest::newRow("ringing here: dial answers") << "ringing" << "pushButton_Dial" << QStringList{"answer -1", "stopRing"};
    QTest::newRow("ringing here: drop rejects") << "ringing" << "pushButton_Drop" << QStringList{"reject -1"};
    QTest::newRow("answered: Enter hangs up") << "answered" << "pushButton_DialAnsDrop" << QStringList{"interrupt"};
    QTest::newRow("answered: drop") << "answered" << "pushButton_Drop" << QStringList{"interrupt"};
}

void CallDisplayTest::callButtonsFollowTheSelectedCall()
{
    QFETCH(QString, call);
    QFETCH(QString, button);
    QFETCH(QStringList, requests);
    const bool incoming = call == QLatin1String("ringing") || call == QLatin1String("answered");
    if (call != QLatin1String("none")) {
        selected() = createCallRecord(QStringLiteral("x"), QString(), QStringLiteral("1"), !incoming);
        selected().setActive(call == QLatin1String("outgoing") || call == QLatin1String("answered"));
    }
    // The digits are pressed after the record is in place, so during a connected call they may
    // also be sent as tones. Those requests are discarded before the button under test is pressed.
    for (const char *digit : {"pushButton_Number_5", "pushButton_Number_5", "pushButton_Number_5"})
        phone.find<QPushButton>(digit)->click();
    phone.engine->takeRequests();
    QPushButton *pressed = phone.find<QPushButton>(qPrintable(button));
    // No event has set the buttons for this state, and click() does nothing on a disabled button.
    pressed->setEnabled(true);
    pressed->click();
    QCOMPARE(phone.engine->takeRequests(), requests);
    if (call == QLatin1String("none") && button == QLatin1String("pushButton_Drop")) {
        // The look-up leaves a default record behind, which the next Drop hangs up.
        QCOMPARE(phone.engine->calls().size(), 1);
        // The first press made no request, but it now finds a record, so the same button asks for
        // an interrupt.
        pressed->click();
        QCOMPARE(phone.engine->takeRequests(), QStringList{"interrupt"});
    }
}

void CallDisplayTest::holdAndResumeAlternate()
{
    QPushButton *holdResume = phone.find<QPushButton>("pushButton_HoldResume");
    holdResume->setEnabled(true);
    // Without a connected call the button must request nothing, even when it is enabled.
    holdResume->click();
    QCOMPARE(phone.engine->takeRequests(), QStringList{});

    selected().setActive(true);
    for (int press = 0; press < 3; ++press) {
        // Enabled again on each pass, so that the test depends on the requests and not on what the
        // last press did to the button.
        holdResume->setEnabled(true);
        holdResume->click();
    }
    QCOMPARE(phone.engine->takeRequests(), (QStringList{"hold -1", "resume -1", "hold -1"}));
    // Three presses make hold, resume, hold, so the display ends on hold and offers to resume.
    QCOMPARE(phone.find<QLabel>("label_StatusText")->text(), QStringLiteral("HoldCall [-1]"));
    QVERIFY(shows("pushButton_HoldResume", QStringLiteral(":/controlPad/Resume_a.png")));
}

// A link or the command line dials without touching the number entry: the
// display still shows whom the call goes to.
void CallDisplayTest::aPlacedCallShowsItsNumber()
{
    // The record sits under the call's own number, 4, and nothing is typed, so the entry and the
    // name can only come from this record.
    phone.engine->calls()[4] = createCallRecord(QStringLiteral("x"), QStringLiteral("Dave"), QStringLiteral("0604"), true);
    raise(QStringLiteral("calling 4"));
    QCOMPARE(phone.find<QLineEdit>("lineEdit_TelNumber")->text(), QStringLiteral("0604"));
    QCOMPARE(phone.find<QLabel>("label_ContactName")->text(), QStringLiteral("Dave"));
    // The connection must not clear the number again.
    raise(QStringLiteral("complete 4"));
    QCOMPARE(phone.find<QLineEdit>("lineEdit_TelNumber")->text(), QStringLiteral("0604"));
}

void CallDisplayTest::longStatusTextsFitTheDisplay_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("whole"); // drawn whole, perhaps smaller
    QTest::newRow("short") << "Connected..." << true;
    QTest::newRow("bad server") << "Bad Server [127.0.0.1:70000]" << true;
    // Too long even at the smallest size, so the label has to leave out the middle.
    QTest::newRow("far too long") << "Bad Server [a-very-long-host-name.example.com:4569]" << false;
}

void CallDisplayTest::longStatusTextsFitTheDisplay()
{
    QFETCH(QString, status);
    QFETCH(bool, whole);
    auto *label = phone.find<FittingLabel>("label_StatusText");
    label->setText(status);
    // text() keeps the full status even when less is drawn; the accessible name in StatusLine is
    // read from it.
    QCOMPARE(label->text(), status);
    QFont drawn = label->font();
    // The width is measured in the size the label chose, not in its nominal font, which may be
    // larger.
    drawn.setPointSizeF(label->fittedPointSize());
    QVERIFY(drawn.pointSizeF() >= FittingLabel::kSmallestPointSize);
    QVERIFY(QFontMetricsF(drawn).horizontalAdvance(label->shownText()) <= label->contentsRect().width());
    // Works both ways: a text marked whole must be drawn unchanged, and one that is not must
    // really be shortened.
    QCOMPARE(label->shownText() == status, whole);
    if (!whole) {
        // Both ends stay: what happened and the port.
        QVERIFY(label->shownText().startsWith(QLatin1String("Bad Server")));
        QVERIFY(label->shownText().endsWith(QLatin1String(":4569]")));
    }
}

// Supplies main() with the application object that widgets need. The generated code is included
// below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(CallDisplayTest)
#include "calldisplay_test.moc"
