/*
 * Drives the phone book dialog through its own fields, buttons and table, then compares what the
 * widgets show with what a freshly loaded Prefs finds in the store. init() gives each test a
 * cleared store with Alice at 100 and Bob at 200 and builds the dialog only afterwards, so
 * contacts stored later by a test need a new dialog. Tests act through type(), clicks or keys and
 * read the outcome through buttons(), itemWithText() and storedContacts(). Import tests must queue
 * their answer to the modal dialog before the step that opens it, because that step blocks.
 * Directory tests save their settings before they type a search.
 */
#include "contactbuttons.h"
#include "contactimportdialog.h"
#include "contactsdialog.h"
#include "prefs.h"
#include "slapdprocess.h"
#include "support/textsfit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

#include <memory>

// The phone book: which actions the two fields offer, what the actions store,
// and the table that the clicks fill the fields from.
class ContactsDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void startsWithEveryContactAndNoAction();
    void fieldsOfferActions_data();
    void fieldsOfferActions();
    void updateChangesTheFieldThatWasTypedLast();
    void addAndDeleteKeepTheFields();
    void clickFillsTheFieldsFromTheFirstStoredMatch();
    void doubleClickCallsTheRow();
    void keyboardTakesAndCallsTheCurrentRow();
    void rowsKeepTheirPairsWhenSorted();
    void importAddsOnlyWhatThePreviewAccepts();
    void unreadableImportSaysWhyAndChangesNothing();
    void exportWritesEveryContact();
    void directoryPersonFillsTheFields();
    void directorySearchSaysWhyItFoundNothing_data();
    void directorySearchSaysWhyItFoundNothing();
    void everyTextShowsWhole_data();
    void everyTextShowsWhole();

private:
    static void store(const QString &name, const QString &number);
    static QList<Contact> storedContacts();
    QString buttons() const;
    void type(const QString &name, const QString &number, bool numberLast);
    QTableWidgetItem *itemWithText(const QString &text) const;
    QStringList directoryRows(const QString &typed) const;

    // Rebuilt by init() for each test. A test that needs other contacts at the start resets it,
    // stores them and builds it again.
    std::unique_ptr<ContactsDialog> dialog;
};

void ContactsDialogTest::initTestCase()
{
    // A QSettings built without arguments finds its storage through these two names, so they are
    // set once here, before the first init() clears it.
    QCoreApplication::setOrganizationName(QStringLiteral("Vesk Software"));
    QCoreApplication::setApplicationName(QStringLiteral("VeskPhone"));
}

void ContactsDialogTest::init()
{
    // The old dialog goes first, so no window from the previous test is alive while the store is
    // emptied and refilled.
    dialog.reset();
    QSettings().clear();
    store(QStringLiteral("Alice"), QStringLiteral("100"));
    store(QStringLiteral("Bob"), QStringLiteral("200"));
    dialog = std::make_unique<ContactsDialog>();
}

// A failed QVERIFY leaves only this helper, not its caller: the failure is recorded, but the
// caller runs on with the contact missing.
void ContactsDialogTest::store(const QString &name, const QString &number)
{
    Contact contact;
    contact.setContactName(name);
    contact.setContactNumber(number);
    QVERIFY(contact.save());
}

// Loads a new Prefs on each call, so the result is what was saved and not what the dialog holds in
// its widgets.
QList<Contact> ContactsDialogTest::storedContacts()
{
    Prefs prefs;
    prefs.loadContacts();
    return prefs.contacts();
}

// Add, Update, Delete, Call as "AUDC", a dash for a disabled one.
QString ContactsDialogTest::buttons() const
{
    QString flags;
    // The order of this array fixes the position of each letter, and the expected strings in the
    // tests rely on it: "A--C" means that Add and Call are enabled while Update and Delete are
    // not.
    const std::pair<QPushButton *, char> all[] = {{dialog->pushButton_AddContact, 'A'},
                                                  {dialog->pushButton_UpdateContact, 'U'},
                                                  {dialog->pushButton_DeleteContact, 'D'},
                                                  {dialog->pushButton_Call, 'C'}};
    for (const auto &[button, letter] : all)
        flags += button->isEnabled() ? QLatin1Char(letter) : QLatin1Char('-');
    return flags;
}

