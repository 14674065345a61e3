#pragma once

#include "card.h"

#include <string>
#include <vector>

namespace contacts {

// vCard 3.0, the version every address book reads: CRLF line ends, lines
// folded at 75 bytes without splitting a character, text escaped.
std::string writeVCards(const std::vector<Card> &cards);

// UTF-8 with a byte order mark (so spreadsheets take it for UTF-8), every
// field quoted, columns named as Google Contacts names them: one row per
// card, its first number.
std::string writeCsvContacts(const std::vector<Card> &cards);

} // namespace contacts
