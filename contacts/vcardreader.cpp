/*
 * Reads vCards of several versions into cards. The text is joined into logical lines, each line is
 * parsed into a property, and properties inside a card go to a builder that hands over a finished
 * card at its END. Decoding follows a fixed order: quoted-printable, then character set, then
 * splitting at semicolons, and backslash escapes last. Values stay raw until the builder takes
 * them, so properties it ignores, such as photos, are not decoded.
 */
#include "vcardreader.h"

#include "cardfields.h"
#include "phonetype.h"
#include "textclean.h"

#include <optional>
#include <utility>

namespace contacts {
namespace {

struct Property
{
    std::string name; // upper case, group dropped
    // As written in the file; phoneType deals with case and unknown words.
    std::vector<std::string> types;
    bool quotedPrintable = false;
    std::string charset;
    std::string value; // raw: still encoded and escaped
};

std::string upperAscii(std::string_view text)
{
    std::string out(text);
    for (char &c : out) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
    return out;
}

// Splits at sep outside double quotes.
std::vector<std::string_view> splitOutsideQuotes(std::string_view text, char sep)
{
    std::vector<std::string_view> parts;
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"')
            quoted = !quoted;
        else if (text[i] == sep && !quoted) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    // Even an empty text gives one part, which parseProperty relies on when it takes head.front().
    // Quotes remain in the parts.
    parts.push_back(text.substr(start));
    return parts;
}

std::string_view unquote(std::string_view text)
{
    // The length check keeps a single quote character from counting as both ends.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}

void addParameter(Property &property, std::string_view parameter)
{
    const std::size_t equals = parameter.find('=');
    // A bare parameter has no key, and the whole of it becomes the value.
    const std::string key = upperAscii(equals == std::string_view::npos ? std::string_view() : parameter.substr(0, equals));
    const std::string_view value = equals == std::string_view::npos ? parameter : parameter.substr(equals + 1);
    if (key == "ENCODING" || (key.empty() && upperAscii(value) == "QUOTED-PRINTABLE")) {
        // Other encodings end here as well, so that they are not taken for types; their values
        // stay encoded.
        property.quotedPrintable = property.quotedPrintable || upperAscii(value) == "QUOTED-PRINTABLE";
    } else if (key == "CHARSET") {
        property.charset = std::string(unquote(value));
    } else if (key == "TYPE" || key.empty()) {
        // vCard 2.1 names types bare ("TEL;CELL;VOICE:"), later versions as
        // TYPE=a,b or TYPE="a,b".
        for (std::string_view type : splitOutsideQuotes(unquote(value), ','))
            property.types.emplace_back(unquote(type));
    }
}

std::optional<Property> parseProperty(std::string_view line)
{
    // A colon inside quotes belongs to a parameter. Without one outside quotes the line is no
    // property.
    bool quoted = false;
    std::size_t colon = std::string_view::npos;
    for (std::size_t i = 0; i < line.size() && colon == std::string_view::npos; ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted)
            colon = i;
    }
    if (colon == std::string_view::npos)
        return std::nullopt;
    const std::vector<std::string_view> head = splitOutsideQuotes(line.substr(0, colon), ';');
    Property property;
    std::string_view name = head.front();
    // "item1.TEL" is read as "TEL".
    if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos)
        name = name.substr(dot + 1);
    property.name = upperAscii(name);
    for (std::size_t i = 1; i < head.size(); ++i)
        addParameter(property, head[i]);
    // Just the first colon separates, so "tel:+43-1-5550199" keeps its own.
    property.value = std::string(line.substr(colon + 1));
    return property;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string decodeQuotedPrintable(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "=C3=BC" becomes the two bytes of "ü". An equals sign without two hex digits behind it
        // is dropped and the text after it kept.
        if (text[i] == '=' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
            out += char(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else if (text[i] != '=') {
            out += text[i];
        }
    }
    return out;
}

// The value's bytes as UTF-8, encoding and character set undone.
std::string decodedValue(const Property &property)
{
    std::string bytes = property.quotedPrintable ? decodeQuotedPrintable(property.value) : property.value;
    const std::string charset = upperAscii(property.charset);
    // A named set other than UTF-8 is believed. A value labelled UTF-8, or not labelled, is
    // checked first and read as Windows-1252 if it does not hold.
    if (!charset.empty() && charset != "UTF-8" && charset != "UTF8")
        return toUtf8(bytes, property.charset.c_str());
    return isUtf8(bytes) ? bytes : toUtf8(bytes, "WINDOWS-1252");
}

// Structured values (N, ORG) are lists split at unescaped semicolons.
std::vector<std::string> components(std::string_view value)
{
    // Starts with one empty part, so an empty value still has a first component.
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < value.size(); ++i) {
        // The backslash stays with its character: an escaped semicolon does not split, and
        // unescape can still resolve it later.
        if (value[i] == '\\' && i + 1 < value.size()) {
            parts.back() += value[i];
            parts.back() += value[++i];
        } else if (value[i] == ';') {
            parts.emplace_back();
        } else {
            parts.back() += value[i];
        }
    }
    return parts;
}

std::string unescape(std::string_view value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept.
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char next = value[++i];
            out += (next == 'n' || next == 'N') ? '\n' : next;
        } else {
            out += value[i];
        }
    }
    return out;
}

