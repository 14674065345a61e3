/*
 * Runs the whole phone window against local test servers to check how two accounts share it. Each
 * test starts its own RealPhone, drives it through buttons, menus and dialogs found by object
 * name, then compares three sources: the widgets, the stored QSettings and the servers' own
 * output. The home account logs in at the server RealPhone works with, the office account at a
 * TestServerProcess the test starts itself. Modal dialogs and the popup menu block the code that
 * opens them, so their answers are set up before the click or trigger.
 */
#include "account.h"
#include "modaldialogs.h"
#include "settingsdialog.h"
#include "iaxwrapper.h"
#include "mainwindow.h"
#include "prefs.h"
#include "realphone.h"

#include <QApplication>
#include <QAction>
#include <QComboBox>
#include <QInputDialog>
#include <QMessageBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

// Two accounts at two servers, registered at once: calls in are told apart
// by the server they come from, calls out leave from the chosen account.
class E2eAccountsTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this slot once, before the first test, so the process is prepared before any
    // phone exists.
    void initTestCase() { RealPhone::prepareProcess(); }
    void callsComeInOnTheirAccountAndGoOutFromTheChosenOne();
    void chooserOnlyWithSeveralAccountsAndTheSettingOn();
    void accountsAreAddedAndRemovedFromTheMenu();
};

namespace {

// Serves both as the id the account is created under and as the value expected in the call
// register and in the stored default.
const QString officeId = QStringLiteral("Office_Account");

// carol's account at the second server, the phone's second account.
RealPhone::Settings withOffice(const QString &officeServer)
{
    // The address is captured by value because the returned function runs after this one has
    // ended, when the reference parameter may be gone.
    return [officeServer](Prefs &prefs) {
        prefs.currentAccountOrBuiltIn()->setAlias(QStringLiteral("Home"));
        prefs.currentAccountOrBuiltIn()->save();
        Account *office = prefs.account(prefs.addAccount(officeId));
        office->setAlias(QStringLiteral("Office"));
        office->setUsername(QStringLiteral("carol"));
        office->setPassword(QStringLiteral("carolpw"));
        office->setServer(officeServer);
        office->save();
    };
}

// findChild gives null unless both the type and the object name match, so the names passed here
// must follow those in the window.
template <typename T>
T *child(RealPhone &phone, const char *name)
{
    return phone.window->findChild<T *>(QLatin1String(name));
}

// A hidden label counts as no account: the result is then empty, whatever text the label still
// holds.
QString callAccount(RealPhone &phone)
{
    const auto *label = child<QLabel>(phone, "label_CallAccount");
    return label->isVisible() ? label->text() : QString();
}

// Opens the recent numbers and picks the entry `pick` (none: the menu closes); returns what it offered.
QStringList pickRecentNumber(RealPhone &phone, int pick)
{
    QStringList offered;
    // Queued before the click, since click() stays inside the open menu and the zero timer can
    // only fire from there. The references to locals hold because the click returns after the menu
    // has closed.
    QTimer::singleShot(0, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *action : menu->actions())
            offered << action->text();
        // A negative or too large index picks nothing. The menu is still closed below, as
        // trigger() alone does not close it and the click would not return.
        if (pick >= 0 && pick < offered.size())
            menu->actions().at(pick)->trigger();
        menu->close();
    });
    child<QPushButton>(phone, "pushButton_RecentNumbers")->click();
    return offered;
}

} // namespace

