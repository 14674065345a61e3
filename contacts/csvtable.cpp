/*
 * Turns CSV text into rows of fields in one pass over its characters. A caller can first have the
 * separator judged from the first line alone and then pass it on to the row splitter. Both switch
 * state at double quotes, so a separator or line break inside quotes counts as text.
 */
#include "csvtable.h"

#include <array>

namespace contacts {
namespace {

// Outlook writes some 90 columns; a row of thousands is not a contact.
constexpr std::size_t maxFieldsPerRow = 512;

} // namespace

char csvSeparator(std::string_view text)
{
    std::array<std::pair<char, int>, 3> counts{{{',', 0}, {';', 0}, {'\t', 0}}};
    bool quoted = false;
    for (char c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '\n' || c == '\r'))
            break;
        for (auto &[separator, count] : counts) {
            if (!quoted && c == separator)
                ++count;
        }
    }
    auto best = counts.front();
    for (const auto &candidate : counts) {
        // Strictly more is needed to win: a tie goes to the earlier entry, and a line without
        // separators gives a comma.
        if (candidate.second > best.second)
            best = candidate;
    }
    return best.first;
}

std::vector<CsvRow> csvRows(std::string_view text, char separator, std::size_t maxRows)
{
    std::vector<CsvRow> rows;
    CsvRow row;
    std::string field;
    bool quoted = false;
    bool rowHasContent = false;
    auto endField = [&] {
        // Fields past the cap are dropped; they do not spill into the next row.
        if (row.size() < maxFieldsPerRow)
            row.push_back(std::move(field));
        field.clear();
    };
    auto endRow = [&] {
        endField();
        // A blank line gives no row, but a lone separator gives a row of two empty fields.
        if (rowHasContent)
            rows.push_back(std::move(row));
        row.clear();
        rowHasContent = false;
    };
    for (std::size_t i = 0; i < text.size() && rows.size() < maxRows; ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
            continue;
        }
        if (c == '"') {
            quoted = true;
            rowHasContent = true;
        } else if (c == separator) {
            endField();
            rowHasContent = true;
        } else if (c == '\n') {
            endRow();
        } else if (c != '\r') {
            field += c;
            rowHasContent = true;
        }
    }
    // The last line may lack a line break.
    if (rows.size() < maxRows && (rowHasContent || !field.empty()))
        endRow();
    return rows;
}

} // namespace contacts