// The order of the two final setText() calls is part of the input, because the dialog treats the
// field that changed last differently. Alice with 300 offers Update when the number comes last,
// but Add when the name comes last.
void ContactsDialogTest::type(const QString &name, const QString &number, bool numberLast)
{
    // Start from texts that differ, so that each field reports its change.
    dialog->lineEdit_ContactName->setText(QStringLiteral("?"));
    dialog->lineEdit_ContactNumber->setText(QStringLiteral("?"));
    if (numberLast) {
        dialog->lineEdit_ContactName->setText(name);
        dialog->lineEdit_ContactNumber->setText(number);
    } else {
        dialog->lineEdit_ContactNumber->setText(number);
        dialog->lineEdit_ContactName->setText(name);
    }
}

// Searches both columns for the whole text and returns null when nothing matches, which the update
// test uses to show that Bob is gone. When two rows share a name it gives just one of them, so
// look such rows up by number.
QTableWidgetItem *ContactsDialogTest::itemWithText(const QString &text) const
{
    const auto found = dialog->tableWidget_Contacts->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

void ContactsDialogTest::startsWithEveryContactAndNoAction()
{
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Contacts"));
    QCOMPARE(buttons(), QStringLiteral("----"));
    QTableWidget *table = dialog->tableWidget_Contacts;
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("Name"));
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("Number"));
    // The table opens sorted by name from Z to A, which puts Bob in row 0 although Alice was
    // stored first.
    QCOMPARE(table->horizontalHeader()->sortIndicatorSection(), 0);
    QCOMPARE(table->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("Bob"));
    // No click or key may open a cell editor, since double click, Space and Enter on a row have
    // other jobs here.
    QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
}

void ContactsDialogTest::fieldsOfferActions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("numberLast");
    QTest::addColumn<QString>("offered");
    // An empty number offers nothing, and an empty name leaves only Call. These two rows come
    // before the cases in which stored contacts decide.
    QTest::newRow("both empty") << "" << "" << true << "----";
    QTest::newRow("name without number") << "Alice" << "" << true << "----";
    QTest::newRow("number without name") << "" << "300" << false << "---C";
    QTest::newRow("new name, new number") << "Carol" << "300" << true << "A--C";
    // This row and the next hold the same texts and differ only in order. With the number last,
    // Alice is the contact to change and 300 her new number; with the name last, the pair counts
    // as a new contact.
    QTest::newRow("stored name, then a new number") << "Alice" << "300" << true << "-U-C";
    QTest::newRow("new number, then a stored name") << "Alice" << "300" << false << "A--C";
    QTest::newRow("stored number, then a new name") << "Carol" << "100" << false << "-U-C";
    QTest::newRow("stored pair") << "Alice" << "100" << true << "--DC";
    // Both texts are stored, but not together. Delete is still offered, and
    // addAndDeleteKeepTheFields() shows that pressing it on such a pair removes nothing.
    QTest::newRow("name and number of different contacts") << "Alice" << "200" << false << "--DC";
    // The trailing space makes "Alice " an unknown name, so Add is offered. With trimming this
    // would be the stored pair and give "--DC".
    QTest::newRow("no trimming") << "Alice " << "100" << true << "A--C";
}

void ContactsDialogTest::fieldsOfferActions()
{
    QFETCH(QString, name);
    QFETCH(QString, number);
    QFETCH(bool, numberLast);
    QFETCH(QString, offered);
    type(name, number, numberLast);
    QCOMPARE(buttons(), offered);
}

