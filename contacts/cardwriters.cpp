/*
 * Turns cards into the text of a vCard or CSV file, built up in one string. The vCard side escapes
 * values first and folds the finished line afterwards, so folding counts the bytes really written.
 */
#include "cardwriters.h"


namespace contacts {
namespace {

constexpr std::size_t foldAt = 75;

std::string escaped(std::string_view text)
{
    std::string out;
    for (char c : text) {
        // "Lee; Ann" becomes "Lee\; Ann", so the semicolon does not split the value into parts.
        if (c == '\\' || c == ',' || c == ';')
            out += '\\';
        out += c;
    }
    return out;
}

// A continuation byte of UTF-8 may not start a folded line.
void appendFolded(std::string &out, const std::string &line)
{
    std::size_t lineBytes = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const bool startsCharacter = (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
        // Breaking from byte 71 on leaves room for a whole character: one of four bytes that
        // starts after 70 ends at 74, within the limit.
        if (lineBytes >= foldAt - 4 && startsCharacter) {
            out += "\r\n ";
            // The space that marks a continuation line counts towards its length.
            lineBytes = 1;
        }
        out += line[i];
        ++lineBytes;
    }
    out += "\r\n";
}

std::string csvField(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        // A quote inside a field is doubled: 5" pipe is written as "5"" pipe".
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + '"';
}

std::string upperTypes(std::string_view type)
{
    std::string out;
    // The comma separates type values, so "home fax" becomes "HOME,FAX".
    for (char c : type)
        out += c == ' ' ? ',' : (c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c);
    return out;
}

} // namespace

std::string writeVCards(const std::vector<Card> &cards)
{
    std::string out;
    for (const Card &card : cards) {
        appendFolded(out, "BEGIN:VCARD");
        appendFolded(out, "VERSION:3.0");
        appendFolded(out, "FN:" + escaped(card.name));
        // The whole name goes into the first of the five parts, and the four semicolons leave the
        // others empty.
        appendFolded(out, "N:" + escaped(card.name) + ";;;;");
        for (const Phone &phone : card.phones) {
            const std::string type = phone.type.empty() ? std::string("VOICE") : upperTypes(phone.type);
            appendFolded(out, "TEL;TYPE=" + type + ":" + escaped(phone.number));
        }
        if (!card.organization.empty())
            appendFolded(out, "ORG:" + escaped(card.organization));
        for (const std::string &email : card.emails)
            appendFolded(out, "EMAIL;TYPE=INTERNET:" + escaped(email));
        if (!card.note.empty())
            appendFolded(out, "NOTE:" + escaped(card.note));
        appendFolded(out, "END:VCARD");
    }
    return out;
}

std::string writeCsvContacts(const std::vector<Card> &cards)
{
    // The "- Type" and "- Value" pair is what columnsOf() in the CSV reader matches up.
    std::string out = "\xEF\xBB\xBF" + csvField("Name") + ',' + csvField("Phone 1 - Type") + ','
        + csvField("Phone 1 - Value") + "\r\n";
    for (const Card &card : cards) {
        // A card without a number still gets its row, with both phone fields empty.
        const Phone phone = card.phones.empty() ? Phone{} : card.phones.front();
        out += csvField(card.name) + ',' + csvField(phone.type) + ',' + csvField(phone.number) + "\r\n";
    }
    return out;
}

} // namespace contacts