// "Family;Given;Additional;Prefix;Suffix" in reading order.
std::string nameFromParts(std::string_view value)
{
    const std::vector<std::string> parts = components(value);
    std::string name;
    // "Smith;Anna;;Dr.;" becomes "Dr. Anna Smith": empty parts add no blank, and a value with
    // fewer parts is fine.
    for (std::size_t index : {3, 1, 2, 0, 4}) {
        if (index >= parts.size())
            continue;
        std::string part = unescape(parts[index]);
        // Commas separate several names within one part, so "Anna,Maria" reads "Anna Maria".
        for (char &c : part) {
            if (c == ',')
                c = ' ';
        }
        if (!name.empty() && !part.empty())
            name += ' ';
        name += part;
    }
    return name;
}

std::string telephoneNumber(std::string_view value)
{
    std::string number = unescape(value);
    // "tel:+43-1-5550100;ext=12" gives "+43-1-5550100". Numbers without the scheme pass unchanged,
    // semicolons included.
    if (lowerAscii(std::string_view(number).substr(0, 4)) == "tel:") {
        number.erase(0, 4);
        number = number.substr(0, number.find(';')); // the URI's parameters
    }
    return number;
}

// Collects one card at a time. A repeated FN, N, ORG or NOTE replaces the earlier one, while each
// TEL and EMAIL is added to the rest.
class CardBuilder
{
public:
    void add(const Property &property)
    {
        const std::string value = decodedValue(property);
        if (property.name == "FN") {
            m_fields.formattedName = unescape(value);
        } else if (property.name == "N") {
            m_fields.structuredName = nameFromParts(value);
        } else if (property.name == "TEL") {
            // Views into the property's own strings, valid for as long as it is.
            std::vector<std::string_view> words(property.types.begin(), property.types.end());
            m_fields.addPhone(telephoneNumber(value), phoneType(words));
        } else if (property.name == "ORG") {
            std::string organization;
            for (const std::string &part : components(value)) {
                // "Smith\, Jones & Co.;Sales;" gives "Smith, Jones & Co., Sales"; the empty last
                // part adds no comma.
                if (!organization.empty() && !part.empty())
                    organization += ", ";
                organization += unescape(part);
            }
            m_fields.organization = organization;
        } else if (property.name == "EMAIL") {
            m_fields.addEmail(unescape(value));
        } else if (property.name == "NOTE") {
            m_fields.note = unescape(value);
        }
    }

    // Leaves empty fields behind, so nothing of this card carries over into the next.
    Card finish() { return std::exchange(m_fields, {}).card(); }

private:
    CardFields m_fields;
};

// Physical lines joined where a line was folded (a leading blank) or a
// quoted-printable value continues (a trailing "=").
std::vector<std::string> logicalLines(std::string_view text)
{
    std::vector<std::string> lines;
    bool continuesQuotedPrintable = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Without a final line break this goes past the end and stops the loop.
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Tested before folding, because a leading blank on such a line is part of the value. The
        // flag is set after a line was stored, so lines.back() exists.
        if (continuesQuotedPrintable) {
            lines.back().pop_back(); // the soft break
            lines.back() += line;
        } else if (!lines.empty() && !line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            lines.back() += line.substr(1);
        } else {
            lines.emplace_back(line);
        }
        const std::string &last = lines.back();
        // The text before the colon must name the encoding, since base64 data may also end in "=".
        continuesQuotedPrintable = !last.empty() && last.back() == '='
            && upperAscii(last.substr(0, last.find(':'))).find("QUOTED-PRINTABLE") != std::string::npos;
    }
    return lines;
}

} // namespace

ReadResult readVCards(std::string_view file)
{
    ReadResult result;
    // Character sets are per property: no guess for the whole file.
    const std::string text = file.size() > limits::fileBytes ? std::string() : withoutByteOrderMark(file);
    result.problem = textProblem(file, text);
    if (result.problem != FileProblem::None)
        return result;
    CardBuilder builder;
    int depth = 0;
    for (const std::string &line : logicalLines(text)) {
        const std::optional<Property> property = parseProperty(line);
        if (!property)
            continue;
        // cleanText trims stray blanks around the word; the cut at 16 leaves a longer value still
        // unequal.
        const bool aboutCard = upperAscii(cleanText(property->value, 16)) == "VCARD";
        if (property->name == "BEGIN" && aboutCard) {
            ++depth; // a card inside a card (vCard 2.1's AGENT) is not one of ours
        } else if (property->name == "END" && aboutCard && depth > 0) {
            // The END of an inner card brings depth back to 1, and the outer card goes on
            // collecting. Past the limit, further cards are not stored.
            if (--depth == 0 && result.cards.size() < limits::cards)
                result.cards.push_back(builder.finish());
        } else if (depth == 1) {
            builder.add(*property);
        }
    }
    // Also the result for a text whose cards never reach their END.
    if (result.cards.empty())
        result.problem = FileProblem::NoCards;
    return result;
}

} // namespace contacts
