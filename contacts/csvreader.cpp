/*
 * Reads contacts from CSV exports whose columns vary from program to program. The header row is
 * first turned into one Column per field, giving its role and, for phones, where the type comes
 * from; then the rows after it are read by that plan into CardFields, which cleans the texts and
 * picks the name. A file whose header names no usable name or phone column is refused before its
 * rows are read.
 */
#include "csvreader.h"

#include "cardfields.h"
#include "csvtable.h"
#include "phonetype.h"
#include "textclean.h"

#include <algorithm>
#include <optional>

namespace contacts {
namespace {

enum class Role { Ignored, FullName, GivenName, MiddleName, FamilyName, Organization, Note, Email, Phone };

// What the header says about one field. phoneType comes from the header's own words and serves
// when a row has no cell at typeColumn.
struct Column
{
    Role role = Role::Ignored;
    std::string phoneType;
    std::optional<std::size_t> typeColumn; // Google's "Phone 1 - Label" beside "Phone 1 - Value"
};

// "Phone 1 - Value" gives "phone", "1", "value". A run of other characters, bytes outside ASCII
// included, acts as one separator, and the empty word left at the end is dropped.
std::vector<std::string> wordsOf(std::string_view header)
{
    std::vector<std::string> words(1);
    for (char c : lowerAscii(header)) {
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (letterOrDigit)
            words.back() += c;
        else if (!words.back().empty())
            words.emplace_back();
    }
    if (words.back().empty())
        words.pop_back();
    return words;
}

bool hasWord(const std::vector<std::string> &words, std::initializer_list<std::string_view> any)
{
    return std::any_of(words.begin(), words.end(), [&](const std::string &word) {
        return std::find(any.begin(), any.end(), word) != any.end();
    });
}

Role roleOf(const std::string &header, const std::vector<std::string> &words)
{
    static const std::vector<std::pair<std::string_view, Role>> named{
        {"name", Role::FullName},           {"display name", Role::FullName},
        {"full name", Role::FullName},      {"formatted name", Role::FullName},
        {"first name", Role::GivenName},    {"given name", Role::GivenName},
        {"middle name", Role::MiddleName},  {"additional name", Role::MiddleName},
        {"last name", Role::FamilyName},    {"family name", Role::FamilyName},
        {"surname", Role::FamilyName},      {"company", Role::Organization},
        {"organization", Role::Organization}, {"organisation", Role::Organization},
        {"organization 1 - name", Role::Organization}, {"organization name", Role::Organization},
        {"notes", Role::Note},              {"note", Role::Note},
    };
    // Exact names go first, because the word rules below would ignore "display name" for its
    // "display".
    for (const auto &[text, role] : named) {
        if (header == text)
            return role;
    }
    // This must precede the phone and e-mail rules: "phone 1 - type" contains "phone" but holds no
    // number.
    if (hasWord(words, {"type", "label", "display"}))
        return Role::Ignored;
    // "e-mail" splits into "e" and "mail", which is why "mail" alone is enough. Testing before
    // phones makes "mobile email" an address.
    if (hasWord(words, {"email", "mail"}))
        return Role::Email;
    if (hasWord(words, {"phone", "telephone", "tel", "mobile", "cell", "fax", "pager", "callback"}))
        return Role::Phone;
    return Role::Ignored;
}

std::string trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    // A character other than a blank is known to exist here, so the search from the end finds one
    // too.
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

std::vector<Column> columnsOf(const CsvRow &header)
{
    std::vector<Column> columns(header.size());
    std::vector<std::string> lowered;
    // The full header is lowered before the loop below, since a type column may stand on either
    // side of its value column.
    for (const std::string &text : header)
        lowered.push_back(lowerAscii(trimmed(text)));
    for (std::size_t i = 0; i < header.size(); ++i) {
        const std::vector<std::string> words = wordsOf(lowered[i]);
        columns[i].role = roleOf(lowered[i], words);
        if (columns[i].role != Role::Phone)
            continue;
        std::vector<std::string_view> typeWords(words.begin(), words.end());
        columns[i].phoneType = phoneType(typeWords);
        // "Phone 1 - Value" takes its type from "Phone 1 - Type" or "- Label".
        const std::size_t suffix = lowered[i].rfind(" - value");
        if (suffix == std::string::npos)
            continue;
        // For "phone 1 - value" the suffix starts at 7, the stem is "phone 1", and a column "phone
        // 1 - type" is its partner. If a label column matches as well, the later of the two wins.
        const std::string stem = lowered[i].substr(0, suffix);
        for (std::size_t j = 0; j < header.size(); ++j) {
            if (lowered[j] == stem + " - type" || lowered[j] == stem + " - label")
                columns[i].typeColumn = j;
        }
    }
    return columns;
}

// Google puts several values into one cell, separated by " ::: ".
std::vector<std::string_view> cellValues(std::string_view cell)
{
    std::vector<std::string_view> values;
    for (std::size_t start = 0;;) {
        const std::size_t end = cell.find(":::", start);
        values.push_back(cell.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            return values;
        start = end + 3;
    }
}

void appendWord(std::string &text, const std::string &word)
{
    if (!text.empty() && !word.empty())
        text += ' ';
    text += word;
}

std::optional<Card> cardOf(const CsvRow &row, const std::vector<Column> &columns)
{
    CardFields fields;
    std::string given, middle, family;
    bool anything = false;
    // Rows may be shorter or longer than the header; cells without a column are left out.
    for (std::size_t i = 0; i < row.size() && i < columns.size(); ++i) {
        const std::string value = trimmed(row[i]);
        if (value.empty() || columns[i].role == Role::Ignored)
            continue;
        // Only a filled cell in a used column counts, so a row with nothing but ignored data
        // yields no card.
        anything = true;
        // When two columns share a single-valued role, the later filled one wins; phones and
        // e-mails add up instead.
        switch (columns[i].role) {
        case Role::FullName: fields.formattedName = value; break;
        case Role::GivenName: given = value; break;
        case Role::MiddleName: middle = value; break;
        case Role::FamilyName: family = value; break;
        case Role::Organization: fields.organization = value; break;
        case Role::Note: fields.note = value; break;
        case Role::Email:
            for (std::string_view email : cellValues(value))
                fields.addEmail(trimmed(email));
            break;
        case Role::Phone: {
            std::string type = columns[i].phoneType;
            // The row's own type cell replaces the type from the header, even when that cell is
            // empty. A row too short to have the cell keeps the header's type.
            if (const auto typeColumn = columns[i].typeColumn; typeColumn && *typeColumn < row.size()) {
                const std::vector<std::string> words = wordsOf(row[*typeColumn]);
                type = phoneType(std::vector<std::string_view>(words.begin(), words.end()));
            }
            for (std::string_view number : cellValues(value))
                fields.addPhone(trimmed(number), type);
            break;
        }
        case Role::Ignored: break;
        }
    }
    if (!anything)
        return std::nullopt;
    // Empty parts add no space: "Ann", "" and "Lee" give "Ann Lee".
    appendWord(fields.structuredName, given);
    appendWord(fields.structuredName, middle);
    appendWord(fields.structuredName, family);
    return fields.card();
}

} // namespace

ReadResult readCsvContacts(std::string_view file)
{
    ReadResult result;
    // A file over the limit is not decoded at all. textProblem() also gets the raw bytes, so it
    // does not depend on the empty text alone.
    const std::string text = file.size() > limits::fileBytes ? std::string() : decodeTextFile(file);
    result.problem = textProblem(file, text);
    if (result.problem != FileProblem::None)
        return result;
    // One more than the card limit, because the header takes up a row.
    const std::vector<CsvRow> rows = csvRows(text, csvSeparator(text), limits::cards + 1);
    const std::vector<Column> columns = rows.empty() ? std::vector<Column>() : columnsOf(rows.front());
    // An e-mail, company or middle name column alone does not make a contact table. An empty file
    // has no columns and ends here as well.
    const bool contactTable = std::any_of(columns.begin(), columns.end(), [](const Column &column) {
        return column.role == Role::Phone || column.role == Role::FullName || column.role == Role::GivenName
            || column.role == Role::FamilyName;
    });
    if (!contactTable) {
        result.problem = FileProblem::NoContactTable;
        return result;
    }
    // Row 0 is the header. Rows without usable data are skipped, so cards and rows need not line
    // up by index.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        if (std::optional<Card> card = cardOf(rows[i], columns))
            result.cards.push_back(std::move(*card));
    }
    return result;
}

} // namespace contacts