void ContactsDialogTest::updateChangesTheFieldThatWasTypedLast()
{
    // Number last: the name finds Alice, and her number changes from 100 to 300. The fields then
    // hold a stored pair, so Update gives way to Delete.
    type(QStringLiteral("Alice"), QStringLiteral("300"), true);
    dialog->pushButton_UpdateContact->click();
    QCOMPARE(buttons(), QStringLiteral("--DC"));
    // Name last: here the number 200 finds the contact, and Bob is renamed to Robert.
    type(QStringLiteral("Robert"), QStringLiteral("200"), false);
    dialog->pushButton_UpdateContact->click();

    QStringList pairs;
    for (const Contact &contact : storedContacts())
        pairs << contact.contactName() + QLatin1Char('=') + contact.contactNumber();
    // Sorting makes the comparison independent of the order in which the store returns its
    // contacts.
    pairs.sort();
    QCOMPARE(pairs, (QStringList{"Alice=300", "Robert=200"}));
    QVERIFY(itemWithText(QStringLiteral("Robert")));
    QVERIFY(!itemWithText(QStringLiteral("Bob")));
}

void ContactsDialogTest::addAndDeleteKeepTheFields()
{
    type(QStringLiteral("Carol"), QStringLiteral("300"), true);
    dialog->pushButton_AddContact->click();
    QCOMPARE(buttons(), QStringLiteral("--DC"));
    QCOMPARE(storedContacts().size(), 3);
    QCOMPARE(dialog->tableWidget_Contacts->rowCount(), 3);

    dialog->pushButton_DeleteContact->click();
    // The fields still hold Carol and 300 after the deletion, and that pair is unknown again, so
    // Add comes back. One press would restore the contact.
    QCOMPARE(buttons(), QStringLiteral("A--C"));
    QCOMPARE(storedContacts().size(), 2);
    QCOMPARE(dialog->lineEdit_ContactName->text(), QStringLiteral("Carol"));

    // A pair from two different contacts deletes nothing.
    type(QStringLiteral("Alice"), QStringLiteral("200"), true);
    dialog->pushButton_DeleteContact->click();
    QCOMPARE(storedContacts().size(), 2);
}

void ContactsDialogTest::clickFillsTheFieldsFromTheFirstStoredMatch()
{
    // The table must include the second Alice, so the dialog is dropped, the contact stored and
    // the dialog built anew.
    dialog.reset();
    store(QStringLiteral("Alice"), QStringLiteral("101"));
    dialog = std::make_unique<ContactsDialog>();
    dialog->show();
    // The click positions come from visualItemRect(), so the window has to be up and laid out
    // before they are worked out.
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    Prefs prefs;
    prefs.loadContacts();
    // Prefs is asked which Alice it finds first, so the test does not depend on the order in which
    // the store returns 100 and 101.
    const QString firstAlicesNumber = prefs.numberForName(QStringLiteral("Alice"));

    QTableWidget *table = dialog->tableWidget_Contacts;
    for (const char *number : {"100", "101"}) {
        // Both rows read "Alice", so only the number tells them apart; the click then goes to the
        // name cell of that row. Either row must fill in the same number, the one Prefs finds by
        // name.
        const QTableWidgetItem *numberItem = itemWithText(QLatin1String(number));
        QTableWidgetItem *nameItem = table->item(numberItem->row(), 0);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(nameItem).center());
        QCOMPARE(dialog->lineEdit_ContactName->text(), QStringLiteral("Alice"));
        QCOMPARE(dialog->lineEdit_ContactNumber->text(), firstAlicesNumber);
        QCOMPARE(buttons(), QStringLiteral("--DC"));
    }
    // This click lands on the number cell, so the second column has to fill the fields as well.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualItemRect(itemWithText(QStringLiteral("200"))).center());
    QCOMPARE(dialog->lineEdit_ContactName->text(), QStringLiteral("Bob"));
    QCOMPARE(dialog->lineEdit_ContactNumber->text(), QStringLiteral("200"));
}

