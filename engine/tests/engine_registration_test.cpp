/*
 * Checks how the engine registers accounts with servers and lets them go again, using a fake
 * library that logs its calls and hands out registration ids in rising order. registerWithServer()
 * starts the library if needed, sets who may call directly, ends earlier registrations and
 * registers the accounts in list order. A reply then finds its account by registration id. The
 * engine keeps its own record of live ids, so it can release them even after the accounts have
 * been reloaded. unregisterFromServer() releases the ids first and stops the library's thread
 * last.
 */
#include "enginetest.h"
#include "storetestmain.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTest>

namespace {

// Global because a Qt message handler is a plain function and cannot carry state of its own.
QStringList capturedMessages;

void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    capturedMessages.append(message);
}

} // namespace

class EngineRegistrationTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<IaxWrapper> engine;
    // In list order, so accounts[n] is the account at index n. Filled by addThreeAccounts(),
    // otherwise empty.
    QList<Account *> accounts;

    // Three accounts on the loopback server; the second one does not register.
    void addThreeAccounts()
    {
        Prefs *prefs = engine->prefs();
        accounts = {addAccount(prefs, "a", "alice", "pa", "127.0.0.1"),
                    addAccount(prefs, "b", "bob", "pb", "127.0.0.1"),
                    addAccount(prefs, "c", "carol", "", "::1")};
        // With b left out, a gets the first id and c the second, so a list index and a
        // registration id are not the same number for c.
        accounts[1]->setRegisterAccount(false);
    }

