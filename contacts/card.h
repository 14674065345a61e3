#pragma once

#include <string>
#include <vector>

namespace contacts {

struct Phone
{
    std::string number;
    std::string type; // "mobile", "work", "home fax", ... or empty
};

// One person or company as an address book file describes it. Every text is
// valid UTF-8, free of control characters and within the limits below.
struct Card
{
    std::string name;
    std::vector<Phone> phones;
    std::string organization;
    std::vector<std::string> emails;
    std::string note;
};

// What a file from outside may bring; longer texts are cut, further entries
// dropped.
namespace limits {
inline constexpr std::size_t fileBytes = 16 * 1024 * 1024;
inline constexpr std::size_t cards = 20000;
inline constexpr std::size_t phonesPerCard = 16;
inline constexpr std::size_t emailsPerCard = 8;
inline constexpr std::size_t nameChars = 128;
inline constexpr std::size_t numberChars = 64;
inline constexpr std::size_t typeChars = 32;
inline constexpr std::size_t emailChars = 254;
inline constexpr std::size_t noteChars = 1000;
} // namespace limits

// Why a file yielded nothing.
enum class FileProblem {
    None,
    TooLarge,
    NotText,        // binary bytes where text was promised
    NoCards,        // no BEGIN:VCARD ... END:VCARD
    NoContactTable, // no header row naming a name or number column
};

struct ReadResult
{
    std::vector<Card> cards;
    FileProblem problem = FileProblem::None;
};

} // namespace contacts
