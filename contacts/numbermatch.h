#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace contacts {

// Whether two phone numbers name the same line, as people write numbers:
// spaces, dashes, dots, slashes and brackets mean nothing; "+", "00" and no
// prefix before a country code are alike; and a national number with its
// trunk "0" ("030 1234567") matches the international one ("+49 30 1234567")
// when they agree in at least six digits after a country code of one to
// three digits. Texts that are not numbers (names, addresses) match only
// when equal.
[[nodiscard]] bool sameNumber(std::string_view a, std::string_view b);

// Numbers kept for lookups by sameNumber that compare with a few candidates,
// not with every number: a phone book of thousands is searched per key press
// and per file entry.
class NumberIndex
{
public:
    void add(std::string_view number, std::size_t position);
    // The position of the first number added that is the same as this one.
    [[nodiscard]] std::optional<std::size_t> find(std::string_view number) const;
    void clear() { m_buckets.clear(); }

private:
    std::unordered_map<std::string, std::vector<std::pair<std::string, std::size_t>>> m_buckets;
};

} // namespace contacts
