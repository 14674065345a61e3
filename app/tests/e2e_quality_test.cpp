/*
 * Dials 600, which echoes, and reads the quality of that one call in three places: the mark on the
 * display while it lasts, the details box opened from the display's menu, and the record in the
 * register after hanging up. The figures arrive during the call, so the test polls for the mark
 * and again for the other side's values.
 */
#include "mainwindow.h"
#include "realphone.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QTest>

#include <memory>

// The quality of a call as the user sees it: the mark on the display, its
// details, and what the call register keeps.
class E2eQualityTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { RealPhone::prepareProcess(); }
    void aCleanCallShowsFourBarsAndItsDetails();
};

void E2eQualityTest::aCleanCallShowsFourBarsAndItsDetails()
{
    RealPhone phone;
    QVERIFY2(phone.startLoggedIn(), qPrintable(phone.status()));
    QAbstractButton *mark = phone.button("pushButton_QualityMark");
    QVERIFY(mark);
    QVERIFY(mark->isHidden());
    phone.press(QStringLiteral("600"));
    phone.button("pushButton_Dial")->click();
    QVERIFY2(phone.waitForStatus(QStringLiteral("Connected...")), qPrintable(phone.status()));

    // The echo brings our voice back from the start; the reports come every few seconds.
    QVERIFY(QTest::qWaitFor([&] { return !mark->isHidden(); }, RealPhone::PatienceMs));
    QVERIFY2(mark->accessibleName().contains(QStringLiteral("4 of 4 bars")), qPrintable(mark->accessibleName()));
    QVERIFY2(mark->toolTip().contains(QStringLiteral("Quality (estimate)")), qPrintable(mark->toolTip()));
    QVERIFY(mark->toolTip().contains(QStringLiteral("Codec: ")));
    // Once the server answered our first PING, its side is there too.
    QVERIFY2(QTest::qWaitFor([&] { return !mark->toolTip().contains(QStringLiteral("not reported")); },
                             RealPhone::PatienceMs),
             qPrintable(mark->toolTip()));

    {
        // The caller owns the menu, and the end of the block deletes it. The box is looked up
        // after that, so it must not depend on the menu that opened it.
        const std::unique_ptr<QMenu> menu(phone.window->displayMenu());
        QAction *details = nullptr;
        // The entry is found by its visible text; if that text changes, the pointer stays null and
        // the check below stops the test.
        for (QAction *action : menu->actions())
            if (action->text() == QLatin1String("Call quality..."))
                details = action;
        QVERIFY(details);
        QVERIFY(details->isEnabled());
        details->trigger();
    }
    // Looked up right after the trigger without waiting, so the action has to return with the box
    // open and not block until it is closed.
    auto *box = phone.window->findChild<QMessageBox *>(QStringLiteral("callQualityDetails"));
    QVERIFY(box);
    QVERIFY(!box->isHidden());
    QVERIFY2(box->text().contains(QStringLiteral("Jitter buffer: ")), qPrintable(box->text()));
    QVERIFY(box->informativeText().contains(QStringLiteral("estimated")));
    box->close();

    phone.button("pushButton_Drop")->click();
    QVERIFY2(phone.waitForStatus(QStringLiteral("Dropped [0]")), qPrintable(phone.status()));
    QVERIFY(mark->isHidden());
    const QList<CallRecord> calls = phone.callRegister();
    QCOMPARE(calls.size(), 1);
    // Four bars during the call have to agree with what is kept: an average above 4.0 and no loss.
    QVERIFY2(calls.first().averageEstimate() > 4.0, qPrintable(QString::number(calls.first().averageEstimate())));
    QCOMPARE(calls.first().lossPercent(), 0);
    phone.quit();
}

QTEST_MAIN(E2eQualityTest)
#include "e2e_quality_test.moc"
