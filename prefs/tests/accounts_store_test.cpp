/*
 * Checks how Prefs reads, chooses and writes accounts, using a real QSettings store that is
 * emptied before each test. Tests plant keys directly or let Prefs write them, then look at the
 * list in memory, the store or both. Several checks turn on the difference between an account
 * built by its constructor and one loaded while keys are absent, as the two end up with different
 * defaults.
 */
#include "prefs.h"
#include "serverdefaults.h"
#include "storetestmain.h"

#include <QSettings>
#include <QTest>

class AccountsStoreTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function, so keys left by one do not reach the next.
    void init() { QSettings().clear(); }

    void builtInAccountOnFirstStart()
    {
        Prefs prefs;
        prefs.loadAll();
        Account *current = prefs.currentAccountOrBuiltIn();
        QVERIFY(current);
        QCOMPARE(current->id(), QStringLiteral("Default_Account"));
        QCOMPARE(prefs.accounts(), QList<Account *>{current});
        QCOMPARE(prefs.defaultAccountId(), QStringLiteral("Default_Account"));

        QSettings settings;
        settings.beginGroup(QStringLiteral("accounts"));
        QCOMPARE(settings.value("defaultAccountId").toString(), QStringLiteral("Default_Account"));
        settings.beginGroup(QStringLiteral("Default_Account"));
        QCOMPARE(settings.value("alias").toString(), QStringLiteral("Default"));
        QCOMPARE(settings.value("server").toString(), ServerDefaults::newAccountAddress());
        QVERIFY(settings.value("username").toString().isEmpty());
        QVERIFY(settings.value("password").toString().isEmpty());
        QVERIFY(settings.value("callerId").toString().isEmpty());
        // A constructor value; loading an account that lacks this key gives an empty number
        // instead.
        QCOMPARE(settings.value("callerIdNumber").toString(), QStringLiteral("12345678"));
        QCOMPARE(settings.value("codec").toString(), QStringLiteral("ulaw"));
        QVERIFY(settings.value("registerAccount").toBool());
        settings.endGroup();
        // The full save went with it.
        QVERIFY(QSettings().contains(QStringLiteral("/misc/maxCalls")));

        // The next start finds it and creates nothing.
        Prefs next;
        next.loadAll();
        QCOMPARE(next.currentAccountOrBuiltIn()->id(), QStringLiteral("Default_Account"));
        QCOMPARE(next.accounts().size(), 1);
        // A missing key would load as empty, so this number must have come from the store.
        QCOMPARE(next.account(0)->callerIdNumber(), QStringLiteral("12345678"));
    }

    void storedDefaultAccountIdChoosesAccount()
    {
        QSettings settings;
        // Three accounts are planted so that neither the first in the list nor the built-in one is
        // the right answer; only the stored id leads to "Work".
        settings.setValue(QStringLiteral("/accounts/1000/username"), QStringLiteral("digits"));
        settings.setValue(QStringLiteral("/accounts/Default_Account/username"), QStringLiteral("builtin"));
        settings.setValue(QStringLiteral("/accounts/Work/username"), QStringLiteral("worker"));
        settings.setValue(QStringLiteral("/accounts/defaultAccountId"), QStringLiteral("Work"));
        settings.sync();
        // Both fallback paths of currentAccountOrBuiltIn end in saveAll, which would add keys such
        // as misc/maxCalls to this list.
        const QStringList keysBefore = settings.allKeys();

        Prefs prefs;
        prefs.loadAll();
        QCOMPARE(prefs.accounts().size(), 3);
        QCOMPARE(prefs.account(0)->id(), QStringLiteral("1000")); // digits before letters
        QCOMPARE(prefs.account(1)->id(), QStringLiteral("Default_Account"));
        Account *current = prefs.currentAccountOrBuiltIn();
        QCOMPARE(current, prefs.account(2));
        QCOMPARE(current->username(), QStringLiteral("worker"));
        QCOMPARE(prefs.accounts().size(), 3);
        QCOMPARE(QSettings().allKeys(), keysBefore); // nothing written
    }

    // Creating the built-in account again would list "Default_Account" twice
    // and write its constructor values over the stored ones.
    void storedBuiltInAccountIsReused()
    {
        QSettings settings;
        settings.setValue(QStringLiteral("/accounts/Default_Account/alias"), QStringLiteral("Mine"));
        settings.setValue(QStringLiteral("/accounts/Default_Account/username"), QStringLiteral("bob"));
        // No group is called "gone", so the first lookup fails and the search for a stored
        // built-in account decides.
        settings.setValue(QStringLiteral("/accounts/defaultAccountId"), QStringLiteral("gone"));
        settings.sync();

        Prefs prefs;
        prefs.loadAll();
        Account *current = prefs.currentAccountOrBuiltIn();
        QCOMPARE(prefs.accounts().size(), 1);
        QCOMPARE(current->alias(), QStringLiteral("Mine"));
        QCOMPARE(current->username(), QStringLiteral("bob"));
        QCOMPARE(QSettings().value(QStringLiteral("/accounts/Default_Account/alias")).toString(),
                 QStringLiteral("Mine"));
        // The id is replaced in the store as well as in memory, so the next start finds the
        // account at the first lookup.
        QCOMPARE(QSettings().value(QStringLiteral("/accounts/defaultAccountId")).toString(),
                 QStringLiteral("Default_Account"));
    }

    void defaultAccountIdIsNoAccount()
    {
        // A plain value under "accounts" is not a child group, so it must not turn up as an
        // account; the id is kept though it names none.
        QSettings().setValue(QStringLiteral("/accounts/defaultAccountId"), QStringLiteral("x"));
        Prefs prefs;
        prefs.loadAccounts();
        QVERIFY(prefs.accounts().isEmpty());
        QCOMPARE(prefs.defaultAccountId(), QStringLiteral("x"));
    }

    void storedAccountUsesLoadDefaults()
    {
        QSettings().setValue(QStringLiteral("/accounts/Old/username"), QStringLiteral("old"));
        Prefs prefs;
        prefs.loadAccounts();
        Account *stored = prefs.findAccount(QStringLiteral("Old"));
        QVERIFY(stored);
        // Only the username is stored, so the rest are load defaults: an empty number here,
        // against 12345678 for a newly built account.
        QVERIFY(stored->callerIdNumber().isEmpty());
        QCOMPARE(stored->server(), ServerDefaults::storedAccountHostName());
        QCOMPARE(stored->alias(), QStringLiteral("Default"));
    }

    void listOperations()
    {
        Prefs prefs;
        QCOMPARE(prefs.addAccount(QStringLiteral("One")), 0);
        QCOMPARE(prefs.addAccount(QStringLiteral("Two")), 1);
        QCOMPARE(prefs.findAccount(QStringLiteral("Two")), prefs.account(1));
        // Ids compare with case, and a null string equals neither id.
        QVERIFY(!prefs.findAccount(QStringLiteral("two")));
        QVERIFY(!prefs.findAccount(QString()));
        QVERIFY(!prefs.account(2));
        QVERIFY(!prefs.account(-1));
        // account(5) is null, so the save reports false instead of using it.
        QVERIFY(!prefs.saveAccount(5));
        QVERIFY(prefs.saveAccount(1));
        // The reload replaces the list with what was stored: "One" was added but not saved, so it
        // goes, and "Two" moves from position 1 to 0.
        prefs.loadAccounts();
        QCOMPARE(prefs.accounts().size(), 1);
        QCOMPARE(prefs.account(0)->id(), QStringLiteral("Two"));
    }
};

VESK_STORE_TEST_MAIN(AccountsStoreTest)
#include "accounts_store_test.moc"
