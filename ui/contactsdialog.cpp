/*
 * Runs the phone book window: a table of the stored contacts, two fields for a name and a number,
 * and the buttons that act on those fields. Clicking a row fills the fields, and each change to a
 * field works out again which buttons make sense. Changes go to the store first, after which the
 * contacts are loaded again and the table is rebuilt from them. Code that sets the fields itself
 * must set the buttons afterwards, because the change signals have already altered them by then.
 */
#include "contactsdialog.h"

#include "contactbuttons.h"
#include "contactexport.h"
#include "contactimportdialog.h"
#include "directorylookup.h"
#include "prefs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>

namespace {

// A free function has no tr() of its own, so it borrows the dialog's translation context. Import
// and export share the list.
QString addressBookFilter()
{
    return ContactsDialog::tr("Address books (*.vcf *.vcard *.csv);;vCard (*.vcf *.vcard);;CSV (*.csv);;"
                              "All files (*)");
}

} // namespace

ContactsDialog::ContactsDialog(QWidget *parent)
    : QDialog(parent)
    , prefs(new Prefs(this))
{
    setupUi(this);
    // Has to come before refreshTable below, which shows what prefs holds in memory.
    prefs->loadContacts();
    connect(lineEdit_ContactName, &QLineEdit::textChanged, this, &ContactsDialog::contactNameChanged);
    connect(lineEdit_ContactNumber, &QLineEdit::textChanged, this, &ContactsDialog::contactNumberChanged);
    connect(tableWidget_Contacts, &QTableWidget::itemClicked, this, &ContactsDialog::tableWidget_itemClicked);
    connect(tableWidget_Contacts, &QTableWidget::itemDoubleClicked, this,
            &ContactsDialog::tableWidget_itemDoubleClicked);
    connect(pushButton_AddContact, &QPushButton::clicked, this, &ContactsDialog::addContact_Clicked);
    connect(pushButton_UpdateContact, &QPushButton::clicked, this, &ContactsDialog::updateContact_Clicked);
    connect(pushButton_DeleteContact, &QPushButton::clicked, this, &ContactsDialog::deleteContact_Clicked);
    connect(pushButton_Import, &QPushButton::clicked, this, &ContactsDialog::importContacts_Clicked);
    connect(pushButton_Export, &QPushButton::clicked, this, &ContactsDialog::exportContacts_Clicked);
    // A person picked from the directory is ready to call or to add.
    connect(new DirectoryLookup(lineEdit_DirectorySearch), &DirectoryLookup::picked, this,
            [this](const QString &name, const QString &number) {
                // Each setText runs the change handler, so the buttons follow without further
                // code. With the number set last, a known name with a new number is offered as an
                // update of that name.
                lineEdit_ContactName->setText(name);
                lineEdit_ContactNumber->setText(number);
            });

    // Lets eventFilter see the table's key presses before the table handles them.
    tableWidget_Contacts->installEventFilter(this);
    // An empty ContactButtons turns all four buttons off, as suits two empty fields.
    setButtonsEnabled({});
    tableWidget_Contacts->horizontalHeader()->setStretchLastSection(true);
    // Set before refreshTable, because turning sorting on there sorts by the column and order of
    // this indicator.
    tableWidget_Contacts->horizontalHeader()->setSortIndicator(nameColumn, Qt::DescendingOrder);
    refreshTable();
}

void ContactsDialog::setButtonsEnabled(const ContactButtons &buttons)
{
    pushButton_AddContact->setEnabled(buttons.add);
    pushButton_UpdateContact->setEnabled(buttons.update);
    pushButton_DeleteContact->setEnabled(buttons.remove);
    pushButton_Call->setEnabled(buttons.call);
}

// Typing a new number beside a stored name, for example, offers Update and Call; if neither text
// is stored, Add and Call are offered instead. An empty number turns everything off.
void ContactsDialog::offerButtonsForFields()
{
    const QString name = lineEdit_ContactName->text();
    const QString number = lineEdit_ContactNumber->text();
    setButtonsEnabled(contactButtonsAfterEdit(name.isEmpty(), number.isEmpty(), numberEditedLast,
                                              prefs->hasContactName(name), prefs->hasContactNumber(number)));
}

void ContactsDialog::contactNameChanged(const QString &)
{
    // Remembers which field is the key: after a name edit the number identifies the contact, after
    // a number edit the name does. updateContact_Clicked relies on the same flag.
    numberEditedLast = false;
    offerButtonsForFields();
}

void ContactsDialog::contactNumberChanged(const QString &)
{
    numberEditedLast = true;
    offerButtonsForFields();
}

// The fields are filled from the store, not from the clicked row: with
// duplicate names or numbers the first stored contact wins.
void ContactsDialog::tableWidget_itemClicked(QTableWidgetItem *item)
{
    const QString text = item->text();
    if (item->column() == nameColumn) {
        lineEdit_ContactName->setText(text);
        lineEdit_ContactNumber->setText(prefs->numberForName(text));
    } else if (item->column() == numberColumn) {
        lineEdit_ContactName->setText(prefs->nameForNumber(text));
        lineEdit_ContactNumber->setText(text);
    }
    // Comes last on purpose: the setText calls above fire the change handlers, which pick buttons
    // for an edit and would overwrite a choice made earlier.
    setButtonsEnabled(contactButtonsForSelection);
}