void ContactsDialogTest::doubleClickCallsTheRow()
{
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // The spy must exist before the clicks. A call shows up here as the dialog accepting exactly
    // once, with the number to dial left in its field.
    QSignalSpy accepted(dialog.get(), &QDialog::accepted);
    QTableWidget *table = dialog->tableWidget_Contacts;
    const QPoint bob = table->visualItemRect(itemWithText(QStringLiteral("Bob"))).center();
    // A real double click: the view answers only to a press on the same item first.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, bob);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, bob);
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(dialog->lineEdit_ContactNumber->text(), QStringLiteral("200"));
}

// Without a mouse: the arrows choose a row, Space takes it into the fields
// as a click does, Enter calls it as a double click does.
void ContactsDialogTest::keyboardTakesAndCallsTheCurrentRow()
{
    dialog->show();
    dialog->activateWindow();
    // Keyboard focus needs an active window, so being exposed is not enough here, unlike in the
    // mouse tests.
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    QSignalSpy accepted(dialog.get(), &QDialog::accepted);
    QTableWidget *table = dialog->tableWidget_Contacts;
    table->setFocus();
    table->setCurrentItem(itemWithText(QStringLiteral("Bob")));
    QTest::keyClick(table, Qt::Key_Space);
    QCOMPARE(dialog->lineEdit_ContactName->text(), QStringLiteral("Bob"));
    QCOMPARE(dialog->lineEdit_ContactNumber->text(), QStringLiteral("200"));
    // Space may only fill the fields. Checking for zero before Enter is pressed keeps the two keys
    // apart, since the count of one below could otherwise come from either.
    QCOMPARE(accepted.count(), 0);
    QTest::keyClick(table, Qt::Key_Return);
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(dialog->lineEdit_ContactNumber->text(), QStringLiteral("200"));
}

void ContactsDialogTest::rowsKeepTheirPairsWhenSorted()
{
    QTableWidget *table = dialog->tableWidget_Contacts;
    // With sorting on, a QTableWidget can move a row as soon as one of its cells is set, which
    // could leave a name and its number in different rows. Aaron with 900 and Zed with 050 sort to
    // opposite ends by name and by number, so a split pair would show.
    table->sortByColumn(1, Qt::AscendingOrder);
    type(QStringLiteral("Aaron"), QStringLiteral("900"), true);
    dialog->pushButton_AddContact->click();
    type(QStringLiteral("Zed"), QStringLiteral("050"), true);
    dialog->pushButton_AddContact->click();

    QStringList numbers;
    for (int row = 0; row < table->rowCount(); ++row) {
        numbers << table->item(row, 1)->text();
        Prefs prefs;
        prefs.loadContacts();
        // The store says who owns the number, and the name cell in the same row has to agree.
        QCOMPARE(prefs.nameForNumber(table->item(row, 1)->text()), table->item(row, 0)->text());
    }
    QCOMPARE(numbers, (QStringList{"050", "100", "200", "900"}));
}

namespace {

// Runs `answer` on the modal dialog of type T the next step opens.
template<typename T>
void whenModal(std::function<void(T *)> answer)
{
    // The zero timer is queued before the blocking step and fires in the event loop that the modal
    // dialog runs, when that dialog is the active modal widget. The answer has to close the
    // dialog, or the step would not return. Answers here capture locals by reference, so the step
    // must run before those locals go out of scope.
    QTimer::singleShot(0, [answer] {
        auto *modal = qobject_cast<T *>(QApplication::activeModalWidget());
        QVERIFY(modal);
        answer(modal);
    });
}

// Returns the full path, or an empty string if the file cannot be opened or is written only in
// part. The QFile closes on return, so the content is flushed before the caller uses the path.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return {};
    return file.fileName();
}

} // namespace

