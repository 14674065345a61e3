/*
 * Drives an IncomingCallNotifier from both sides and checks what it does in between. On one side
 * the tests store a call record and emit the engine's signals; on the other a small notification
 * service writes down what it is asked to show and close, and emits the user's button presses.
 * Each test gets a new engine, window and service from init(). What happens inside the signal is
 * checked at once, while anything that crosses the bus is awaited with QTRY_COMPARE or a short
 * wait.
 */
#include "desktopnotifications.h"
#include "iaxwrapper.h"
#include "incomingcallnotifier.h"
#include "prefs.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTest>
#include <QWidget>

// Incoming calls while the handset is out of sight, on a private session bus
// (the test runs under dbus-run-session) with a notification service of its
// own.

namespace {

const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
const QString servicePath = QStringLiteral("/org/freedesktop/Notifications");

// The desktop's notification service as far as the phone uses it.
class NotificationServiceStandIn : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // One Notify call as it arrived, with the id given back for it.
    struct Shown {
        uint id;
        QString summary;
        QString body;
        QStringList actions;
    };
    QList<Shown> shown;
    QList<uint> closed;

public slots:
    // Exported as a D-Bus method, so its name and parameter types form the signature callers must
    // match. The parameters no test looks at have no names.
    uint Notify(const QString &, uint, const QString &, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &, int)
    {
        // The record gets the same id as the reply: 41 for the first notification of a service
        // object, 42 for the second.
        shown.append({nextId, summary, body, actions});
        return nextId++;
    }
    void CloseNotification(uint id)
    {
        closed.append(id);
        // Reports the closing over the bus as well, so the phone's side hears of it.
        emit NotificationClosed(id, 3);
    }
    QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }

signals:
    void ActionInvoked(uint id, const QString &actionKey);
    void NotificationClosed(uint id, uint reason);

private:
    uint nextId = 41;
};

// The engine's answer and reject reach the library; here they are written down.
class AnsweringEngine : public IaxWrapper
{
public:
    QList<int> answered;
    QList<int> rejected;
    // Emits the signal for an answered call itself, as no library is there to do it; the
    // notification is expected to close on it.
    void answer_call(int callNo) override
    {
        answered << callNo;
        emit signalAnsweredCall(callNo);
    }
    // Only written down: the call goes on until the test emits signalInactive.
    void reject_call(int callNo) override { rejected << callNo; }
};

}  // namespace

class IncomingCallTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void aCallWhileMinimisedRaisesAndNotifies();
    void answerFromTheNotification();
    void declineFromTheNotification();
    void theNotificationClosesWhenTheCallEnds();
    void anActiveWindowIsLeftAlone();
    void raiseWindowOffLeavesTheWindowDown();
    void withoutAServiceNothingFails();
    void withSeveralAccountsTheCalledOneIsNamed();

private:
    void ring(int callNo, const QString &name, const QString &number);
    bool startService();
    void stopService();

    // The notifier holds plain pointers to the engine, window and notifications, so it is declared
    // last and is destroyed first even without cleanup().
    std::unique_ptr<NotificationServiceStandIn> service;
    std::unique_ptr<AnsweringEngine> engine;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<DesktopNotifications> notifications;
    std::unique_ptr<IncomingCallNotifier> notifier;
};

void IncomingCallTest::initTestCase()
{
    // A failure here keeps QtTest from running the tests at all.
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run me under dbus-run-session");
}

bool IncomingCallTest::startService()
{
    service = std::make_unique<NotificationServiceStandIn>();
    // A connection of its own makes the service a separate peer on the bus, apart from
    // sessionBus(). The name lets stopService() find it again.
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("stand-in"));
    // The object is registered before the service name, so whoever sees the name finds the object
    // behind it. False when either step fails, for example because the name is already owned.
    return bus.registerObject(servicePath, service.get(),
                              QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals)
           && bus.registerService(serviceName);
}

void IncomingCallTest::stopService()
{
    QDBusConnection bus(QStringLiteral("stand-in"));
    // The reverse of startService(): the name goes first, and the object is deleted only after the
    // bus has let go of it.
    bus.unregisterService(serviceName);
    bus.unregisterObject(servicePath);
    service.reset();
}

void IncomingCallTest::init()
{
    QVERIFY(startService());
    engine = std::make_unique<AnsweringEngine>();
    window = std::make_unique<QWidget>();
    window->resize(100, 100);
    notifications = std::make_unique<DesktopNotifications>();
    notifier = std::make_unique<IncomingCallNotifier>(engine.get(), window.get(), notifications.get());
}

void IncomingCallTest::cleanup()
{
    // Goes before the objects it points to, so no signal reaches it while they are being
    // destroyed.
    notifier.reset();
    notifications.reset();
    window.reset();
    engine.reset();
    stopService();
}

void IncomingCallTest::ring(int callNo, const QString &name, const QString &number)
{
    // The signal carries only the call number, so the record with name and number has to be in
    // place before it is emitted.
    engine->calls()[callNo] = engine->createCallRecord(QString(), name, number, false);
    emit engine->signalIncomingRinging(callNo);
}

