/*
 * Turns the phone book into cards with one number apiece, has them rendered as CSV or vCard text
 * by the path's suffix, and writes that text through a temporary file.
 */
#include "contactexport.h"

#include "cardwriters.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSaveFile>

// The list is expected newest first, since it is walked backwards to get the oldest first. error
// is written through on failure, so it must not be null.
bool exportContacts(const QList<Contact> &phoneBook, const QString &path, QString *error)
{
    std::vector<contacts::Card> cards;
    // Oldest first, so that importing the file gives the same order back.
    for (auto contact = phoneBook.crbegin(); contact != phoneBook.crend(); ++contact) {
        contacts::Card card;
        card.name = contact->contactName().toStdString();
        card.phones.push_back({contact->contactNumber().toStdString(), {}});
        cards.push_back(std::move(card));
    }
    const bool csv = QFileInfo(path).suffix().toLower() == QLatin1String("csv");
    const std::string text = csv ? contacts::writeCsvContacts(cards) : contacts::writeVCards(cards);
    // QSaveFile replaces the target at commit(); a failed open or short write returns before that
    // and leaves the old file untouched.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(text.data(), qint64(text.size())) == qint64(text.size())
        && file.commit())
        return true;
    *error = QCoreApplication::translate("ContactExport", "\"%1\" cannot be written: %2")
                 .arg(QFileInfo(path).fileName(), file.errorString());
    return false;
}
