#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace contacts {

using CsvRow = std::vector<std::string>;

// The separator the first line uses most outside quotes: comma, semicolon
// (spreadsheets in many locales) or tab.
char csvSeparator(std::string_view text);

// Rows of comma-separated values as RFC 4180 has them, and as programs
// write them anyway: quoted fields with doubled quotes, separators and line
// breaks inside quotes, CRLF or LF. At most maxRows rows.
std::vector<CsvRow> csvRows(std::string_view text, char separator, std::size_t maxRows);

} // namespace contacts
