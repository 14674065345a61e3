#pragma once

#include "contactimport.h"

#include <QDialog>

class QTreeWidget;

// What an import will do, before it does it: every entry of the file with
// its fate, and a button that names how many contacts it adds (disabled when
// there are none). Accepting stores nothing; the opener does.
class ContactImportDialog : public QDialog
{
    Q_OBJECT

public:
    ContactImportDialog(const ContactImport &import, const QString &fileName, QWidget *parent = nullptr);

    QTreeWidget *entryList() const { return m_entries; }

    static QString fateText(const ImportEntry &entry);

private:
    QTreeWidget *m_entries;
};
