/*
 * Changes a mailbox's counts on the test server by text commands and waits until the envelope
 * button shows them. Both phones refresh every second, so a new count arrives after a short delay
 * and each change is followed by a wait. One test stores a voicemail number and goes on to call it
 * from the button; the other leaves it out and finds the button showing the count but disabled.
 */
#include "account.h"
#include "mainwindow.h"
#include "prefs.h"
#include "realphone.h"

#include <QPushButton>
#include <QTest>

// The mailbox's count from the server's registration replies on the display,
// kept up to date by every refresh, and the envelope that calls voicemail.
class E2eMailboxTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { RealPhone::prepareProcess(); }
    void envelopeFollowsEveryRefreshAndCallsVoicemail();
    void withoutVoicemailNumberOnlyNewMessagesShow();
};

namespace {

// Refreshes every second, so a changed count shows within a few.
const std::vector<std::string> quickRefresh{"--max-refresh", "1"};

QPushButton *envelope(RealPhone &phone)
{
    return phone.window->findChild<QPushButton *>(QStringLiteral("pushButton_Voicemail"));
}

// The text must match exactly and the button must be visible, so an empty text means an envelope
// shown without a count, not a hidden one.
bool waitForEnvelope(RealPhone &phone, const QString &text)
{
    return QTest::qWaitFor([&] { return envelope(phone)->isVisible() && envelope(phone)->text() == text; },
                           RealPhone::PatienceMs);
}

} // namespace

void E2eMailboxTest::envelopeFollowsEveryRefreshAndCallsVoicemail()
{
    // The mailbox starts with 2 new and 5 old messages, giving the text "2" at first login;
    // extension *97 lets the later call be answered.
    RealPhone phone(RealPhone::standardConfig + "mailbox bob 2 5\nextension *97 echo\n", quickRefresh);
    QVERIFY2(phone.startLoggedIn(1, [](Prefs &prefs) {
        prefs.currentAccountOrBuiltIn()->setVoicemailNumber(QStringLiteral("*97"));
        prefs.currentAccountOrBuiltIn()->save();
    }), qPrintable(phone.status()));
    QVERIFY(waitForEnvelope(phone, QStringLiteral("2")));
    QVERIFY(envelope(phone)->toolTip().startsWith(QStringLiteral("2 new, 5 old messages")));

    phone.server.send("mailbox bob 4 5");
    QVERIFY(waitForEnvelope(phone, QStringLiteral("4")));
    phone.server.send("mailbox bob 0 9");
    // With 0 new and 9 old the count goes but the envelope stays, because a voicemail number is
    // stored and the old messages can still be heard.
    QVERIFY(waitForEnvelope(phone, QString()));
    QVERIFY(envelope(phone)->isEnabled());
    QVERIFY(envelope(phone)->toolTip().startsWith(QStringLiteral("0 new, 9 old messages")));

    envelope(phone)->click();
    QVERIFY2(phone.waitForStatus(QStringLiteral("Connected...")), qPrintable(phone.status()));
    QVERIFY(phone.waitForServer({"\"call\"", "*97"}));
    // A second press during the call neither hangs it up nor dials again.
    envelope(phone)->click();
    QCOMPARE(phone.status(), QStringLiteral("Connected..."));
    // Enter hangs up, which also shows that the call was still there after the second press.
    phone.pressEnter();
    QVERIFY2(phone.waitForStatusStart(QStringLiteral("Dropped [")), qPrintable(phone.status()));
    QCOMPARE(phone.callRegister().value(0).callerIdNumber(), QStringLiteral("*97"));
}

void E2eMailboxTest::withoutVoicemailNumberOnlyNewMessagesShow()
{
    RealPhone phone(RealPhone::standardConfig, quickRefresh);
    QVERIFY2(phone.startLoggedIn(), qPrintable(phone.status()));
    QVERIFY(!envelope(phone)->isVisible());
    phone.server.send("mailbox bob 3 0");
    QVERIFY(waitForEnvelope(phone, QStringLiteral("3")));
    QVERIFY(!envelope(phone)->isEnabled());
    // Old messages alone hide the envelope here, unlike the 0 and 9 of the other test.
    phone.server.send("mailbox bob 0 3");
    QVERIFY(QTest::qWaitFor([&] { return !envelope(phone)->isVisible(); }, RealPhone::PatienceMs));
}

QTEST_MAIN(E2eMailboxTest)
#include "e2e_mailbox_test.moc"
