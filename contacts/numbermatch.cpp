/*
 * Compares phone numbers by the digits that would be dialled, and finds them through a hash of
 * their endings. Both sides are first reduced to digits, "*" and "#"; the comparison then accepts
 * equal digits or a national and an international form of one number. The index relies on a rule
 * that must hold through changes: two texts that sameNumber accepts fall into the same bucket.
 */
#include "numbermatch.h"

#include <optional>
#include <string>

namespace contacts {
namespace {

constexpr std::size_t leastNationalDigits = 6;
constexpr std::size_t longestCountryCode = 3;

bool isPunctuation(char c)
{
    return c == ' ' || c == '-' || c == '.' || c == '/' || c == '(' || c == ')' || c == '[' || c == ']'
        || c == '\t';
}

// The dialled characters without punctuation or international prefix; none
// for a text with letters or other signs.
std::optional<std::string> dialledDigits(std::string_view number)
{
    std::string digits;
    bool international = false;
    for (char c : number) {
        if (c == '+' && digits.empty() && !international)
            international = true;
        else if ((c >= '0' && c <= '9') || c == '*' || c == '#')
            digits += c;
        else if (!isPunctuation(c))
            return std::nullopt;
    }
    // "0049 30 1234567" becomes "49301234567", the same as with "+49". After a plus, zeros stay.
    if (!international && digits.rfind("00", 0) == 0)
        digits.erase(0, 2);
    return digits;
}

bool endsWith(const std::string &text, const std::string &tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// national: "0" + significant number; full: country code + significant number.
bool nationalMatchesFull(const std::string &national, const std::string &full)
{
    if (national.size() < 2 || national[0] != '0' || national[1] == '0' || full.empty() || full[0] == '0')
        return false;
    // "0301234567" against "49301234567": the significant part "301234567" is the tail, and the
    // two digits left over pass as a country code.
    const std::string significant = national.substr(1);
    return significant.size() >= leastNationalDigits && endsWith(full, significant)
        && full.size() - significant.size() >= 1 && full.size() - significant.size() <= longestCountryCode;
}

// Numbers that are the same share their last six dialled digits (or all of
// them, when shorter); other texts are the same only when equal.
std::string bucketOf(std::string_view number)
{
    const std::optional<std::string> digits = dialledDigits(number);
    if (!digits)
        return std::string(number);
    // "030 1234567" and "+49 30 1234567" both land in "234567". A key longer than
    // leastNationalDigits would separate numbers that match on just six.
    return digits->size() > leastNationalDigits ? digits->substr(digits->size() - leastNationalDigits) : *digits;
}

} // namespace

bool sameNumber(std::string_view a, std::string_view b)
{
    const std::optional<std::string> first = dialledDigits(a);
    const std::optional<std::string> second = dialledDigits(b);
    if (!first || !second)
        return a == b;
    // A text such as "+" has nothing to dial and matches nothing, itself included.
    if (first->empty() || second->empty())
        return false;
    return *first == *second || nationalMatchesFull(*first, *second) || nationalMatchesFull(*second, *first);
}

void NumberIndex::add(std::string_view number, std::size_t position)
{
    m_buckets[bucketOf(number)].emplace_back(number, position);
}

std::optional<std::size_t> NumberIndex::find(std::string_view number) const
{
    const auto bucket = m_buckets.find(bucketOf(number));
    if (bucket == m_buckets.end())
        return std::nullopt;
    // Candidates stand in the order they were added, so the first hit is the earliest.
    for (const auto &[candidate, position] : bucket->second) {
        if (sameNumber(candidate, number))
            return position;
    }
    return std::nullopt;
}

} // namespace contacts