void ContactsDialogTest::importAddsOnlyWhatThePreviewAccepts()
{
    QTemporaryDir dir;
    // Carol is new, while Bobby carries the number 200 that Bob already has. One entry should
    // therefore be added and one skipped, despite the different name.
    const QString path = writeFile(dir, QStringLiteral("phone.vcf"),
                                   "BEGIN:VCARD\nVERSION:3.0\nFN:Carol\nTEL:300\nEND:VCARD\n"
                                   "BEGIN:VCARD\nVERSION:3.0\nFN:Bobby\nTEL:200\nEND:VCARD\n");
    QStringList shown;
    // Rejecting comes first and must leave two contacts, so the accepting round starts from the
    // same store and has to show the same preview.
    for (bool accept : {false, true}) {
        whenModal<ContactImportDialog>([&](ContactImportDialog *preview) {
            shown.clear();
            for (int row = 0; row < preview->entryList()->topLevelItemCount(); ++row)
                shown << preview->entryList()->topLevelItem(row)->text(2);
            auto *buttons = preview->findChild<QDialogButtonBox *>();
            QCOMPARE(buttons->button(QDialogButtonBox::Ok)->text(), QStringLiteral("Add 1 contact"));
            accept ? preview->accept() : preview->reject();
        });
        dialog->importFrom(path);
        QCOMPARE(shown, (QStringList{"added", "skipped: already in the phone book as \"Bob\""}));
        QCOMPARE(storedContacts().size(), accept ? 3 : 2);
        QCOMPARE(dialog->tableWidget_Contacts->rowCount(), accept ? 3 : 2);
    }
    Prefs prefs;
    prefs.loadContacts();
    // The skipped entry must not rename the stored contact: 200 still belongs to Bob, not Bobby.
    QCOMPARE(prefs.nameForNumber(QStringLiteral("200")), QStringLiteral("Bob"));
    QCOMPARE(prefs.nameForNumber(QStringLiteral("300")), QStringLiteral("Carol"));
}

void ContactsDialogTest::unreadableImportSaysWhyAndChangesNothing()
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("table.csv"), "Date,Amount\n2024-01-02,3\n");
    QString message;
    // The message is copied out before the box is accepted, because the box may be gone once
    // importFrom() returns.
    whenModal<QMessageBox>([&](QMessageBox *box) {
        message = box->text();
        box->accept();
    });
    dialog->importFrom(path);
    QVERIFY2(message.contains(QStringLiteral("not a contacts table")), qPrintable(message));
    QCOMPARE(storedContacts().size(), 2);
}

