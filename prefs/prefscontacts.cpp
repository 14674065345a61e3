/*
 * Answers phone book lookups from a list in memory and saves each changed entry at once. Loading
 * walks the sorted groups backwards, so a scan from the front meets the newest entry first, and
 * that entry wins among duplicates. The same small predicates pick the entry for lookups and for
 * edits. Beside the list stands an index from numbers to list positions, which has to be rebuilt
 * whenever the order or a number changes.
 */
#include "prefs.h"

#include "childgroups.h"

namespace {

// Position of the first (newest) entry the test accepts, or -1.
template<typename Test>
qsizetype firstContact(const QList<Contact> &contacts, Test test)
{
    for (qsizetype i = 0; i < contacts.size(); ++i) {
        if (test(contacts[i]))
            return i;
    }
    return -1;
}

auto withNumber(const QString &number)
{
    // Holds a reference, not a copy, so the test may be used only while the caller's string lives;
    // the callers here use it up within one expression.
    return [&number](const Contact &c) { return c.contactNumber() == number; };
}

auto withName(const QString &name)
{
    return [&name](const Contact &c) { return c.contactName() == name; };
}

auto withNameAndNumber(const QString &name, const QString &number)
{
    return [&name, &number](const Contact &c) {
        return c.contactName() == name && c.contactNumber() == number;
    };
}

// Changes the first entry the test accepts and saves it; false if none does.
template<typename Test, typename Change>
bool changeFirstContact(QList<Contact> &contacts, Test test, Change change)
{
    const qsizetype i = firstContact(contacts, test);
    if (i < 0)
        return false;
    change(contacts[i]);
    contacts[i].save();
    return true;
}

} // namespace

void Prefs::loadContacts()
{
    const QStringList groups = sortedChildGroups(QStringLiteral("contacts"));
    m_contacts.clear();
    for (auto group = groups.crbegin(); group != groups.crend(); ++group) {
        Contact contact;
        contact.load(*group);
        m_contacts.append(contact);
    }
    indexContactNumbers();
}

void Prefs::indexContactNumbers()
{
    // The index stores positions in m_contacts, so the old ones are dropped before the list is
    // numbered again.
    m_contactNumbers.clear();
    for (qsizetype i = 0; i < m_contacts.size(); ++i)
        m_contactNumbers.add(m_contacts[i].contactNumber().toStdString(), std::size_t(i));
}

QString Prefs::nameMatchingNumber(const QString &number) const
{
    const QString exact = nameForNumber(number);
    // An empty number stops here, while an exact entry without a name goes on to the looser
    // search.
    if (!exact.isEmpty() || number.isEmpty())
        return exact;
    const auto position = m_contactNumbers.find(number.toStdString());
    return position ? m_contacts[qsizetype(*position)].contactName() : QString();
}

QString Prefs::nameForNumber(const QString &number) const
{
    const qsizetype i = firstContact(m_contacts, withNumber(number));
    return i < 0 ? QString() : m_contacts[i].contactName();
}

QString Prefs::numberForName(const QString &name) const
{
    const qsizetype i = firstContact(m_contacts, withName(name));
    return i < 0 ? QString() : m_contacts[i].contactNumber();
}

bool Prefs::hasContactNumber(const QString &number) const
{
    // Without the first check, an entry stored with no number would match an empty argument.
    return !number.isEmpty() && firstContact(m_contacts, withNumber(number)) >= 0;
}

bool Prefs::hasContactName(const QString &name) const
{
    return !name.isEmpty() && firstContact(m_contacts, withName(name)) >= 0;
}

bool Prefs::hasContact(const QString &name, const QString &number) const
{
    return !name.isEmpty() && !number.isEmpty()
        && firstContact(m_contacts, withNameAndNumber(name, number)) >= 0;
}

bool Prefs::updateContactNumber(const QString &name, const QString &number)
{
    if (name.isEmpty() || number.isEmpty())
        return false;
    const bool changed = changeFirstContact(m_contacts, withName(name),
                                            [&number](Contact &c) { c.setContactNumber(number); });
    // Without this, nameMatchingNumber would go on finding the entry under its old number.
    indexContactNumbers();
    return changed;
}

bool Prefs::updateContactName(const QString &name, const QString &number)
{
    if (name.isEmpty() || number.isEmpty())
        return false;
    // A new name moves no entry and alters no number, so the index needs no rebuild.
    return changeFirstContact(m_contacts, withNumber(number),
                              [&name](Contact &c) { c.setContactName(name); });
}

bool Prefs::deleteContact(const QString &name, const QString &number)
{
    if (!hasContact(name, number))
        return false;
    m_contacts[firstContact(m_contacts, withNameAndNumber(name, number))].remove();
    return true;
}
