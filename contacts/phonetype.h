#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace contacts {

// The kind of a number in one vocabulary, whatever words a file used for it
// ("CELL", "Mobile Phone", "Business", "TYPE=work,voice,pref"): known words in
// a fixed order ("work fax"), everything else left out.
std::string phoneType(const std::vector<std::string_view> &words);

// ASCII lower case; the formats' keywords are ASCII.
std::string lowerAscii(std::string_view text);

} // namespace contacts