void E2eAccountsTest::callsComeInOnTheirAccountAndGoOutFromTheChosenOne()
{
    RealPhone phone;
    // Both servers take 600, so the number says nothing about the account used; which server logs
    // the call does.
    vesk::testing::TestServerProcess office("user carol carolpw\nextension 600 echo\n");
    const QString officeServer = QStringLiteral("127.0.0.1:%1").arg(office.port());
    QVERIFY2(phone.startLoggedIn(1, withOffice(officeServer)), qPrintable(phone.status()));
    QVERIFY(office.waitForLine({"\"registered\"", "carol"}, std::chrono::seconds(30)));
    auto *chooser = child<QComboBox>(phone, "comboBox_Account");
    QVERIFY(chooser->isVisible());
    QVERIFY(!child<QLabel>(phone, "label_StatusCaption")->isVisible());
    QCOMPARE(chooser->count(), 2);
    QCOMPARE(chooser->currentText(), QStringLiteral("Home"));

    // Dialled from the account shown: bob's server takes it.
    phone.press(QStringLiteral("600"));
    phone.pressEnter();
    QVERIFY2(phone.waitForStatus(QStringLiteral("Connected...")), qPrintable(phone.status()));
    QCOMPARE(callAccount(phone), QStringLiteral("Home"));
    QVERIFY(!chooser->isEnabled());
    phone.pressEnter();
    QVERIFY2(phone.waitForStatusStart(QStringLiteral("Dropped [")), qPrintable(phone.status()));
    // Kept as a baseline for the end of the test. Comparing counts, not expecting exactly one,
    // leaves open how many matching lines a single call writes.
    const int homeCallLines = phone.serverLines({"\"call\"", "\"600\""});
    QVERIFY(homeCallLines > 0);

    // The office server rings carol: the call is the office's, on the display and in the register.
    office.send("call carol");
    QVERIFY2(phone.waitForStatus(QStringLiteral("Ringing [IN - 9000]")), qPrintable(phone.status()));
    QCOMPARE(callAccount(phone), QStringLiteral("Office"));
    phone.button("pushButton_Drop")->click();
    QVERIFY(office.waitForLine({"\"rejected\""}));
    QVERIFY2(phone.waitForStatusStart(QStringLiteral("Dropped [")), qPrintable(phone.status()));
    QCOMPARE(callAccount(phone), QString());
    // The register lists the newest call first: index 0 is the office's incoming call, index 1 the
    // earlier one dialled from home.
    QList<CallRecord> calls = phone.callRegister();
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls[0].accountId(), officeId);
    QVERIFY(!calls[0].outgoing());
    QCOMPARE(calls[1].accountId(), QStringLiteral("Default_Account"));

    // The register view names each entry's account.
    phone.button("pushButton_CallRecord_Forward")->click();
    QCOMPARE(callAccount(phone), QStringLiteral("Office"));
    phone.button("pushButton_CallRecord_Forward")->click();
    QCOMPARE(callAccount(phone), QStringLiteral("Home"));
    QCOMPARE(phone.numberEntry(), QStringLiteral("600"));

    // Choosing the office: its registration on the display, and the choice is kept.
    chooser->setCurrentIndex(1);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a user's choice, so the test
    // emits it to stand for the user.
    emit chooser->activated(1);
    QCOMPARE(phone.status(), QStringLiteral("Logged In [ carol ]"));
    QCOMPARE(QSettings().value(QStringLiteral("/accounts/defaultAccountId")).toString(), officeId);

    // The number dialled last is offered again, and now goes out through the office.
    phone.press(QStringLiteral("1"));
    QCOMPARE(pickRecentNumber(phone, 0), QStringList{QStringLiteral("600")});
    QCOMPARE(phone.numberEntry(), QStringLiteral("600"));
    phone.pressEnter();
    QVERIFY2(phone.waitForStatus(QStringLiteral("Connected...")), qPrintable(phone.status()));
    QVERIFY(office.waitForLine({"\"call\"", "\"600\""}));
    QCOMPARE(callAccount(phone), QStringLiteral("Office"));
    phone.pressEnter();
    QVERIFY2(phone.waitForStatusStart(QStringLiteral("Dropped [")), qPrintable(phone.status()));
    calls = phone.callRegister();
    QCOMPARE(calls[0].accountId(), officeId);
    QVERIFY(calls[0].outgoing());
    // An unchanged count proves that the second call to 600 did not also reach the home server.
    QCOMPARE(phone.serverLines({"\"call\"", "\"600\""}), homeCallLines);
}

void E2eAccountsTest::chooserOnlyWithSeveralAccountsAndTheSettingOn()
{
    {
        // The enclosing block destroys this phone before the next one starts with other settings.
        RealPhone phone;
        QVERIFY2(phone.startLoggedIn(), qPrintable(phone.status()));
        QVERIFY(!child<QComboBox>(phone, "comboBox_Account")->isVisible());
        QVERIFY(child<QLabel>(phone, "label_StatusCaption")->isVisible());
        QVERIFY(child<QPushButton>(phone, "pushButton_RecentNumbers")->isVisible());
        // Nothing dialled yet: nothing to offer.
        QVERIFY(!child<QPushButton>(phone, "pushButton_RecentNumbers")->isEnabled());
    }
    RealPhone phone;
    const auto twoAccountsCombosOff = [&](Prefs &prefs) {
        // No office server runs in this test; the second account only has to exist for there to be
        // several.
        withOffice(QStringLiteral("127.0.0.1:9"))(prefs);
        QSettings().setValue(QStringLiteral("/session/showAccountNumberCombos"), false);
    };
    QVERIFY2(phone.startLoggedIn(1, twoAccountsCombosOff), qPrintable(phone.status()));
    QVERIFY(!child<QComboBox>(phone, "comboBox_Account")->isVisible());
    QVERIFY(!child<QPushButton>(phone, "pushButton_RecentNumbers")->isVisible());
    QVERIFY(child<QLabel>(phone, "label_StatusCaption")->isVisible());

    // The phone's menu turns the setting on, for now and the next start.
    auto *combos = child<QAction>(phone, "action_ShowAccountNumberCombos");
    // trigger() toggles a checkable action, so it turns the setting on only if it was off before.
    QVERIFY(!combos->isChecked());
    combos->trigger();
    QVERIFY(child<QComboBox>(phone, "comboBox_Account")->isVisible());
    QVERIFY(child<QPushButton>(phone, "pushButton_RecentNumbers")->isVisible());
    QVERIFY(!child<QLabel>(phone, "label_StatusCaption")->isVisible());
    QCOMPARE(QSettings().value(QStringLiteral("/session/showAccountNumberCombos")).toBool(), true);
}

