/*
 * Tests how stored calls are loaded, ordered and trimmed. Calls are put into the settings either
 * as raw keys or by saving records from createCallRecord; a Prefs then loads them, and its list is
 * compared with ids worked out in the test. Some tests read the settings back as well, because
 * loading also deletes the calls it trims. The settings store is the state the tests share, so it
 * is emptied before each one.
 */
#include "callrecordfactory.h"
#include "prefs.h"
#include "storetestmain.h"

#include <QSettings>
#include <QTest>

#include <algorithm>

namespace {

// Builds an id from ten digits of seconds and a counter padded to ten: storedCallId(3, 3) gives
// "17000000030000000003". With this fixed width, text order is also time order.
QString storedCallId(int second, int counter)
{
    return QString::number(1700000000 + second) + QStringLiteral("%1").arg(counter, 10, 10, QLatin1Char('0'));
}

void storeCall(const QString &id, const QString &number)
{
    QSettings settings;
    settings.setValue(QStringLiteral("/callregister/calls/") + id + QStringLiteral("/callerIdNumber"), number);
}

// Reads the ids straight from the settings, past Prefs, so a test can tell whether a trimmed call
// is gone from the store too. Sorted, ids of the padded form come oldest first.
QStringList storedCallIds()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("callregister/calls"));
    QStringList ids = settings.childGroups();
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Keeps the order in which Prefs lists the calls, which the tests expect to be newest first.
QStringList listedIds(const Prefs &prefs)
{
    QStringList ids;
    for (const CallRecord &record : prefs.callRecords())
        ids.append(record.id());
    return ids;
}

} // namespace

class CallRegisterTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QSettings().clear(); }

    void trimKeepsNewestTwenty_data()
    {
        QTest::addColumn<QList<int>>("creditCalls"); // positions among the 25, oldest first
        QTest::newRow("no credit calls") << QList<int>{};
        QTest::newRow("three credit calls") << QList<int>{2, 11, 24};
        QTest::newRow("credit calls among the oldest") << QList<int>{0, 1, 2};
    }

    // Calls to creditNumber are dropped and take up none of the twenty places. With credit calls
    // at 2, 11 and 24, 22 others remain, so 0 and 1 are trimmed and 23 down to 3 without 11 are
    // kept.
    void trimKeepsNewestTwenty()
    {
        QFETCH(QList<int>, creditCalls);
        QStringList kept;
        for (int i = 0; i < 25; ++i) {
            const QString id = storedCallId(i, i);
            const bool credit = creditCalls.contains(i);
            storeCall(id, credit ? creditNumber : QString::number(i));
            if (!credit)
                kept.prepend(id);
        }
        kept = kept.mid(0, 20);

        Prefs prefs;
        prefs.loadCallRegister();
        QCOMPARE(listedIds(prefs), kept);
        QStringList keptAscending = kept;
        std::reverse(keptAscending.begin(), keptAscending.end());
        QCOMPARE(storedCallIds(), keptAscending);

        // A second load must replace the list, not add to it, and find nothing more to trim.
        prefs.loadCallRegister();
        QCOMPARE(listedIds(prefs), kept);
    }

    // Records saved within one second, as in a busy hour, and two dozen of
    // them: the newest must be first and none of the new ones trimmed.
    void recordsOfOneSecondKeepCreationOrder()
    {
        QStringList created;
        for (int i = 0; i < 12; ++i) {
            CallRecord record = createCallRecord(QStringLiteral("a"), QStringLiteral("n"),
                                                 QString::number(i), true);
            QVERIFY(record.save());
            created.prepend(record.id());
        }
        // Ten older calls bring the total to 22, two over the limit, so trimming has to take from
        // these and not from the twelve just saved.
        for (int i = 0; i < 10; ++i)
            storeCall(storedCallId(i, i), QStringLiteral("old"));

        Prefs prefs;
        prefs.loadCallRegister();
        const QStringList listed = listedIds(prefs);
        QCOMPARE(listed.mid(0, 12), created);
        QCOMPARE(prefs.callRecord(0).callerIdNumber(), QStringLiteral("11"));
    }

    // Ids written before the counter was zero-padded: time digits and the
    // bare counter. They sort by their second among the new ones.
    void oldAndNewIdFormsLoadTogether()
    {
        // The first ten digits are the second and the rest is the counter, so "170000000312" is
        // second 1700000003, counter 12. Compared as whole numbers, this 12-digit id would wrongly
        // come after the 11-digit "17000000060", which is three seconds newer.
        const QStringList oldIds{
            QStringLiteral("17000000010"), QStringLiteral("17000000021"), QStringLiteral("170000000312"),
            QStringLiteral("17000000049"), QStringLiteral("170000000510")};
        for (const QString &id : oldIds)
            storeCall(id, QStringLiteral("old"));
        QStringList newIds;
        for (int i = 0; i < 15; ++i)
            newIds.append(storedCallId(100 + (i + 1) / 2, 8 + i)); // counters 9 and 10 share a second
        for (const QString &id : newIds)
            storeCall(id, QStringLiteral("new"));
        storeCall(QStringLiteral("17000000060"), QStringLiteral("old")); // 21 calls in all

        Prefs prefs;
        prefs.loadCallRegister();
        QStringList expected = newIds;
        std::reverse(expected.begin(), expected.end());
        expected << QStringLiteral("17000000060") << QStringLiteral("170000000510")
                 << QStringLiteral("17000000049") << QStringLiteral("170000000312")
                 << QStringLiteral("17000000021");
        QCOMPARE(listedIds(prefs), expected);
        QVERIFY(!storedCallIds().contains(QStringLiteral("17000000010")));
        QCOMPARE(storedCallIds().size(), 20);
    }

    void groupWithoutKeysLoadsDefaults()
    {
        // A group exists in QSettings only through its keys, so one key is written to make the
        // call appear; the other fields must then come from defaults.
        QSettings().setValue(QStringLiteral("/callregister/calls/17000000000000000001/accountId"),
                             QStringLiteral("0"));
        Prefs prefs;
        prefs.loadCallRegister();
        QCOMPARE(prefs.callRecords().size(), 1);
        const CallRecord record = prefs.callRecord(0);
        QCOMPARE(record.callerIdName(), QStringLiteral("user"));
        QCOMPARE(record.callerIdNumber(), QStringLiteral("12345678"));
        QVERIFY(record.outgoing());
        QVERIFY(record.answered());
        QCOMPARE(record.callStartTime(), QStringLiteral("0"));
        QCOMPARE(record.callEndTime(), QStringLiteral("0"));
        QCOMPARE(record.accountId(), QStringLiteral("0"));
        // Out of range gives a default record, not a crash.
        QCOMPARE(prefs.callRecord(1).callerIdName(), QStringLiteral("user"));
    }

    // A call with no stored answer state loads as answered, so an unanswered one can't rely on the
    // default and has to survive the save and load.
    void unansweredCallStoredAsSuch()
    {
        CallRecord record = createCallRecord(QStringLiteral("a"), QStringLiteral("n"),
                                             QStringLiteral("1"), true);
        record.save();
        Prefs prefs;
        prefs.loadCallRegister();
        QVERIFY(!prefs.callRecord(0).answered());
        QCOMPARE(prefs.callRecord(0).callEndTime(), QStringLiteral("0"));
    }
};

VESK_STORE_TEST_MAIN(CallRegisterTest)
#include "call_register_test.moc"
