/*
 * Builds the preview of a contact import from a plan that has already been worked out. The
 * constructor lists the entries with the text fateText gives for their fate, and counts how many
 * would be added. The dialog only reports OK or Cancel through its result; the plan itself is not
 * changed.
 */
#include "contactimportdialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

ContactImportDialog::ContactImportDialog(const ContactImport &import, const QString &fileName, QWidget *parent)
    : QDialog(parent)
    , m_entries(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("ContactImportDialog"));
    setWindowTitle(tr("Import contacts"));
    const qsizetype additions = import.additions();
    auto *summary = new QLabel(tr("\"%1\": %2 to add, %3 skipped.")
                                   .arg(fileName)
                                   .arg(additions)
                                   .arg(import.entries.size() - additions),
                               this);
    summary->setWordWrap(true);
    m_entries->setObjectName(QStringLiteral("treeWidget_ImportEntries"));
    m_entries->setRootIsDecorated(false);
    m_entries->setHeaderLabels({tr("Name"), tr("Number"), tr("Import")});
    m_entries->setAccessibleName(tr("Contacts in the file"));
    for (const ImportEntry &entry : import.entries) {
        // Constructing the item with the tree as its parent also appends it, in file order.
        auto *item = new QTreeWidgetItem(m_entries, {entry.name, entry.number, fateText(entry)});
        // Skipped entries are greyed out, so those that will be added stand out.
        item->setDisabled(entry.fate != ImportEntry::Fate::Add);
    }
    m_entries->header()->setSectionResizeMode(QHeaderView::ResizeToContents);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton *add = buttons->button(QDialogButtonBox::Ok);
    // The standard OK button keeps its accept role; only its text changes.
    add->setText(additions == 1 ? tr("Add 1 contact") : tr("Add %1 contacts").arg(additions));
    add->setEnabled(additions > 0);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(summary);
    layout->addWidget(m_entries);
    layout->addWidget(buttons);
    resize(480, 360);
}

// There is no default case, so a compiler that checks enum switches can point out a new fate
// without a text. The empty string at the end is reached only by a value outside the listed ones.
QString ContactImportDialog::fateText(const ImportEntry &entry)
{
    switch (entry.fate) {
    case ImportEntry::Fate::Add:
        return tr("added");
    case ImportEntry::Fate::NoNumber:
        return tr("skipped: no number");
    case ImportEntry::Fate::AlreadyPresent:
        return tr("skipped: already in the phone book as \"%1\"").arg(entry.presentAs);
    case ImportEntry::Fate::TwiceInFile:
        return tr("skipped: twice in the file");
    }
    return {};
}
