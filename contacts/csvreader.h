#pragma once

#include "card.h"

#include <string_view>

namespace contacts {

// Contacts as mail programs and phones export them to CSV (Google Contacts,
// Outlook, Thunderbird and the like): a header row names the columns, which
// are recognised by their English names. UTF-8 with or without byte order
// mark, UTF-16 with one, or Windows-1252. A table without a column for names
// or numbers gives FileProblem::NoContactTable.
[[nodiscard]] ReadResult readCsvContacts(std::string_view file);

} // namespace contacts
