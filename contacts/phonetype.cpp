/*
 * Reduces the words that describe a phone number to a small fixed vocabulary. Words are lowered
 * and compared whole with a table; going through the table, not through the words, makes the
 * result independent of the order in the file.
 */
#include "phonetype.h"

#include <algorithm>
#include <array>
#include <utility>

namespace contacts {
namespace {

// In the order they are named; several spellings lead to one kind.
constexpr std::array<std::pair<std::string_view, std::string_view>, 24> kinds{{
    {"home", "home"},
    {"private", "home"},
    {"personal", "home"},
    {"work", "work"},
    {"business", "work"},
    {"office", "work"},
    {"company", "work"},
    {"cell", "mobile"},
    {"mobile", "mobile"},
    {"iphone", "mobile"},
    {"main", "main"},
    {"car", "car"},
    {"other", "other"},
    {"fax", "fax"},
    {"pager", "pager"},
    {"text", "text"},
    {"textphone", "text"},
    {"video", "video"},
    {"assistant", "assistant"},
    {"callback", "callback"},
    {"radio", "radio"},
    {"tty", "tty"},
    {"isdn", "isdn"},
    {"msg", "message"},
}};

} // namespace

std::string lowerAscii(std::string_view text)
{
    std::string out(text);
    // Bytes outside A to Z stay as they are, whatever the locale, so UTF-8 sequences survive.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return out;
}

std::string phoneType(const std::vector<std::string_view> &words)
{
    std::vector<std::string> lowered;
    for (std::string_view word : words)
        lowered.push_back(lowerAscii(word));
    std::vector<std::string_view> found;
    for (const auto &[word, kind] : kinds) {
        const bool named = std::find(lowered.begin(), lowered.end(), word) != lowered.end();
        // A kind is named once: "CELL" and "iPhone" together give "mobile".
        if (named && std::find(found.begin(), found.end(), kind) == found.end())
            found.push_back(kind);
    }
    // "VOICE", "FAX", "WORK" give "work fax"; with no known word the type stays empty.
    std::string type;
    for (std::string_view kind : found) {
        if (!type.empty())
            type += ' ';
        type += kind;
    }
    return type;
}

} // namespace contacts
