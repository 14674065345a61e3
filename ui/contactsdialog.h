#pragma once

#include "ui_contactsdialog.h"

#include <QDialog>

class Prefs;
class QTableWidgetItem;
struct ContactButtons;

// The phone book: the stored contacts in a sortable table, fields to add,
// rename, renumber and delete one, and "Call", which accepts the dialog with
// the number to dial in lineEdit_ContactNumber.
class ContactsDialog : public QDialog, public Ui_ContactsDialog
{
    Q_OBJECT

public:
    explicit ContactsDialog(QWidget *parent = nullptr);

    // What Import and Export do once the file is chosen. An import shows what
    // it will add and skip, and stores only when that is accepted; a file that
    // cannot be read is reported and changes nothing.
    void importFrom(const QString &path);
    void exportTo(const QString &path);

protected:
    // The table from the keyboard: Space takes the current row into the
    // fields as a click does, Enter calls it as a double click does.
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void contactNameChanged(const QString &text);
    void contactNumberChanged(const QString &text);
    void tableWidget_itemClicked(QTableWidgetItem *item);
    void tableWidget_itemDoubleClicked(QTableWidgetItem *item);
    void addContact_Clicked();
    void updateContact_Clicked();
    void deleteContact_Clicked();
    void importContacts_Clicked();
    void exportContacts_Clicked();

private:
    void setButtonsEnabled(const ContactButtons &buttons);
    void offerButtonsForFields();
    void reloadAndRefresh();
    void refreshTable();

    // Contacts only; a store of its own, separate from the engine's.
    Prefs *prefs;
    int nameColumn = 0;
    int numberColumn = 1;
    bool numberEditedLast = false;
};
