/*
 * Reads an address file into cards, flattens them to one entry per number, and marks what
 * importing would do with each entry. Planning stores nothing, so the plan can be shown first;
 * addImportedContacts() then saves the entries still marked Add. The plan is checked against the
 * phone book as it was when planned, so it should be carried out before that list changes.
 */
#include "contactimport.h"

#include "csvreader.h"
#include "numbermatch.h"
#include "vcardreader.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// The length is passed along, so a NUL inside the text does not cut it short.
QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Labels tell the numbers of one card apart. For "Anna" with types "mobile", "mobile" and none,
// the entries are "Anna (mobile)", "Anna (mobile 2)" and "Anna (3)". A card with a single number
// keeps its plain name, and a nameless card uses the number as the name. A card with neither gives
// no entry, while a name alone is kept as NoNumber so that the plan can show it.
QList<ImportEntry> entriesOf(const contacts::Card &card)
{
    const QString name = fromUtf8(card.name);
    if (card.phones.empty() && name.isEmpty())
        return {};
    if (card.phones.empty())
        return {{name, QString(), ImportEntry::Fate::NoNumber, QString()}};
    QList<ImportEntry> entries;
    QStringList labels;
    for (std::size_t i = 0; i < card.phones.size(); ++i) {
        const QString number = fromUtf8(card.phones[i].number);
        QString label = fromUtf8(card.phones[i].type);
        if (label.isEmpty() || labels.contains(label))
            label = (label + QLatin1Char(' ') + QString::number(i + 1)).trimmed();
        labels.append(label);
        QString entryName = name.isEmpty() ? number : name;
        if (card.phones.size() > 1 && !name.isEmpty())
            entryName += QStringLiteral(" (%1)").arg(label);
        entries.append({entryName, number, ImportEntry::Fate::Add, QString()});
    }
    return entries;
}

// An empty result means no problem, which is what callers test for. The vcard flag matters just
// for the NotText wording.
QString problemText(contacts::FileProblem problem, const QString &fileName, bool vcard)
{
    switch (problem) {
    case contacts::FileProblem::None:
        return {};
    case contacts::FileProblem::TooLarge:
        return QCoreApplication::translate("ContactImport", "\"%1\" is too large for an address book.")
            .arg(fileName);
    case contacts::FileProblem::NotText:
        return (vcard ? QCoreApplication::translate("ContactImport", "\"%1\" is not a vCard file: it is not text.")
                      : QCoreApplication::translate("ContactImport", "\"%1\" is not a CSV file: it is not text."))
            .arg(fileName);
    case contacts::FileProblem::NoCards:
        return QCoreApplication::translate("ContactImport", "\"%1\" holds no vCard (no BEGIN:VCARD ... END:VCARD).")
            .arg(fileName);
    case contacts::FileProblem::NoContactTable:
        return QCoreApplication::translate("ContactImport", 
                                           "\"%1\" is not a contacts table: its first row names no column "
                                           "for names or numbers.")
            .arg(fileName);
    }
    return {};
}

// The suffix must already be in lower case. It outranks the content; for other names the first
// 4096 bytes are searched for the card header in all upper or all lower case, and anything else
// counts as CSV.
bool looksLikeVCard(const QString &suffix, const QByteArray &content)
{
    if (suffix == QLatin1String("vcf") || suffix == QLatin1String("vcard"))
        return true;
    if (suffix == QLatin1String("csv"))
        return false;
    return content.left(4096).contains("BEGIN:VCARD") || content.left(4096).contains("begin:vcard");
}

} // namespace

qsizetype ContactImport::additions() const
{
    return std::count_if(entries.begin(), entries.end(),
                         [](const ImportEntry &entry) { return entry.fate == ImportEntry::Fate::Add; });
}

ContactImport planContactImport(const std::vector<contacts::Card> &cards, const QList<Contact> &phoneBook)
{
    // Maps a number to its position in phoneBook, so a match can report the name it is stored
    // under.
    contacts::NumberIndex present;
    for (qsizetype i = 0; i < phoneBook.size(); ++i)
        present.add(phoneBook[i].contactNumber().toStdString(), std::size_t(i));
    // Kept apart from the phone book's index, so a repeat within the file is told from a number
    // already stored. The phone book is asked first: a number found there is AlreadyPresent even
    // when the file lists it twice.
    contacts::NumberIndex added;
    ContactImport import;
    for (const contacts::Card &card : cards) {
        for (ImportEntry entry : entriesOf(card)) {
            if (entry.fate == ImportEntry::Fate::Add) {
                const std::string number = entry.number.toStdString();
                if (const auto known = present.find(number)) {
                    entry.fate = ImportEntry::Fate::AlreadyPresent;
                    entry.presentAs = phoneBook[qsizetype(*known)].contactName();
                } else if (added.find(number)) {
                    entry.fate = ImportEntry::Fate::TwiceInFile;
                } else {
                    // Just entries that stay Add are indexed, so the first occurrence is imported
                    // and later ones become TwiceInFile.
                    added.add(number, std::size_t(import.entries.size()));
                }
            }
            import.entries.append(entry);
        }
    }
    return import;
}

ContactImport planContactImport(const QString &path, const QList<Contact> &phoneBook)
{
    const QFileInfo info(path);
    QFile file(path);
    ContactImport import;
    // Checked before opening, so an oversized file is turned down without being read.
    if (info.size() > qint64(contacts::limits::fileBytes)) {
        import.problem = problemText(contacts::FileProblem::TooLarge, info.fileName(), false);
        return import;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        import.problem = QCoreApplication::translate("ContactImport", "\"%1\" cannot be read: %2")
                             .arg(info.fileName(), file.errorString());
        return import;
    }
    // The limit plus one byte is read: a file that grew after the size check comes out longer than
    // the limit instead of being cut there unnoticed.
    const QByteArray content = file.read(qint64(contacts::limits::fileBytes) + 1);
    const bool vcard = looksLikeVCard(info.suffix().toLower(), content);
    const std::string_view bytes(content.constData(), std::size_t(content.size()));
    // The reader works on a view into content, which has to outlive this call. The plan built from
    // its cards replaces the whole of import, so the problem text must be set after it.
    const contacts::ReadResult read = vcard ? contacts::readVCards(bytes) : contacts::readCsvContacts(bytes);
    import = planContactImport(read.cards, phoneBook);
    import.problem = problemText(read.problem, info.fileName(), vcard);
    // A file that was read without a problem can still yield no entries; this gives the user a
    // reason for the empty plan.
    if (import.problem.isEmpty() && import.entries.isEmpty())
        import.problem = QCoreApplication::translate("ContactImport", "\"%1\" holds no contacts.").arg(info.fileName());
    return import;
}

int addImportedContacts(const ContactImport &import)
{
    int stored = 0;
    for (const ImportEntry &entry : import.entries) {
        if (entry.fate != ImportEntry::Fate::Add)
            continue;
        // A new Contact per entry gives each one its own id, and the ids follow the file's order.
        Contact contact;
        contact.setContactName(entry.name);
        contact.setContactNumber(entry.number);
        // A failed save is left out of the count, so the result can be lower than additions().
        stored += contact.save() ? 1 : 0;
    }
    return stored;
}