namespace {

QStringList storedAccounts()
{
    // childGroups() returns the account ids alone; defaultAccountId is a plain key in the same
    // group and is not listed.
    QSettings settings;
    settings.beginGroup(QStringLiteral("accounts"));
    return settings.childGroups();
}

// Proves that the settings dialog really opened: a cancelled account leaves the same state as a
// dialog that never came. It is not reset, so the expected values run on, 1 and then 2.
int settingsAnswered = 0;

// Names the new account, then answers its settings dialog with `fill` (none: cancels it).
void answerNewAccount(const QString &name, std::function<void(SettingsDialog *)> fill)
{
    // Must be called before the action that opens the name dialog. The handler for the settings
    // dialog is in turn set before accept(), which lets that dialog follow. Captures are by value
    // because the handlers run after this function has returned.
    whenModalOpens<QInputDialog>([name, fill](QInputDialog *ask) {
        ask->setTextValue(name);
        whenModalOpens<SettingsDialog>([fill](SettingsDialog *dialog) {
            ++settingsAnswered;
            if (!fill) {
                dialog->cancelButton->click();
                return;
            }
            fill(dialog);
            dialog->okButton->click();
        });
        ask->accept();
    });
}

} // namespace

void E2eAccountsTest::accountsAreAddedAndRemovedFromTheMenu()
{
    RealPhone phone;
    vesk::testing::TestServerProcess office("user carol carolpw\nextension 600 echo\n");
    const QString officeServer = QStringLiteral("127.0.0.1:%1").arg(office.port());
    QVERIFY2(phone.startLoggedIn(), qPrintable(phone.status()));
    auto *chooser = child<QComboBox>(phone, "comboBox_Account");
    const auto trigger = [&](const char *action) { child<QAction>(phone, action)->trigger(); };
    // With a single account there is nothing that may be removed.
    QVERIFY(!child<QAction>(phone, "action_RemoveAccount")->isEnabled());

    // A new account whose settings are cancelled leaves nothing behind.
    answerNewAccount(QStringLiteral("Office"), {});
    trigger("action_NewAccount");
    QCOMPARE(settingsAnswered, 1);
    QCOMPARE(storedAccounts(), QStringList{QStringLiteral("Default_Account")});
    QVERIFY(!chooser->isVisible());
    QCOMPARE(phone.status(), QStringLiteral("Logged In [ bob ]"));

    answerNewAccount(QStringLiteral("Office"), [&](SettingsDialog *dialog) {
        dialog->lineEdit_Username->setText(QStringLiteral("carol"));
        dialog->lineEdit_Password->setText(QStringLiteral("carolpw"));
        dialog->lineEdit_ServerName->setText(officeServer);
    });
    trigger("action_NewAccount");
    QCOMPARE(settingsAnswered, 2);
    QVERIFY(office.waitForLine({"\"registered\"", "carol"}, std::chrono::seconds(30)));
    QVERIFY2(phone.waitForStatus(QStringLiteral("Logged In [ carol ]")), qPrintable(phone.status()));
    QVERIFY(chooser->isVisible());
    QCOMPARE(chooser->currentText(), QStringLiteral("Office"));
    QCOMPARE(storedAccounts().size(), 2);
    // bob stays registered beside it.
    QVERIFY(phone.waitForServer({"\"registered\"", "bob"}, 2));

    whenModalOpens<QInputDialog>([](QInputDialog *ask) {
        // The surrounding spaces are deliberate: the chooser is expected to show the name trimmed.
        ask->setTextValue(QStringLiteral(" Work "));
        ask->accept();
    });
    trigger("action_RenameAccount");
    QCOMPARE(chooser->currentText(), QStringLiteral("Work"));

    whenModalOpens<QMessageBox>([](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); });
    trigger("action_RemoveAccount");
    // Removing the account must also release its registration, which only the office server can
    // confirm.
    QVERIFY(office.waitForLine({"\"unregistered\"", "carol"}));
    QCOMPARE(storedAccounts(), QStringList{QStringLiteral("Default_Account")});
    // The removed account was the current one, so the stored default has to move to the one that
    // remains.
    QCOMPARE(QSettings().value(QStringLiteral("/accounts/defaultAccountId")).toString(),
             QStringLiteral("Default_Account"));
    QVERIFY(!chooser->isVisible());
    QCOMPARE(phone.status(), QStringLiteral("Logged In [ bob ]"));
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(E2eAccountsTest)
#include "e2e_accounts_test.moc"