void IncomingCallTest::aCallWhileMinimisedRaisesAndNotifies()
{
    window->showMinimized();
    QVERIFY(window->isMinimized());
    ring(3, QStringLiteral("Bob <b>"), QStringLiteral("600"));

    // Checked without waiting: the window has to be up by the time the signal returns. Only the
    // notification takes the way over the bus.
    QVERIFY(!window->isMinimized());
    QVERIFY(window->isVisible());
    QTRY_COMPARE(service->shown.size(), 1);
    const auto &shown = service->shown.first();
    QCOMPARE(shown.summary, QStringLiteral("Incoming call"));
    // The caller's name comes from the network: shown as text, never as markup.
    QCOMPARE(shown.body, QStringLiteral("Bob &lt;b&gt;\n600"));
    // Keys and labels share one flat list. The key is what comes back in ActionInvoked, the label
    // is what the user reads; their order is not checked.
    QVERIFY(shown.actions.contains(QStringLiteral("answer")));
    QVERIFY(shown.actions.contains(QStringLiteral("Answer")));
    QVERIFY(shown.actions.contains(QStringLiteral("decline")));
    QVERIFY(shown.actions.contains(QStringLiteral("Decline")));
}

void IncomingCallTest::withSeveralAccountsTheCalledOneIsNamed()
{
    window->hide();
    Prefs *prefs = engine->prefs();
    prefs->account(prefs->addAccount(QStringLiteral("home")))->setAlias(QStringLiteral("Home"));
    prefs->account(prefs->addAccount(QStringLiteral("office")))->setAlias(QStringLiteral("Office"));
    // Stored by hand because ring() gives no account. The record names the account by its id
    // "office", and the summary is expected to show the alias "Office".
    engine->calls()[7] = engine->createCallRecord(QStringLiteral("office"), QString(), QStringLiteral("604"), false);
    emit engine->signalIncomingRinging(7);
    QTRY_COMPARE(service->shown.size(), 1);
    QCOMPARE(service->shown.first().summary, QStringLiteral("Incoming call on Office"));
}

void IncomingCallTest::answerFromTheNotification()
{
    window->hide();
    ring(4, QStringLiteral("Alice"), QStringLiteral("601"));
    QTRY_COMPARE(service->shown.size(), 1);
    QTest::qWait(50);  // the reply with the id reaches the phone
    // The service object exports its signals, so this travels over the bus like a click on the
    // desktop.
    emit service->ActionInvoked(service->shown.first().id, QStringLiteral("answer"));
    QTRY_COMPARE(engine->answered, QList<int>{4});
    // Answered: the notification goes.
    QTRY_COMPARE(service->closed, QList<uint>{service->shown.first().id});
}

void IncomingCallTest::declineFromTheNotification()
{
    window->hide();
    ring(5, QString(), QStringLiteral("602"));
    QTRY_COMPARE(service->shown.size(), 1);
    // Without a name the body is the number alone, with no line break before it.
    QCOMPARE(service->shown.first().body, QStringLiteral("602"));
    QTest::qWait(50);
    emit service->ActionInvoked(service->shown.first().id, QStringLiteral("decline"));
    // Rejecting is only recorded by the engine here, so the notification is not expected to close
    // before the call is reported over.
    QTRY_COMPARE(engine->rejected, QList<int>{5});
    QVERIFY(engine->answered.isEmpty());
    // The library then reports the call over.
    emit engine->signalInactive(5);
    QTRY_COMPARE(service->closed, QList<uint>{service->shown.first().id});
}

void IncomingCallTest::theNotificationClosesWhenTheCallEnds()
{
    window->showMinimized();
    ring(6, QStringLiteral("Carol"), QStringLiteral("603"));
    QTRY_COMPARE(service->shown.size(), 1);
    QTest::qWait(50);
    emit engine->signalInactive(6);
    QTRY_COMPARE(service->closed, QList<uint>{service->shown.first().id});

    // A call that ends before the service has answered closes its notice too.
    window->showMinimized();
    ring(7, QStringLiteral("Dave"), QStringLiteral("604"));
    // No event loop runs between the two signals, so the call is over before the phone can know
    // its notification's id. The service still shows it, and the phone has to close it once the id
    // arrives: with call 6 that makes two shown and two closed.
    emit engine->signalInactive(7);
    QTRY_COMPARE(service->shown.size(), 2);
    QTRY_COMPARE(service->closed.size(), 2);
    QCOMPARE(service->closed.last(), service->shown.last().id);
    // Actions on a closed notice do nothing.
    emit service->ActionInvoked(service->shown.last().id, QStringLiteral("answer"));
    // Time for a wrong answer to show itself, since nothing is expected that could be waited for.
    QTest::qWait(100);
    QVERIFY(engine->answered.isEmpty());
}

void IncomingCallTest::anActiveWindowIsLeftAlone()
{
    window->show();
    window->activateWindow();
    // The test means something only once the window is really active; a window that is merely
    // shown would still get the notification.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    ring(8, QStringLiteral("Erin"), QStringLiteral("605"));
    // A fixed wait, as a notification that must not come cannot be awaited.
    QTest::qWait(200);
    QVERIFY(service->shown.isEmpty());
}

void IncomingCallTest::raiseWindowOffLeavesTheWindowDown()
{
    engine->prefs()->setRaiseWindow(false);
    window->showMinimized();
    ring(9, QStringLiteral("Frank"), QStringLiteral("606"));
    // The preference governs only the window, so this holds as soon as the signal has returned.
    QVERIFY(window->isMinimized());
    // Still told, by the notification.
    QTRY_COMPARE(service->shown.size(), 1);
}

void IncomingCallTest::withoutAServiceNothingFails()
{
    // Taken away after init() has built everything, so the notifier was created with a service
    // present and rings without one.
    stopService();
    window->showMinimized();
    ring(10, QStringLiteral("Grace"), QStringLiteral("607"));
    emit engine->signalInactive(10);
    // Raising the window does not depend on the notification getting through.
    QVERIFY(!window->isMinimized());
    QTest::qWait(200);  // the unanswered request comes back as an error
    QVERIFY(engine->answered.isEmpty());
    QVERIFY(startService());  // for cleanup
}

QTEST_MAIN(IncomingCallTest)
#include "incomingcall_test.moc"