private slots:
    // Lets the signal spies store the Account pointers that the engine's signals carry.
    void initTestCase() { qRegisterMetaType<Account *>(); }

    void init()
    {
        engine = freshEngine();
        // The pointers belong to the previous test's engine and must not be used with the new one.
        accounts.clear();
    }

    void cleanup() { engine.reset(); }

    void accountsRegisterInListOrder_data()
    {
        // Both rows expect the same result: an account is passed over whether its registration is
        // switched off or it is switched on with an empty server.
        QTest::addColumn<bool>("switchedOff"); // else: no server
        QTest::newRow("switched off") << true;
        QTest::newRow("without a server") << false;
    }

    void accountsRegisterInListOrder()
    {
        QFETCH(bool, switchedOff);
        addThreeAccounts();
        if (!switchedOff) {
            accounts[1]->setRegisterAccount(true);
            accounts[1]->setServer(QString());
        }
        // A leftover id on the account that is passed over; it must be back at -1 afterwards, so
        // that no reply can be matched to it.
        accounts[1]->setRegistrationId(9);
        accounts[2]->setEncryption(QStringLiteral("required"));
        QSignalSpy requested(engine.get(), &IaxWrapper::signalRegistrationRequested);
        // The fake counts up from here, so a gets 4 and c gets 5. Starting above 0 tells the ids
        // apart from list positions.
        FakeIax::results().nextRegistrationId = 4;

        engine->registerMultipleAccounts();
        // Each registration carries its account's encryption for the calls that come in on it.
        QCOMPARE(FakeIax::log(), QStringList({"iaxc_register(alice,pa,127.0.0.1)",
                                              "iaxc_set_registration_encryption(4,1)", "iaxc_register(carol,,::1)",
                                              "iaxc_set_registration_encryption(5,2)"}));
        QCOMPARE(accounts[0]->registrationId(), 4);
        QCOMPARE(accounts[1]->registrationId(), -1);
        QCOMPARE(accounts[2]->registrationId(), 5);
        QCOMPARE(requested.count(), 2);
        QCOMPARE(requested.at(0).at(0).value<Account *>(), accounts[0]);
        QCOMPARE(requested.at(1).at(0).value<Account *>(), accounts[2]);
        // A request alone moves no state.
        QCOMPARE(accounts[0]->registrationState(), 0);
    }

    void registerWithServerStartsTheLibraryFirst()
    {
        addThreeAccounts();
        QVERIFY(!engine->isRegistered());
        engine->registerWithServer();
        QVERIFY(engine->isRegistered());
        // Only the first four calls are compared. The callback and the thread come before any
        // request goes out, and the rule for direct calls is set before the first registration.
        QCOMPARE(FakeIax::log().mid(0, 4),
                 QStringList({"iaxc_set_event_callback()", "iaxc_start_processing_thread()",
                              "iaxc_set_accept_from(0)", "iaxc_register(alice,pa,127.0.0.1)"}));
    }

    void directCallsFromAnyoneFollowTheSettingAtEachRegistration()
    {
        addThreeAccounts();
        engine->prefs()->setAcceptCallsFromAnyone(true);
        engine->registerWithServer();
        engine->prefs()->setAcceptCallsFromAnyone(false);
        engine->registerWithServer();
        // Two entries for two registrations: changing the preference does not reach the library by
        // itself, it takes effect with the next registerWithServer().
        QCOMPARE(FakeIax::log("iaxc_set_accept_from"),
                 QStringList({"iaxc_set_accept_from(1)", "iaxc_set_accept_from(0)"}));
    }

    void replyReachesOnlyItsAccount()
    {
        addThreeAccounts();
        engine->registerWithServer();
        QSignalSpy firstAccepted(accounts[0], &Account::signalRegistrationAccepted);
        QSignalSpy thirdAccepted(accounts[2], &Account::signalRegistrationAccepted);
        // The id of c is 1 here, as b took none. The acknowledgement moves c to state 2 and leaves
        // a at 0.
        deliver(*engine, FakeIax::registrationEvent(accounts[2]->registrationId(),
                                                    IAXC_REGISTRATION_REPLY_ACK));
        QCOMPARE(accounts[0]->registrationState(), 0);
        QCOMPARE(accounts[2]->registrationState(), 2);
        QCOMPARE(firstAccepted.count(), 0);
        QCOMPARE(thirdAccepted.count(), 1);
    }

    void registeringAgainEndsTheEarlierRegistrations()
    {
        addThreeAccounts();
        engine->registerWithServer(); // ids 0 and 1
        accounts[2]->setRegisterAccount(false);
        FakeIax::clearLog();

        engine->registerWithServer();
        // The old ids 0 and 1 are both ended before a new request goes out, including that of c,
        // which no longer registers. The thread is already running, so no start appears in the
        // log. The new id is 2, as the fake does not reuse ids.
        QCOMPARE(FakeIax::log(), QStringList({"iaxc_set_accept_from(0)", "iaxc_unregister(0)", "iaxc_unregister(1)",
                                              "iaxc_register(alice,pa,127.0.0.1)",
                                              "iaxc_set_registration_encryption(2,1)"}));
        QCOMPARE(accounts[0]->registrationId(), 2);
        QCOMPARE(accounts[2]->registrationId(), -1);

        // Accounts reloaded from the store know nothing of their old ids;
        // the engine still ends what it registered.
        FakeIax::clearLog();
        // The old Account pointers are not used after this point; the check relies on the log
        // alone.
        engine->prefs()->loadAccounts();
        engine->registerMultipleAccounts();
        // Ids 0 and 1 were ended in the round before and must not be ended a second time.
        QCOMPARE(FakeIax::log("iaxc_unregister"), QStringList{"iaxc_unregister(2)"});
    }

    void unregisterFromServer()
    {
        addThreeAccounts();
        Account *fourth = addAccount(engine->prefs(), "d", "dave", "pd", "127.0.0.1");
        engine->registerWithServer(); // ids: a 0, c 1, d 2
        // States are set by hand in place of server replies, and before the lambdas are connected,
        // so that these changes do not show up in seen.
        accounts[0]->setRegistrationState(2);
        accounts[2]->setRegistrationState(3);
        // fourth has had no answer yet: its registration is released all the same
        QStringList seen;
        for (Account *account : {accounts[0], accounts[2], fourth}) {
            connect(account, &Account::signalRegistrationInactive, this,
                    [&seen](Account *a) { seen.append(a->id() + ":inactive"); });
            connect(account, &Account::signalRegistrationAccepted, this,
                    [&seen](Account *a) { seen.append(a->id() + ":accepted"); });
        }
        QSignalSpy unregistered(engine.get(), &IaxWrapper::signalUnregistered);
        FakeIax::clearLog();

        engine->unregisterFromServer();
        // The order is fixed: registrations are released while the thread still runs, then the
        // calls are dropped, and the thread stops after the pause.
        QCOMPARE(FakeIax::log(), QStringList({"iaxc_unregister(0)", "iaxc_unregister(1)", "iaxc_unregister(2)",
                                              "iaxc_dump_all_calls()", "iaxc_millisleep(1000)",
                                              "iaxc_stop_processing_thread()"}));
        // One entry for each registered account, in list order, whatever state it was in. Account
        // b never registered and is not among those watched.
        QCOMPARE(seen, QStringList({"a:inactive", "c:inactive", "d:inactive"}));
        QCOMPARE(unregistered.count(), 1);
        QVERIFY(!engine->isRegistered());
        QCOMPARE(accounts[0]->registrationState(), 0);
        QCOMPARE(accounts[0]->registrationId(), 0); // kept

        // The unregistered accounts' signals reach nobody any more.
        accounts[0]->setRegistrationState(2);
        fourth->setRegistrationState(2);
        QCOMPARE(seen, QStringList({"a:inactive", "c:inactive", "d:inactive"}));
    }

    // Registrations of accounts reloaded since they registered, and an
    // account with no registration at all.
    void quittingReleasesEveryLiveRegistration()
    {
        addThreeAccounts();
        engine->registerWithServer(); // ids 0 and 1
        engine->prefs()->loadAccounts();
        FakeIax::clearLog();
        engine->unregisterFromServer();
        // Two releases for three accounts: b had no registration. The reloaded accounts do not
        // know ids 0 and 1, so these come from the engine's own record.
        QCOMPARE(FakeIax::log("iaxc_unregister"), QStringList({"iaxc_unregister(0)", "iaxc_unregister(1)"}));
    }

    // A server the library cannot read: no request went out, and the display
    // is told so rather than that a request is under way.
    void refusedRegistrationIsReportedAsNotSent()
    {
        // The port is beyond 65535, the highest there is. The fake's refusal is still set by hand
        // below.
        Account *account = addAccount(engine->prefs(), "a", "u", "p", "host:70000");
        QSignalSpy requested(engine.get(), &IaxWrapper::signalRegistrationRequested);
        QSignalSpy notSent(engine.get(), &IaxWrapper::signalRegistrationNotSent);
        FakeIax::results().nextRegistrationId = -1;
        QCOMPARE(engine->registerAccount(account), -1);
        QCOMPARE(requested.count(), 0);
        QCOMPARE(notSent.count(), 1);
        FakeIax::clearLog();
        engine->unregisterFromServer();
        // The -1 of a refused request must not be kept as a live registration, or quitting would
        // try to release it.
        QCOMPARE(FakeIax::log("iaxc_unregister"), QStringList{});
    }

    void unregisterAccountWithoutRegistration()
    {
        Account *account = addAccount(engine->prefs(), "a", "u", "p", "127.0.0.1");
        QSignalSpy inactive(account, &Account::signalRegistrationInactive);
        // With no registration id the result is -1, and neither the library nor the account's
        // listeners hear of it.
        QCOMPARE(engine->unregisterAccount(account), -1);
        QVERIFY(FakeIax::log().isEmpty());
        QCOMPARE(inactive.count(), 0);

        account->setRegistrationId(3);
        FakeIax::results().unregister = 7;
        // The library's result is handed back as it is, and the account is reported inactive even
        // though that result is not 0.
        QCOMPARE(engine->unregisterAccount(account), 7);
        QCOMPARE(inactive.count(), 1);
    }

    void accountLookups()
    {
        addThreeAccounts();
        QCOMPARE(engine->accountIndexForId(QStringLiteral("c")), 2);
        // An id that is not found gives 0, the index of the first account, so the result is always
        // usable as an index here but does not tell "first" from "not found". Account "b" has
        // index 1, so the 0 for "B" shows that case counts.
        QCOMPARE(engine->accountIndexForId(QStringLiteral("missing")), 0);
        QCOMPARE(engine->accountIndexForId(QStringLiteral("B")), 0);
        accounts[2]->setRegistrationId(8);
        QCOMPARE(engine->findAccountByRegistrationId(8), accounts[2]);
        // Unlike the lookup by id text, this one has no fallback: an unknown registration id gives
        // null, and no account is credited with it.
        QCOMPARE(engine->findAccountByRegistrationId(1), nullptr);
    }

    void thePasswordIsNeverLogged()
    {
        addThreeAccounts();
        accounts[0]->setPassword(QStringLiteral("s3cret-pw"));
        QSignalSpy debug(engine.get(), &IaxWrapper::signalDebug);
        capturedMessages.clear();
        // Catches every Qt message while the password is in use: registering, dialling through the
        // same account, and unregistering. The earlier handler is put back before the checks, so
        // that their own output is not swallowed.
        const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
        engine->registerWithServer();
        engine->dial(QStringLiteral("a"), QStringLiteral("Bob"), QStringLiteral("200"));
        engine->unregisterFromServer();
        qInstallMessageHandler(previous);
        QCOMPARE(debug.count(), 0);
        QVERIFY(capturedMessages.filter(QStringLiteral("s3cret-pw")).isEmpty());
    }
};

VESK_STORE_TEST_MAIN(EngineRegistrationTest)
#include "engine_registration_test.moc"
