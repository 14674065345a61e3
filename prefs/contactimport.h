#pragma once

#include "card.h"
#include "contact.h"

#include <QList>
#include <QString>

#include <vector>

// One phone-book entry a file offers, and what importing does with it.
struct ImportEntry
{
    enum class Fate { Add, NoNumber, AlreadyPresent, TwiceInFile };

    QString name;
    QString number;
    Fate fate = Fate::Add;
    QString presentAs; // the phone book's name for the number (AlreadyPresent)
};

// What importing a file would do, shown before anything is stored: nothing
// already in the phone book is replaced, a number already there (written in
// any of its usual ways) is skipped.
struct ContactImport
{
    QList<ImportEntry> entries;
    QString problem; // why the file gave nothing; empty when it could be read

    qsizetype additions() const;
};

// A card with several numbers becomes one entry per number, each named after
// the card and the number's kind: "Anna Smith (mobile)".
ContactImport planContactImport(const std::vector<contacts::Card> &cards, const QList<Contact> &phoneBook);

// The file as vCard when its name ends in .vcf or .vcard, as CSV when in .csv,
// otherwise as whichever its content is.
ContactImport planContactImport(const QString &path, const QList<Contact> &phoneBook);

// Stores the entries to add as new contacts; how many were stored.
int addImportedContacts(const ContactImport &import);
