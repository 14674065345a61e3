/*
 * Gathers a card's raw fields and turns them into a Card whose texts are cleaned and cut. Phones
 * and e-mails are cleaned as they are added, the other texts when card() is called.
 */
#include "cardfields.h"

#include "textclean.h"

namespace contacts {

void CardFields::addPhone(const std::string &number, const std::string &type)
{
    // Cleaning comes before the emptiness test, so a number that cleans to nothing uses up no
    // place.
    Phone phone{cleanText(number, limits::numberChars), cleanText(type, limits::typeChars)};
    if (!phone.number.empty() && m_phones.size() < limits::phonesPerCard)
        m_phones.push_back(std::move(phone));
}

void CardFields::addEmail(const std::string &email)
{
    std::string address = cleanText(email, limits::emailChars);
    if (!address.empty() && m_emails.size() < limits::emailsPerCard)
        m_emails.push_back(std::move(address));
}

Card CardFields::card() const
{
    Card card;
    card.phones = m_phones;
    card.emails = m_emails;
    card.organization = cleanText(organization, limits::nameChars);
    card.note = cleanText(note, limits::noteChars);
    for (const std::string *candidate : {&formattedName, &structuredName}) {
        card.name = cleanText(*candidate, limits::nameChars);
        if (!card.name.empty())
            break;
    }
    if (card.name.empty())
        card.name = card.organization;
    // The address may be longer than a name may be, so it is cut again, from 254 to 128.
    if (card.name.empty() && !card.emails.empty())
        card.name = cleanText(card.emails.front(), limits::nameChars);
    return card;
}

} // namespace contacts
