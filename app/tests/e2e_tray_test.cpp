#include "account.h"
#include "iaxwrapper.h"
#include "mainwindow.h"
#include "phonetray.h"
#include "prefs.h"
#include "realphone.h"

#include <QAction>
#include <QMenu>
#include <QTest>

// The phone docked in the tray, with the real window and engine: the icon
// follows registration and calls, a click shows and hides the handset,
// closing hides it; where there is no tray, or "docked" is off, the window
// behaves as it always did.
class E2eTrayTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { RealPhone::prepareProcess(); }
    void dockedIconFollowsThePhone();
    void withoutTrayOrDockingTheWindowStays_data();
    void withoutTrayOrDockingTheWindowStays();
};

namespace {

QStringList menuTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator() && action->isVisible())
            texts << action->text();
    }
    return texts;
}

} // namespace

void E2eTrayTest::dockedIconFollowsThePhone()
{
    RealPhone phone;
    phone.trayAvailable = true;
    QVERIFY2(phone.startLoggedIn(1, [](Prefs &prefs) {
        prefs.setDocked(true);
        prefs.setHiddenOnStartup(true);
    }), qPrintable(phone.status()));
    QVERIFY(!phone.window->isVisible());
    PhoneTray &tray = *phone.tray();
    QVERIFY(tray.docked());
    tray.toggleWindow();
    QVERIFY(phone.window->isVisible());
    QCOMPARE(tray.state(), PhoneTray::State::Registered);
    QCOMPARE(tray.toolTip(), QStringLiteral("VeskPhone: logged in"));
    emit tray.menu()->aboutToShow();
    QCOMPARE(menuTexts(tray.menu()), (QStringList{"Show", "Disconnect", "Do not disturb", "Settings", "Quit"}));

    // Do not disturb from the tray and from the handset's key stay in step.
    auto *doNotDisturb = tray.menu()->findChild<QAction *>(QStringLiteral("action_TrayDoNotDisturb"));
    QVERIFY(doNotDisturb && !doNotDisturb->isChecked());
    doNotDisturb->trigger();
    QVERIFY(phone.engine->prefs()->doNotDisturb());
    phone.button("pushButton_DoNotDisturb")->click();
    QVERIFY(!phone.engine->prefs()->doNotDisturb());
    QVERIFY(!doNotDisturb->isChecked());

    phone.press(QStringLiteral("602"));
    phone.pressEnter();
    QVERIFY2(phone.waitForStatus(QStringLiteral("Ringing [OUT]")), qPrintable(phone.status()));
    QCOMPARE(tray.state(), PhoneTray::State::InCall);
    QCOMPARE(tray.toolTip(), QStringLiteral("VeskPhone: in a call"));
    phone.pressEnter();
    QVERIFY2(phone.waitForStatusStart(QStringLiteral("Dropped [")), qPrintable(phone.status()));
    QCOMPARE(tray.state(), PhoneTray::State::Registered);

    // Closing hides the handset and ends nothing; a click brings it back.
    QVERIFY(phone.window->isVisible());
    QVERIFY(!phone.window->close());
    QVERIFY(!phone.window->isVisible());
    QVERIFY(phone.engine->isRegistered());
    tray.toggleWindow();
    QVERIFY(phone.window->isVisible());
    tray.toggleWindow();
    QVERIFY(!phone.window->isVisible());

    phone.window->findChild<QAction *>(QStringLiteral("action_Disconnect"))->trigger();
    QVERIFY2(phone.waitForStatus(QStringLiteral("Unregistered")), qPrintable(phone.status()));
    QCOMPARE(tray.state(), PhoneTray::State::NotRegistered);
    emit tray.menu()->aboutToShow();
    QCOMPARE(menuTexts(tray.menu()), (QStringList{"Show", "Connect", "Do not disturb", "Settings", "Quit"}));

    // An account added after the tray was made is followed too.
    Prefs *prefs = phone.engine->prefs();
    Account *later = prefs->account(prefs->addAccount(QStringLiteral("later")));
    later->setUsername(QStringLiteral("alice"));
    later->setPassword(QStringLiteral("alicepw"));
    later->setServer(phone.serverAddress());
    phone.engine->registerAccount(later);
    QTRY_COMPARE_WITH_TIMEOUT(tray.state(), PhoneTray::State::Registered, RealPhone::PatienceMs);
}

void E2eTrayTest::withoutTrayOrDockingTheWindowStays_data()
{
    QTest::addColumn<bool>("trayAvailable");
    QTest::addColumn<bool>("docked");
    QTest::newRow("no tray on this desktop") << false << true;
    QTest::newRow("not docked") << true << false;
}

void E2eTrayTest::withoutTrayOrDockingTheWindowStays()
{
    QFETCH(bool, trayAvailable);
    QFETCH(bool, docked);
    RealPhone phone;
    phone.trayAvailable = trayAvailable;
    QVERIFY2(phone.startLoggedIn(1, [&](Prefs &prefs) {
        prefs.setDocked(docked);
        prefs.setHiddenOnStartup(true);
    }), qPrintable(phone.status()));
    QVERIFY(phone.window->isVisible());
    QVERIFY(!phone.tray()->docked());
    QVERIFY(phone.window->close());
    QVERIFY(!phone.window->isVisible());
}

QTEST_MAIN(E2eTrayTest)
#include "e2e_tray_test.moc"
