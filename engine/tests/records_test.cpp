/*
 * Checks how Account and CallRecord start out, change and survive a trip through QSettings. The
 * store tests either save one object and load a second one under the same id, or write single keys
 * by hand to imitate an old or damaged file and then load it. Two sets of defaults are kept apart
 * throughout: those of a newly built object, and those load() uses for a key that is absent. Every
 * test begins with an empty store.
 */
#include "account.h"
#include "callrecord.h"
#include "callrecordfactory.h"
#include "serverdefaults.h"
#include "storetestmain.h"

#include <QDateTime>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

class RecordsTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row, so a key written by one row cannot hide a missing
    // key in the next.
    void init() { QSettings().clear(); }

    void accountConstructorValues()
    {
        Account account(QStringLiteral("A1"));
        QCOMPARE(account.id(), QStringLiteral("A1"));
        QCOMPARE(account.alias(), QStringLiteral("Default"));
        QCOMPARE(account.server(), ServerDefaults::newAccountAddress());
        QVERIFY(account.username().isEmpty());
        QVERIFY(account.password().isEmpty());
        QVERIFY(account.callerId().isEmpty());
        // Holds only until load(): for a stored account without this key the number becomes empty,
        // as accountLoadDefaultsDifferFromConstructor() checks.
        QCOMPARE(account.callerIdNumber(), QStringLiteral("12345678"));
        QCOMPARE(account.codec(), QStringLiteral("ulaw"));
        QVERIFY(account.registerAccount());
        QCOMPARE(account.registrationState(), 0);
        QCOMPARE(account.registrationId(), -1);
        QVERIFY(!account.parent());
    }

    // An account built with a null id makes its own: the current second followed by a counter.
    // With second 1700000000, the ids 17000000003 and 17000000004 would pass, since the rest after
    // the second goes from 3 to 4. If the clock ticks in between, only the inequality is checked.
    void generatedAccountIdsDifferWithinOneSecond()
    {
        const QString now = QString::number(QDateTime::currentSecsSinceEpoch());
        // The braces matter: with round ones this line would declare a function instead of an
        // object.
        Account first{QString()};
        Account later{QString()};
        QVERIFY(first.id() != later.id());
        // Unless the clock ticked in between, both start with this second.
        if (first.id().startsWith(now) && later.id().startsWith(now))
            QCOMPARE(later.id().mid(now.size()).toInt(), first.id().mid(now.size()).toInt() + 1);
    }

    void registrationStateSignals_data()
    {
        QTest::addColumn<int>("state");
        // The position in the spies array of the test below, so the order there and these numbers
        // have to change together.
        QTest::addColumn<int>("signalIndex"); // -1: none
        QTest::newRow("inactive") << 0 << 0;
        QTest::newRow("connecting") << 1 << 1;
        QTest::newRow("accepted") << 2 << 2;
        QTest::newRow("rejected") << 3 << 3;
        QTest::newRow("timeout") << 4 << 4;
        // A state outside 0 to 4 is still stored, but no signal announces it.
        QTest::newRow("above range") << 5 << -1;
        QTest::newRow("negative") << -1 << -1;
    }

    void registrationStateSignals()
    {
        QFETCH(int, state);
        QFETCH(int, signalIndex);
        Account account(QStringLiteral("A"));
        // The spies must exist before the state is set, as they record only what is emitted after
        // they connect.
        QSignalSpy inactive(&account, &Account::signalRegistrationInactive);
        QSignalSpy connecting(&account, &Account::signalRegistrationConnecting);
        QSignalSpy accepted(&account, &Account::signalRegistrationAccepted);
        QSignalSpy rejected(&account, &Account::signalRegistrationRejected);
        QSignalSpy timeout(&account, &Account::signalRegistrationTimeout);
        QSignalSpy *spies[] = {&inactive, &connecting, &accepted, &rejected, &timeout};

        account.setRegistrationState(state);

        QCOMPARE(account.registrationState(), state);
        for (int i = 0; i < 5; ++i) {
            // Checks all five signals, so one sent in addition to the right one fails too. With an
            // index of -1 none may have fired.
            QCOMPARE(spies[i]->count(), i == signalIndex ? 1 : 0);
            if (i == signalIndex)
                QCOMPARE(spies[i]->first().first().value<Account *>(), &account);
        }
    }

    void accountRoundTrip()
    {
        // The codec, encryption and flags are set to something other than their defaults, so a key
        // that save() or load() forgets shows up as a wrong value.
        Account written(QStringLiteral("RT"));
        written.setAlias(QStringLiteral("Office"));
        written.setServer(QStringLiteral("pbx.example"));
        written.setUsername(QStringLiteral("alice"));
        written.setPassword(QStringLiteral("pw-round-trip"));
        written.setCallerId(QStringLiteral("Alice"));
        written.setCallerIdNumber(QStringLiteral("555"));
        written.setCodec(QStringLiteral("gsm"));
        written.setEncryption(QStringLiteral("required"));
        written.setRegisterAccount(false);
        written.setIntercomAnswer(true);
        written.setIntercomMuted(false);
        written.setAutoAnswerSeconds(7);
        QVERIFY(written.save());

        // A second object, so the values can only have come from the store.
        Account read(QStringLiteral("RT"));
        QVERIFY(read.load());
        QCOMPARE(read.alias(), QStringLiteral("Office"));
        QCOMPARE(read.server(), QStringLiteral("pbx.example"));
        QCOMPARE(read.username(), QStringLiteral("alice"));
        // QVERIFY prints just the expression when it fails, so the loaded password stays out of
        // the test output; QCOMPARE would print it.
        QVERIFY(read.password() == QStringLiteral("pw-round-trip"));
        QCOMPARE(read.callerId(), QStringLiteral("Alice"));
        QCOMPARE(read.callerIdNumber(), QStringLiteral("555"));
        QCOMPARE(read.codec(), QStringLiteral("gsm"));
        QCOMPARE(read.encryption(), QStringLiteral("required"));
        QVERIFY(!read.registerAccount());
        QVERIFY(read.intercomAnswer());
        QVERIFY(!read.intercomMuted());
        QCOMPARE(read.autoAnswerSeconds(), 7);
    }

    // Nothing answers by itself unless the user chose it, whatever a file holds.
    void accountAutoAnswerFromTheStore_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("seconds");
        QTest::newRow("absent") << QVariant() << 0;
        QTest::newRow("in range") << QVariant(12) << 12;
        QTest::newRow("negative") << QVariant(-5) << 0;
        // One above the limit falls back to 0, which means no automatic answer, and is not lowered
        // to the limit. An out-of-range value thus never turns automatic answering on.
        QTest::newRow("too large") << QVariant(Account::maxAutoAnswerSeconds + 1) << 0;
        QTest::newRow("not a number") << QVariant(QStringLiteral("soon")) << 0;
    }

    void accountAutoAnswerFromTheStore()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, seconds);
        // Gives the account an entry in the store, so the row without the tested key still loads
        // an existing account.
        QSettings().setValue(QStringLiteral("/accounts/Old/alias"), QStringLiteral("Old"));
        // An invalid QVariant stands for a missing key. Writing it would create the key and test
        // something else.
        if (stored.isValid())
            QSettings().setValue(QStringLiteral("/accounts/Old/autoAnswerSeconds"), stored);
        Account account(QStringLiteral("Old"));
        QVERIFY(account.load());
        QCOMPARE(account.autoAnswerSeconds(), seconds);
        // Neither intercom key was written, so these are the defaults of load(): no automatic
        // answer, and the microphone muted.
        QVERIFY(!account.intercomAnswer());
        QVERIFY(account.intercomMuted());
    }

    // An older file has no "encryption" key; a damaged one may hold anything.
    void accountEncryptionAbsentOrUnknownIsWhenOffered_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("loaded");
        QTest::newRow("absent") << QVariant() << QStringLiteral("offered");
        QTest::newRow("off") << QVariant(QStringLiteral("off")) << QStringLiteral("off");
        QTest::newRow("required") << QVariant(QStringLiteral("required")) << QStringLiteral("required");
        // A word that load() does not know counts as absent and gives "offered"; it is neither
        // kept nor turned into "off".
        QTest::newRow("unknown") << QVariant(QStringLiteral("always")) << QStringLiteral("offered");
    }

    void accountEncryptionAbsentOrUnknownIsWhenOffered()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, loaded);
        QSettings().setValue(QStringLiteral("/accounts/Old/alias"), QStringLiteral("Old"));
        if (stored.isValid())
            QSettings().setValue(QStringLiteral("/accounts/Old/encryption"), stored);
        Account account(QStringLiteral("Old"));
        QVERIFY(account.load());
        QCOMPARE(account.encryption(), loaded);
        // A new account that was never stored must start with the same mode that load() falls back
        // to.
        QCOMPARE(Account(QStringLiteral("new")).encryption(), QStringLiteral("offered"));
    }

    // The preference list is a new key; "codec" keeps the first choice for
    // older versions, and an account stored by one reads that codec first.
    void accountCodecPreferenceAndTheOldCodecKey()
    {
        Account written(QStringLiteral("Pref"));
        // Contains an unknown name and a duplicate. Both are dropped, and the remaining default
        // codecs are added after the chosen ones.
        written.setCodecs({QStringLiteral("g722"), QStringLiteral("nonsense"), QStringLiteral("ulaw"),
                           QStringLiteral("g722")});
        QVERIFY(written.save());
        QCOMPARE(QSettings().value(QStringLiteral("/accounts/Pref/codec")).toString(), QStringLiteral("g722"));
        Account read(QStringLiteral("Pref"));
        QVERIFY(read.load());
        // After g722 and ulaw comes opus, the first default codec not yet in the list. The size
        // check then shows that the list holds as many names as the defaults, with nothing lost or
        // doubled.
        QCOMPARE(read.codecs().mid(0, 3),
                 QStringList({QStringLiteral("g722"), QStringLiteral("ulaw"), QStringLiteral("opus")}));
        QCOMPARE(read.codecs().size(), Account::defaultCodecs().size());

        // Only the old key exists here. Its codec moves to the front and the other defaults follow
        // in their usual order.
        QSettings().setValue(QStringLiteral("/accounts/Old/codec"), QStringLiteral("gsm"));
        Account old(QStringLiteral("Old"));
        QVERIFY(old.load());
        QStringList expected{QStringLiteral("gsm")};
        for (const QString &name : Account::defaultCodecs())
            if (name != QLatin1String("gsm"))
                expected.append(name);
        QCOMPARE(old.codecs(), expected);
    }

    void accountLoadDefaultsDifferFromConstructor()
    {
        QSettings().setValue(QStringLiteral("/accounts/Bare/alias"), QStringLiteral("Bare"));
        Account account(QStringLiteral("Bare"));
        QVERIFY(account.load());
        QCOMPARE(account.alias(), QStringLiteral("Bare"));
        // The address for a stored account without a server key comes from a different function
        // than the one for a new account. Swapping the two would change where existing accounts
        // connect.
        QCOMPARE(account.server(), ServerDefaults::storedAccountHostName());
        QVERIFY(account.callerIdNumber().isEmpty());
        QCOMPARE(account.codec(), QStringLiteral("ulaw"));
        QVERIFY(account.registerAccount());
        QVERIFY(account.password().isEmpty());
    }

    void callRecordDefaults()
    {
        // The record takes its start time from the clock, so the test reads the clock before and
        // after and accepts anything in between; an exact comparison could fail when the second
        // changes.
        const auto before = quint32(QDateTime::currentSecsSinceEpoch());
        CallRecord record;
        const auto after = quint32(QDateTime::currentSecsSinceEpoch());
        QCOMPARE(record.callerIdName(), QStringLiteral("user"));
        QCOMPARE(record.callerIdNumber(), QStringLiteral("0123456789"));
        QCOMPARE(record.callEndTime(), QStringLiteral("0"));
        QCOMPARE(record.accountId(), QStringLiteral("0"));
        QVERIFY(record.outgoing());
        QVERIFY(!record.incoming());
        QVERIFY(!record.answered());
        QVERIFY(!record.active());
        const quint32 start = record.callStartTime().toUInt();
        QVERIFY(start >= before && start <= after);
        // The id begins with the start second, which is what makes ids from different seconds sort
        // by time.
        QVERIFY(record.id().startsWith(record.callStartTime()));
        // A property that was never set reads as "false", not as an empty string.
        QCOMPARE(record.property(QStringLiteral("isHold")), QStringLiteral("false"));
    }

    // Within one second counter 10 must not sort before counter 9.
    void callRecordIdsSortInCreationOrder()
    {
        // The ids are compared as text, where an unpadded 10 would come before 9 because "1" sorts
        // before "9".
        QStringList ids;
        for (int i = 0; i < 25; ++i)
            ids.append(CallRecord().id());
        QStringList sorted = ids;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(sorted, ids);
        // Equal ids would still pass the sorting check, so the set proves separately that all 25
        // differ.
        QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
    }

    void callRecordProperties()
    {
        CallRecord record;
        record.setProperty(QStringLiteral("isHold"), QStringLiteral("true"));
        QCOMPARE(record.property(QStringLiteral("isHold")), QStringLiteral("true"));
        // Taken while the property is "true". The change to the original that follows must not
        // reach the copy.
        CallRecord copy = record;
        // Setting a null string takes the value back, and the property reads as its default again.
        record.setProperty(QStringLiteral("isHold"), QString());
        QCOMPARE(record.property(QStringLiteral("isHold")), QStringLiteral("false"));
        QCOMPARE(copy.property(QStringLiteral("isHold")), QStringLiteral("true"));
        // Copying keeps the id, so both objects stand for the same stored call.
        QCOMPARE(copy.id(), record.id());
    }

    void createCallRecordSetsDirection_data()
    {
        QTest::addColumn<bool>("outgoing");
        QTest::newRow("outgoing") << true;
        QTest::newRow("incoming") << false;
    }

    void createCallRecordSetsDirection()
    {
        QFETCH(bool, outgoing);
        const CallRecord record = createCallRecord(QStringLiteral("acc"), QStringLiteral("Bob"),
                                                   QStringLiteral("42"), outgoing);
        QCOMPARE(record.accountId(), QStringLiteral("acc"));
        QCOMPARE(record.callerIdName(), QStringLiteral("Bob"));
        QCOMPARE(record.callerIdNumber(), QStringLiteral("42"));
        QCOMPARE(record.outgoing(), outgoing);
        // The two directions always exclude each other; a record is never both or neither.
        QCOMPARE(record.incoming(), !outgoing);
        QVERIFY(!record.answered());
    }

    void callRecordRoundTripAndRemove()
    {
        CallRecord written = createCallRecord(QStringLiteral("acc"), QStringLiteral("Bob"),
                                              QStringLiteral("42"), false);
        written.setCallStartTime(QStringLiteral("1700000000"));
        written.setCallEndTime(QStringLiteral("1700000060"));
        written.setAnswered(true);
        written.setActive(true);
        written.setEncrypted(true);
        QVERIFY(written.save());

        // Has an id of its own from construction, which load() must replace with the one it was
        // asked for.
        CallRecord read;
        read.load(written.id());
        QCOMPARE(read.id(), written.id());
        QCOMPARE(read.callStartTime(), QStringLiteral("1700000000"));
        QCOMPARE(read.callEndTime(), QStringLiteral("1700000060"));
        QCOMPARE(read.callerIdName(), QStringLiteral("Bob"));
        QCOMPARE(read.callerIdNumber(), QStringLiteral("42"));
        QCOMPARE(read.accountId(), QStringLiteral("acc"));
        QVERIFY(!read.outgoing());
        QVERIFY(read.answered());
        QVERIFY(read.encrypted());
        QVERIFY(!read.active()); // lives in memory only

        // Removes through the loaded object, so this also depends on load() having taken over the
        // id. The store was empty at the start, so any group left below belongs to this record.
        read.remove();
        QSettings settings;
        settings.beginGroup(QStringLiteral("callregister/calls"));
        QVERIFY(settings.childGroups().isEmpty());
    }

    void callRecordLoadDefaults()
    {
        // Writes a single key so that the entry exists; everything checked below is what load()
        // fills in.
        QSettings().setValue(QStringLiteral("/callregister/calls/123/accountId"), QStringLiteral("0"));
        CallRecord record;
        record.load(QStringLiteral("123"));
        // Differs from a new record, which starts at the current time: a stored call without a
        // start time reads as "0".
        QCOMPARE(record.callStartTime(), QStringLiteral("0"));
        QCOMPARE(record.callerIdName(), QStringLiteral("user"));
        QCOMPARE(record.callerIdNumber(), QStringLiteral("12345678"));
        QVERIFY(record.outgoing());
        // A stored call without this key counts as answered, whereas a newly created record does
        // not.
        QVERIFY(record.answered());
        QCOMPARE(record.callEndTime(), QStringLiteral("0"));
        QVERIFY(!record.encrypted()); // registers written before encryption existed
    }
};

VESK_STORE_TEST_MAIN(RecordsTest)
#include "records_test.moc"
