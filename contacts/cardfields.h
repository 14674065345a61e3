#pragma once

#include "card.h"

#include <string>

namespace contacts {

// The fields of one card as a reader finds them, raw; card() cleans them,
// applies the limits and picks the name: the formatted name, else the name
// from its parts, else the organisation, else the first e-mail address.
struct CardFields
{
    std::string formattedName;
    std::string structuredName;
    std::string organization;
    std::string note;

    void addPhone(const std::string &number, const std::string &type);
    void addEmail(const std::string &email);
    Card card() const;

private:
    std::vector<Phone> m_phones;
    std::vector<std::string> m_emails;
};

} // namespace contacts
