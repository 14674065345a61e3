#include "calllauncher.h"
#include "iaxwrapper.h"
#include "mainwindow.h"
#include "modaldialogs.h"
#include "phoneinstance.h"
#include "realphone.h"
#include "settingsdialog.h"

#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

// A second start's link or number reaching the real phone: while the
// first-start settings dialog waits for the user it is answered at once and
// dialled when the dialog closes; during a call on the phone's only line it
// is refused with the reason.
class E2eHandOverTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { RealPhone::prepareProcess(); }
    void aHandOverDuringTheFirstStartDialogIsDialledWhenItCloses();
    void aHandOverWithNoFreeLineIsRefused();
};

namespace {

// The second start blocks on its socket while the phone needs this thread's
// event loop to answer.
std::optional<HandOverReply> handOverFromAnotherThread(const QString &runtimeDir, const QString &text)
{
    std::optional<HandOverReply> reply;
    std::atomic<bool> done = false;
    std::thread secondStart([&] {
        reply = PhoneInstance(runtimeDir).handOver(text, 10000);
        done = true;
    });
    // The hand-over has a limit of its own; the join below waits for it at worst.
    [[maybe_unused]] const bool answered = QTest::qWaitFor([&] { return done.load(); }, 15000);
    secondStart.join();
    return reply;
}

}  // namespace

void E2eHandOverTest::aHandOverDuringTheFirstStartDialogIsDialledWhenItCloses()
{
    QTemporaryDir runtime;
    PhoneInstance instance(runtime.path());
    QVERIFY(instance.claim());
    RealPhone phone;
    phone.storeAccount(QString(), QString(), phone.serverAddress());
    phone.build();
    // As start-up wires them: listening before the dialog can open.
    HandOverServer handOvers(instance.socketPath(),
                             [&phone](const QString &text) { return phone.launcher->take(text); });
    QVERIFY(handOvers.listen());

    std::optional<HandOverReply> reply;
    int callsWhileOpen = -1;
    whenModalOpens<SettingsDialog>([&](SettingsDialog *dialog) {
        reply = handOverFromAnotherThread(runtime.path(), QStringLiteral("600"));
        callsWhileOpen = phone.serverLines({"\"call\""});
        dialog->lineEdit_Username->setText(QStringLiteral("bob"));
        dialog->lineEdit_Password->setText(QStringLiteral("bobpw"));
        dialog->okButton->click();
    });
    phone.start();

    QCOMPARE(reply, HandOverReply({HandOverReply::Outcome::Queued, {}}));
    QCOMPARE(callsWhileOpen, 0);
    QVERIFY(phone.waitForServer({"\"call\"", "\"local\":\"600\"", "\"user\":\"bob\""}));
    phone.quit();
}

void E2eHandOverTest::aHandOverWithNoFreeLineIsRefused()
{
    QTemporaryDir runtime;
    PhoneInstance instance(runtime.path());
    QVERIFY(instance.claim());
    RealPhone phone;
    QVERIFY2(phone.startLoggedIn(1), qPrintable(phone.status()));
    HandOverServer handOvers(instance.socketPath(),
                             [&phone](const QString &text) { return phone.launcher->take(text); });
    QVERIFY(handOvers.listen());

    QCOMPARE(handOverFromAnotherThread(runtime.path(), QStringLiteral("600")), HandOverReply{});
    QVERIFY2(phone.waitForStatus(QStringLiteral("Connected...")), qPrintable(phone.status()));
    QCOMPARE(handOverFromAnotherThread(runtime.path(), QStringLiteral("601")),
             HandOverReply({HandOverReply::Outcome::Refused, QStringLiteral("no free line")}));
    QCOMPARE(handOverFromAnotherThread(runtime.path(), QStringLiteral("iax:pbx.example.com/6 0")),
             HandOverReply({HandOverReply::Outcome::Refused, QStringLiteral("a number may hold only letters, digits and + * # . _ -")}));
    QCOMPARE(phone.serverLines({"\"call\"", "\"local\":\"601\""}), 0);
    phone.quit();
}

QTEST_MAIN(E2eHandOverTest)
#include "e2e_handover_test.moc"