void ContactsDialogTest::exportWritesEveryContact()
{
    QTemporaryDir dir;
    dialog->exportTo(dir.filePath(QStringLiteral("all.csv")));
    QFile file(dir.filePath(QStringLiteral("all.csv")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    // Only the two quoted records are looked for, so a heading line or another order of contacts
    // would not fail the test.
    QVERIFY2(written.contains("\"Alice\",\"\",\"100\"") && written.contains("\"Bob\",\"\",\"200\""),
             written.constData());
}

// Types into the directory field and waits until the search has answered:
// the rows of the list under the field.
QStringList ContactsDialogTest::directoryRows(const QString &typed) const
{
    dialog->show();
    QLineEdit *field = dialog->lineEdit_DirectorySearch;
    field->clear();
    // Real keystrokes are needed because QLineEdit reports textEdited for typing but not for
    // setText().
    QTest::keyClicks(field, typed);
    auto *completer = field->findChild<QCompleter *>();
    QStringList rows;
    // Each poll reads the rows afresh and keeps waiting while there are none or the first is the
    // "Searching" note. After five seconds without an answer, or if the field has no completer,
    // the caller gets the single row "no answer".
    const bool answered = QTest::qWaitFor([&] {
        rows.clear();
        for (int row = 0; completer && row < completer->completionModel()->rowCount(); ++row)
            rows << completer->completionModel()->index(row, 0).data().toString();
        return !rows.isEmpty() && !rows.first().startsWith(QStringLiteral("Searching"));
    }, 5000);
    return answered ? rows : QStringList{QStringLiteral("no answer")};
}

void ContactsDialogTest::directoryPersonFillsTheFields()
{
    SlapdProcess slapd;
    // Without a server to start, the test is skipped rather than failed.
    if (!slapd.start())
        QSKIP("no slapd to search");
    DirectorySettings directory;
    directory.url = slapd.url();
    directory.baseDn = QStringLiteral("dc=example,dc=org");
    // init() has already built the dialog, so these settings count only because the dialog reads
    // them after its construction.
    directory.save();

    const QStringList rows = directoryRows(QStringLiteral("anna smith"));
    QCOMPARE(rows.size(), 2);
    // The mobile entry is found by its text, as its place among the two rows is left open.
    const int mobile = rows.indexOf(QStringLiteral("Anna Smith   +49 170 5550000 (mobile)"));
    QVERIFY2(mobile >= 0, qPrintable(rows.join(QLatin1Char('|'))));
    QAbstractItemView *popup = dialog->lineEdit_DirectorySearch->findChild<QCompleter *>()->popup();
    // The rows can be in the model before the list is on screen, so the test waits before it sends
    // a key to the popup.
    QTRY_VERIFY(popup->isVisible());
    popup->setCurrentIndex(popup->model()->index(mobile, 0));
    QTest::keyClick(popup, Qt::Key_Return);
    // The row text is taken apart again: the name and the number go to their own fields, without
    // the "(mobile)" label. The pair is not stored, so Add and Call are offered.
    QCOMPARE(dialog->lineEdit_ContactName->text(), QStringLiteral("Anna Smith"));
    QCOMPARE(dialog->lineEdit_ContactNumber->text(), QStringLiteral("+49 170 5550000"));
    QCOMPARE(buttons(), QStringLiteral("A--C"));
}

void ContactsDialogTest::directorySearchSaysWhyItFoundNothing_data()
{
    QTest::addColumn<bool>("closedPort");
    QTest::addColumn<QString>("note");
    QTest::newRow("no directory set") << false << "No directory is set";
    QTest::newRow("a closed port") << true << "cannot be reached";
}

void ContactsDialogTest::directorySearchSaysWhyItFoundNothing()
{
    QFETCH(bool, closedPort);
    QFETCH(QString, note);
    DirectorySettings directory;
    if (closedPort) {
        // Listening for a moment obtains a free port number. The probe closes at the end of this
        // block, so nothing should answer there when the search runs.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        directory.url = QStringLiteral("ldap://127.0.0.1:%1").arg(probe.serverPort());
    }
    directory.save();
    const QStringList rows = directoryRows(QStringLiteral("anna"));
    // The explanation must be the only row. A timeout also gives one row, but "no answer" then
    // fails the text check below.
    QCOMPARE(rows.size(), 1);
    QVERIFY2(rows.first().contains(note), qPrintable(rows.first()));
}

// Supplies main() with the QApplication that widgets need. The methods defined after it still run,
// because the test slots are found through the class declaration.
QTEST_MAIN(ContactsDialogTest)
void ContactsDialogTest::everyTextShowsWhole_data()
{
    // The rows have to fill a "language" column, which the test fetches by that name.
    addLanguageRows();
}

// Longer words in other languages grow the phone book rather than cut a
// label or a key short.
void ContactsDialogTest::everyTextShowsWhole()
{
    QFETCH(QString, language);
    // Builds its own dialog for the language and leaves the one from init() alone, so the checks
    // below go to shown.widget.
    ShownInLanguage<ContactsDialog> shown(language);
    QVERIFY(shown.ready());
    QVERIFY2(cutTexts(&shown.widget).isEmpty(), qPrintable(cutTexts(&shown.widget).join(u' ')));
    QVERIFY(keepPicture(&shown.widget, QStringLiteral("contacts"), language));
}

#include "contactsdialog_test.moc"
