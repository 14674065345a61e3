/*
 * Checks how Prefs loads, looks up, changes and deletes contacts kept in QSettings, and how
 * Contact saves new ones. Before each test the store is filled with six entries chosen to collide:
 * shared names, shared numbers, an empty number and one with a trailing space. Lookups and changes
 * are tables whose rows name an operation, which the test function maps to a call. Changes are
 * then read back through a second Prefs, so that the store is tested and not just the object in
 * memory.
 */
#include "prefs.h"
#include "storetestmain.h"

#include <QSettings>
#include <QTest>

#include <algorithm>

namespace {

// Oldest first; the list shows them newest first.
const QList<QPair<QString, QString>> book{
    {"Ann", "100"},
    {"Bob", "200"},
    {"Cid", "100"},  // Ann's number, newer
    {"Bob", "300"},  // Bob's name, newer
    {"Eve", ""},
    {"Dan", "123 "},
};

// Writes the keys directly and not through Contact::save(), which gives fixed, rising group names:
// Ann gets 1700000001 and Dan 1700000006. That order is what makes Dan the newest.
void storeBook()
{
    QSettings settings;
    for (int i = 0; i < book.size(); ++i) {
        const QString group = QStringLiteral("/contacts/%1/").arg(1700000001 + i);
        settings.setValue(group + QStringLiteral("contactName"), book[i].first);
        settings.setValue(group + QStringLiteral("contactNumber"), book[i].second);
    }
}

// Keeps the order of Prefs, newest first, so expected lists read from Dan back to Ann.
QStringList entries(const Prefs &prefs)
{
    QStringList list;
    for (const Contact &contact : prefs.contacts())
        list.append(contact.contactName() + QLatin1Char('/') + contact.contactNumber());
    return list;
}

} // namespace

class ContactsTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QSettings().clear();
        storeBook();
    }

    // Loading must neither trim nor drop anything: Dan's trailing space, Eve's empty number and
    // the repeated names and numbers all stay.
    void loadsNewestFirst()
    {
        Prefs prefs;
        prefs.loadContacts();
        QCOMPARE(entries(prefs), (QStringList{"Dan/123 ", "Eve/", "Bob/300", "Cid/100", "Bob/200", "Ann/100"}));
    }

    // Several entries can fit a lookup, and the newest wins: 100 belongs to Ann and Cid and yields
    // Cid. An empty result stands for "not found".
    void lookups_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("result");
        QTest::newRow("name of shared number is the newer") << "nameForNumber" << "" << "100" << "Cid";
        QTest::newRow("name of unknown number") << "nameForNumber" << "" << "0100" << "";
        // nameForNumber compares the text exactly, so "123" misses Dan's "123 ", while the next
        // row finds it.
        QTest::newRow("number without its space") << "nameForNumber" << "" << "123" << "";
        QTest::newRow("number with its space") << "nameForNumber" << "" << "123 " << "Dan";
        QTest::newRow("name of the empty number") << "nameForNumber" << "" << "" << "Eve";
        QTest::newRow("number of shared name is the newer") << "numberForName" << "Bob" << "" << "300";
        QTest::newRow("name in other case") << "numberForName" << "bob" << "" << "";
        QTest::newRow("has number") << "hasContactNumber" << "" << "200" << "true";
        // The has... checks answer false for an empty value even though Eve is stored with an
        // empty number, which nameForNumber does find.
        QTest::newRow("has empty number") << "hasContactNumber" << "" << "" << "false";
        QTest::newRow("has name") << "hasContactName" << "Ann" << "" << "true";
        QTest::newRow("has empty name") << "hasContactName" << "" << "" << "false";
        QTest::newRow("has older pair") << "hasContact" << "Bob" << "200" << "true";
        // Ann and 200 are both in the book, but in different entries; a pair must match within one
        // contact.
        QTest::newRow("has crossed pair") << "hasContact" << "Ann" << "200" << "false";
        QTest::newRow("has pair with empty number") << "hasContact" << "Eve" << "" << "false";
        QTest::newRow("matching: exact is newest") << "nameMatchingNumber" << "" << "100" << "Cid";
        // Failing an exact match, nameMatchingNumber looks past the punctuation: "(1) 2-3" and
        // Dan's "123 " both come down to 123.
        QTest::newRow("matching: written otherwise") << "nameMatchingNumber" << "" << "(1) 2-3" << "Dan";
        QTest::newRow("matching: empty number, exactly") << "nameMatchingNumber" << "" << "" << "Eve";
        // The name given here makes the test first change Ann's number to 030 1234567. The lookup
        // with the same Prefs must then find it in its international form, so nothing remembered
        // from before the update may answer.
        QTest::newRow("matching: after an update") << "nameMatchingNumber" << "Ann" << "+49 30 1234567" << "Ann";
    }

    void lookups()
    {
        QFETCH(QString, operation);
        QFETCH(QString, name);
        QFETCH(QString, number);
        QFETCH(QString, result);
        Prefs prefs;
        prefs.loadContacts();
        // Turns the yes/no answers into text, so that one QString column can hold the results of
        // all operations.
        const auto text = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
        QString actual;
        if (operation == "nameForNumber")
            actual = prefs.nameForNumber(number);
        else if (operation == "numberForName")
            actual = prefs.numberForName(name);
        else if (operation == "hasContactNumber")
            actual = text(prefs.hasContactNumber(number));
        else if (operation == "hasContactName")
            actual = text(prefs.hasContactName(name));
        else if (operation == "hasContact")
            actual = text(prefs.hasContact(name, number));
        else if (operation == "nameMatchingNumber" && name.isEmpty())
            actual = prefs.nameMatchingNumber(number);
        else if (operation == "nameMatchingNumber")
            actual = prefs.updateContactNumber(name, QStringLiteral("030 1234567"))
                ? prefs.nameMatchingNumber(number) : QString();
        else
            QFAIL("unknown operation");
        // A null QString equals an empty one here, so a lookup may report "not found" with either.
        QCOMPARE(actual, result);
    }

    // "after" is the whole book as reloaded, newest first, so a row also shows that the other
    // entries and the order are untouched.
    void changes_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("after");
        const QStringList unchanged{"Dan/123 ", "Eve/", "Bob/300", "Cid/100", "Bob/200", "Ann/100"};
        // Only the newest Bob changes, from 300 to 999. He keeps his place in the list, and the
        // older Bob keeps 200.
        QTest::newRow("new number for the newer Bob") << "updateContactNumber" << "Bob" << "999" << true
            << QStringList{"Dan/123 ", "Eve/", "Bob/999", "Cid/100", "Bob/200", "Ann/100"};
        QTest::newRow("number for unknown name") << "updateContactNumber" << "Zed" << "1" << false << unchanged;
        QTest::newRow("empty new number") << "updateContactNumber" << "Bob" << "" << false << unchanged;
        // The number picks the contact and the name is the new value, so the newer holder of 100,
        // Cid, becomes Zed while Ann stays.
        QTest::newRow("new name for the newer 100") << "updateContactName" << "Zed" << "100" << true
            << QStringList{"Dan/123 ", "Eve/", "Bob/300", "Zed/100", "Bob/200", "Ann/100"};
        QTest::newRow("name for unknown number") << "updateContactName" << "Zed" << "555" << false << unchanged;
        QTest::newRow("empty new name") << "updateContactName" << "" << "100" << false << unchanged;
        // Deleting takes name and number together, which lets it reach the older Bob past the
        // newer one.
        QTest::newRow("delete the older Bob") << "deleteContact" << "Bob" << "200" << true
            << QStringList{"Dan/123 ", "Eve/", "Bob/300", "Cid/100", "Ann/100"};
        QTest::newRow("delete with another's number") << "deleteContact" << "Ann" << "200" << false << unchanged;
        // Eve is stored with just this pair, yet an empty number is refused and she stays.
        QTest::newRow("delete with empty number") << "deleteContact" << "Eve" << "" << false << unchanged;
    }

    void changes()
    {
        QFETCH(QString, operation);
        QFETCH(QString, name);
        QFETCH(QString, number);
        QFETCH(bool, result);
        QFETCH(QStringList, after);
        Prefs prefs;
        prefs.loadContacts();
        bool actual = false;
        if (operation == "updateContactNumber")
            actual = prefs.updateContactNumber(name, number);
        else if (operation == "updateContactName")
            actual = prefs.updateContactName(name, number);
        else if (operation == "deleteContact")
            actual = prefs.deleteContact(name, number);
        else
            QFAIL("unknown operation");
        QCOMPARE(actual, result);

        // A second object reads the store afresh. For refused operations this also proves that
        // nothing was written.
        Prefs reloaded;
        reloaded.loadContacts();
        QCOMPARE(entries(reloaded), after);
    }

    // A copy handed out before an update keeps what it had.
    void updateLeavesCopiesAlone()
    {
        Prefs prefs;
        prefs.loadContacts();
        // Copies of a QList share their data until one side writes, so an update has to change the
        // list in Prefs without writing through to this copy. Index 2 is the newer Bob, after Dan
        // and Eve.
        const QList<Contact> copy = prefs.contacts();
        QVERIFY(prefs.updateContactNumber(QStringLiteral("Bob"), QStringLiteral("999")));
        QCOMPARE(copy[2].contactNumber(), QStringLiteral("300"));
        QCOMPARE(prefs.contacts()[2].contactNumber(), QStringLiteral("999"));
    }

    // The loop is quick enough for many contacts to fall into the same second, so the time alone
    // can't tell their ids apart.
    void contactsOfOneSecondStayDistinctAndOrdered()
    {
        QSettings().clear();
        QStringList ids;
        // Going past ten matters because ids are sorted as text, where an unpadded "10" would come
        // before "2".
        for (int i = 0; i < 12; ++i) {
            Contact contact;
            contact.setContactName(QStringLiteral("C%1").arg(i));
            contact.setContactNumber(QStringLiteral("7"));
            QVERIFY(contact.save());
            ids.append(contact.id());
        }
        QStringList sorted = ids;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(sorted, ids);
        // The sorted comparison alone would let equal neighbours pass; the set shows that no id
        // occurs twice.
        QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());

        Prefs prefs;
        prefs.loadContacts();
        QCOMPARE(prefs.contacts().size(), 12);
        // With 7 shared by all twelve, the newest must win, which is the last one saved, C11.
        QCOMPARE(prefs.nameForNumber(QStringLiteral("7")), QStringLiteral("C11"));
    }

    // A stored group without a number is loaded with 12345678 in its place, while a Contact made
    // in memory starts with 0123456789 and the name "Unknown". The two defaults differ, and both
    // are pinned here.
    void groupWithNameOnly()
    {
        QSettings().clear();
        QSettings().setValue(QStringLiteral("/contacts/1700000000/contactName"), QStringLiteral("Solo"));
        Prefs prefs;
        prefs.loadContacts();
        QCOMPARE(entries(prefs), QStringList{"Solo/12345678"});
        Contact fresh;
        QCOMPARE(fresh.contactName(), QStringLiteral("Unknown"));
        QCOMPARE(fresh.contactNumber(), QStringLiteral("0123456789"));
    }
};

VESK_STORE_TEST_MAIN(ContactsTest)
#include "tst_contacts.moc"