void ContactsDialog::tableWidget_itemDoubleClicked(QTableWidgetItem *item)
{
    tableWidget_itemClicked(item);
    // click() does nothing on a disabled button, so the row has to be selected first, which
    // enables Call.
    pushButton_Call->click();
}

void ContactsDialog::addContact_Clicked()
{
    Contact contact;
    contact.setContactName(lineEdit_ContactName->text());
    contact.setContactNumber(lineEdit_ContactNumber->text());
    // The contact saves itself without going through prefs, whose list is out of date until
    // reloadAndRefresh loads it again.
    contact.save();
    reloadAndRefresh();
    setButtonsEnabled(contactButtonsForSelection);
}

void ContactsDialog::updateContact_Clicked()
{
    const QString name = lineEdit_ContactName->text();
    const QString number = lineEdit_ContactNumber->text();
    // With the number edited last, the name is the key and the number is replaced; otherwise the
    // number is the key and the name is replaced.
    if (numberEditedLast)
        prefs->updateContactNumber(name, number);
    else
        prefs->updateContactName(name, number);
    reloadAndRefresh();
    setButtonsEnabled(contactButtonsForSelection);
}

void ContactsDialog::deleteContact_Clicked()
{
    prefs->deleteContact(lineEdit_ContactName->text(), lineEdit_ContactNumber->text());
    reloadAndRefresh();
    // The fields keep their texts after a deletion, so the same contact can be added again or
    // still be called.
    setButtonsEnabled(contactButtonsAfterDelete);
}

void ContactsDialog::importContacts_Clicked()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Import contacts"), QString(), addressBookFilter());
    if (!path.isEmpty())
        importFrom(path);
}

void ContactsDialog::exportContacts_Clicked()
{
    QString selectedFilter;
    // File names stay English, whatever language the phone speaks.
    QString path = QFileDialog::getSaveFileName(this, tr("Export contacts"), QStringLiteral("contacts.vcf"),
                                                addressBookFilter(), &selectedFilter);
    if (path.isEmpty())
        return;
    // Only a name without an extension gets one: "friends" saved under the CSV filter becomes
    // "friends.csv", under any other filter "friends.vcf", and "friends.csv" stays as typed. The
    // test reads the translated filter text, so a translation has to keep "CSV" at the start of
    // that entry.
    if (QFileInfo(path).suffix().isEmpty())
        path += selectedFilter.startsWith(QLatin1String("CSV")) ? QLatin1String(".csv") : QLatin1String(".vcf");
    exportTo(path);
}

void ContactsDialog::importFrom(const QString &path)
{
    // Only plans the import against the contacts now in memory. Nothing is stored until the
    // preview is accepted, and then the very plan that was shown is carried out.
    const ContactImport import = planContactImport(path, prefs->contacts());
    if (!import.problem.isEmpty()) {
        QMessageBox::warning(this, tr("Import contacts"), import.problem);
        return;
    }
    ContactImportDialog preview(import, QFileInfo(path).fileName(), this);
    if (preview.exec() != QDialog::Accepted)
        return;
    addImportedContacts(import);
    reloadAndRefresh();
}

// A failed export shows the reason in a warning; a successful one gives no message.
void ContactsDialog::exportTo(const QString &path)
{
    QString error;
    if (!exportContacts(prefs->contacts(), path, &error))
        QMessageBox::warning(this, tr("Export contacts"), error);
}

// The order matters: the table is filled from the list that loadContacts has just renewed.
void ContactsDialog::reloadAndRefresh()
{
    prefs->loadContacts();
    refreshTable();
}

void ContactsDialog::refreshTable()
{
    // A sorted table moves a row as soon as an item lands in the sort column,
    // which would part a name from its number; sorting resumes, in the same
    // column and order, once every row is complete.
    tableWidget_Contacts->setSortingEnabled(false);
    // clear() removes the header texts along with the cells, so the labels have to be set again
    // each time.
    tableWidget_Contacts->clear();
    tableWidget_Contacts->setHorizontalHeaderLabels({tr("Name"), tr("Number")});
    const QList<Contact> contacts = prefs->contacts();
    // Rows must exist before setItem can fill them, and a smaller count drops the rows left over
    // from a longer list.
    tableWidget_Contacts->setRowCount(int(contacts.size()));
    for (int row = 0; row < contacts.size(); ++row) {
        tableWidget_Contacts->setItem(row, nameColumn, new QTableWidgetItem(contacts[row].contactName()));
        tableWidget_Contacts->setItem(row, numberColumn, new QTableWidgetItem(contacts[row].contactNumber()));
    }
    tableWidget_Contacts->resizeRowsToContents();
    tableWidget_Contacts->setSortingEnabled(true);
}

bool ContactsDialog::eventFilter(QObject *watched, QEvent *event)
{
    QTableWidgetItem *current = tableWidget_Contacts->currentItem();
    // Without a current cell there is nothing to act on, so the key goes on to the default
    // handling, as do other events and other objects.
    if (watched != tableWidget_Contacts || event->type() != QEvent::KeyPress || !current)
        return QDialog::eventFilter(watched, event);
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Space:
        // Space acts like a single click and fills the fields. Returning true consumes the key, so
        // the table does not handle it as well.
        tableWidget_itemClicked(current);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Otherwise the dialog would take Enter for its default button.
        tableWidget_itemDoubleClicked(current);
        return true;
    default:
        return QDialog::eventFilter(watched, event);
    }
}
