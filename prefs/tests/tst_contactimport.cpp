/*
 * Checks the import of contacts from vCard and CSV files, and their export, against a phone book
 * kept in QSettings. The tests write a file into a temporary directory, let planContactImport
 * compare it with the current book, then pass the plan to addImportedContacts, which does the
 * storing. The plan lists an entry and its fate even for what is skipped, so preview and result
 * can be checked apart. The stored settings are the state shared by the helpers and tests, and
 * init() resets them to two contacts first.
 */
#include "contactexport.h"
#include "contactimport.h"
#include "prefs.h"
#include "storetestmain.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A failed save marks the running test as failed, but QVERIFY returns only from this helper, so
// the caller carries on.
void storeContact(const QString &name, const QString &number)
{
    Contact contact;
    contact.setContactName(name);
    contact.setContactNumber(number);
    QVERIFY(contact.save());
}

// Loads through a new Prefs on each call, so the result shows what was really stored and not what
// an earlier object still holds in memory.
QList<Contact> phoneBook()
{
    Prefs prefs;
    prefs.loadContacts();
    return prefs.contacts();
}

// "name/number", oldest first: the order a file lists them in.
QStringList pairs(const QList<Contact> &contacts)
{
    // The book comes newest first, so prepending turns it round: Desk, Anna becomes Anna, Desk.
    QStringList list;
    for (const Contact &contact : contacts)
        list.prepend(contact.contactName() + QLatin1Char('/') + contact.contactNumber());
    return list;
}

QString fateText(const ImportEntry &entry)
{
    // The text for AlreadyPresent carries the stored contact's name, so a test also checks which
    // contact was matched. The return after the switch serves values outside the enum.
    switch (entry.fate) {
    case ImportEntry::Fate::Add: return QStringLiteral("add");
    case ImportEntry::Fate::NoNumber: return QStringLiteral("no number");
    case ImportEntry::Fate::AlreadyPresent: return QStringLiteral("present as ") + entry.presentAs;
    case ImportEntry::Fate::TwiceInFile: return QStringLiteral("twice");
    }
    return {};
}

// Returns an empty path if opening or writing fails. The QFile is closed as the function returns,
// so its content is on disk before the caller reads it.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return {};
    return path;
}

} // namespace

class ContactImportTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and again before each data row, so contacts
    // added by one row don't reach the next.
    void init()
    {
        QSettings().clear();
        storeContact(QStringLiteral("Anna Smith"), QStringLiteral("030 1234567"));
        storeContact(QStringLiteral("Desk"), QStringLiteral("201"));
    }

    // Numbers are matched across notations: +49 30 123-4567 is Anna's stored 030 1234567, and
    // Bob's 0170 5550000 repeats the +49 170 5550000 of an earlier card. The second mobile, third
    // number of its card, becomes "mobile 3" to keep the names apart. A card without FN takes its
    // number as name.
    void previewSaysWhatIsAddedAndWhatSkipped()
    {
        const QByteArray vcf = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna S.\r\nTEL;TYPE=WORK:+49 30 123-4567\r\n"
                               "TEL;TYPE=CELL:+49 170 5550000\r\nTEL;TYPE=CELL:+49 170 5550001\r\nEND:VCARD\r\n"
                               "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Mail only\r\nEMAIL:m@example.org\r\nEND:VCARD\r\n"
                               "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bob\r\nTEL:0170 5550000\r\nEND:VCARD\r\n"
                               "BEGIN:VCARD\r\nVERSION:3.0\r\nTEL:202\r\nEND:VCARD\r\n";
        QTemporaryDir dir;
        const ContactImport import = planContactImport(writeFile(dir, QStringLiteral("book.vcf"), vcf), phoneBook());
        QVERIFY2(import.problem.isEmpty(), qPrintable(import.problem));
        QStringList seen;
        for (const ImportEntry &entry : import.entries)
            seen.append(entry.name + QLatin1Char('/') + entry.number + QLatin1Char('/') + fateText(entry));
        // The extra parentheses keep the preprocessor from splitting the braced list at its commas
        // into further macro arguments.
        QCOMPARE(seen, (QStringList{
                           "Anna S. (work)/+49 30 123-4567/present as Anna Smith",
                           "Anna S. (mobile)/+49 170 5550000/add",
                           "Anna S. (mobile 3)/+49 170 5550001/add",
                           "Mail only//no number",
                           "Bob/0170 5550000/twice",
                           "202/202/add",
                       }));
        // Six entries are listed, but only the three with the fate "add" count.
        QCOMPARE(import.additions(), 3);

        QCOMPARE(addImportedContacts(import), 3);
        // New contacts follow the stored ones in file order, so the import has to save them from
        // first to last.
        QCOMPARE(pairs(phoneBook()), (QStringList{"Anna Smith/030 1234567", "Desk/201",
                                                  "Anna S. (mobile)/+49 170 5550000",
                                                  "Anna S. (mobile 3)/+49 170 5550001", "202/202"}));
    }

    void fileThatIsNotWhatItClaimsChangesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("problem");
        QTest::newRow("CSV named .vcf") << "book.vcf" << QByteArray("Name,Phone\nEve,555\n") << "holds no vCard";
        // The length is given because the bytes contain NULs; without it the array would end at
        // the first one, after 8 of the 12 bytes.
        QTest::newRow("picture named .csv") << "book.csv" << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\r", 12)
                                            << "not a CSV file";
        QTest::newRow("bank statement") << "book.csv" << QByteArray("Date,Amount\n2024-01-02,3\n")
                                        << "not a contacts table";
        QTest::newRow("empty vCard") << "book.vcf" << QByteArray("BEGIN:VCARD\nEND:VCARD\n") << "no contacts";
        // An empty name makes the test use a path where nothing was written.
        QTest::newRow("missing") << "" << QByteArray() << "cannot be read";
    }

    void fileThatIsNotWhatItClaimsChangesNothing()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        const QString path = name.isEmpty() ? dir.filePath(QStringLiteral("gone.vcf"))
                                            : writeFile(dir, name, content);
        const QStringList before = pairs(phoneBook());
        const ContactImport import = planContactImport(path, phoneBook());
        // The rows hold only a fragment of the message, so its wording around that may change.
        QVERIFY2(import.problem.contains(problem), qPrintable(import.problem));
        // The plan is carried out in spite of its problem, to prove that it adds nothing and
        // leaves the book as it was.
        QCOMPARE(addImportedContacts(import), 0);
        QCOMPARE(pairs(phoneBook()), before);
    }

    void exportedBookImportsAsItWas_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("vCard") << "export.vcf";
        QTest::newRow("CSV") << "export.csv";
    }

    void exportedBookImportsAsItWas()
    {
        QFETCH(QString, name);
        // Comma, semicolon and quotes have a meaning of their own in CSV or vCard, so this name
        // comes back whole only if export and import agree on escaping.
        storeContact(QStringLiteral("Müller, Jürgen; \"JM\""), QStringLiteral("+49 (89) 555-0"));
        storeContact(QStringLiteral("Voicemail"), QStringLiteral("*86"));
        const QStringList book = pairs(phoneBook());
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QString error;
        QVERIFY2(exportContacts(phoneBook(), path, &error), qPrintable(error));

        // Into the same book: everything is there already.
        QCOMPARE(planContactImport(path, phoneBook()).additions(), 0);

        // With the store emptied and an empty book given, nothing counts as present, so all four
        // contacts must return, in their old order.
        QSettings().clear();
        const ContactImport import = planContactImport(path, {});
        QVERIFY2(import.problem.isEmpty(), qPrintable(import.problem));
        QCOMPARE(addImportedContacts(import), book.size());
        QCOMPARE(pairs(phoneBook()), book);
    }

    void exportToUnwritablePlaceSaysWhy()
    {
        QString error;
        // The directory doesn't exist, so the file can't be created; the error has to name the
        // file.
        QVERIFY(!exportContacts(phoneBook(), QStringLiteral("/nonexistent/dir/book.vcf"), &error));
        QVERIFY2(error.contains(QStringLiteral("book.vcf")), qPrintable(error));
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in this .cpp and not in a
// header.
VESK_STORE_TEST_MAIN(ContactImportTest)
#include "tst_contactimport.moc"
