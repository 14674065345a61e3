/*
 * Brings bytes from files into clean UTF-8. Whole files go through the byte order mark, a validity
 * check and, if that fails, a conversion with iconv; single fields go through cleanText, which
 * drops what is malformed or hidden and limits the length. Cleaning and checking share one
 * decoder, so they agree on what is well formed.
 */
#include "textclean.h"

#include <cerrno>
#include <iconv.h>

namespace contacts {
namespace {

// Above 0x10FFFF, so it cannot be mistaken for a decoded character.
constexpr char32_t invalid = 0xFFFFFFFF;

// The code point at pos (advancing pos), or `invalid` for a byte that starts
// no well-formed sequence (overlong forms and surrogates included).
char32_t nextCodePoint(std::string_view s, std::size_t &pos)
{
    const auto lead = static_cast<unsigned char>(s[pos++]);
    if (lead < 0x80)
        return lead;
    int extra = 0;
    char32_t cp = 0;
    // The smallest value that needs this many bytes. C0 80 decodes to 0, below 0x80, and is
    // refused as overlong.
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1; cp = lead & 0x1F; least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2; cp = lead & 0x0F; least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3; cp = lead & 0x07; least = 0x10000;
    } else {
        return invalid;
    }
    // On failure pos stays just behind the lead byte, so the next call tries the following byte
    // afresh: in C3 28 the "(" survives.
    if (pos + std::size_t(extra) > s.size())
        return invalid;
    for (int i = 0; i < extra; ++i) {
        const auto next = static_cast<unsigned char>(s[pos + std::size_t(i)]);
        if ((next & 0xC0) != 0x80)
            return invalid;
        cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return invalid;
    pos += std::size_t(extra);
    return cp;
}

// Expects a code point that nextCodePoint accepted; nothing is checked here. U+00E4 gives C3 A4.
void appendUtf8(std::string &out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

bool isSpace(char32_t cp)
{
    return cp == ' ' || cp == '\t' || cp == '\n' || cp == '\r' || cp == 0x0B || cp == 0x0C
        || cp == 0x85 || cp == 0xA0 || cp == 0x2028 || cp == 0x2029;
}

// Controls, and the marks that reverse or isolate text direction: a name
// must not be able to make a number read differently from what is dialled.
bool isHidden(char32_t cp)
{
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x200E || cp == 0x200F
        || (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0xFEFF;
}

bool startsWith(std::string_view s, std::string_view prefix)
{
    return s.substr(0, prefix.size()) == prefix;
}

} // namespace

std::string cleanText(std::string_view utf8, std::size_t maxChars)
{
    std::string out;
    std::size_t chars = 0;
    // A space is held back until a visible character follows, so runs shrink to one and blanks at
    // either end disappear.
    bool pendingSpace = false;
    for (std::size_t pos = 0; pos < utf8.size() && chars < maxChars;) {
        const char32_t cp = nextCodePoint(utf8, pos);
        if (cp == invalid)
            continue;
        // Must come before isHidden, which also covers tab and line breaks: the other way round,
        // "a\nb" would become "ab".
        if (isSpace(cp)) {
            pendingSpace = !out.empty();
            continue;
        }
        if (isHidden(cp))
            continue;
        // Written if the space and the character behind it both fit within maxChars.
        if (pendingSpace && chars + 1 < maxChars) {
            out += ' ';
            ++chars;
        }
        pendingSpace = false;
        appendUtf8(out, cp);
        ++chars;
    }
    return out;
}

bool isUtf8(std::string_view bytes)
{
    for (std::size_t pos = 0; pos < bytes.size();) {
        if (nextCodePoint(bytes, pos) == invalid)
            return false;
    }
    return true;
}

std::string toUtf8(std::string_view bytes, const char *charset)
{
    iconv_t cd = iconv_open("UTF-8", charset);
    if (cd == iconv_t(-1))
        return std::string(bytes);
    std::string out;
    char buffer[4096];
    auto *in = const_cast<char *>(bytes.data());
    std::size_t inLeft = bytes.size();
    // iconv advances in and inLeft itself. A full buffer (E2BIG) just means another round with an
    // empty one; other errors skip one byte, so each round makes progress.
    while (inLeft > 0) {
        char *outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, std::size_t(outPtr - buffer));
        if (result == std::size_t(-1) && errno != E2BIG) {
            // A byte the set cannot explain, or a cut-off sequence at the end.
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    return out;
}

std::string withoutByteOrderMark(std::string_view bytes)
{
    if (startsWith(bytes, "\xEF\xBB\xBF"))
        return std::string(bytes.substr(3));
    if (startsWith(bytes, "\xFF\xFE"))
        return toUtf8(bytes.substr(2), "UTF-16LE");
    if (startsWith(bytes, "\xFE\xFF"))
        return toUtf8(bytes.substr(2), "UTF-16BE");
    return std::string(bytes);
}

std::string decodeTextFile(std::string_view bytes)
{
    // The mark goes first, since UTF-16 bytes would fail the UTF-8 check and be read as
    // Windows-1252. "J\xF6rg" fails it too, because F6 calls for three more bytes, and becomes
    // "Jörg".
    std::string text = withoutByteOrderMark(bytes);
    return isUtf8(text) ? text : toUtf8(text, "WINDOWS-1252");
}

FileProblem textProblem(std::string_view file, std::string_view text)
{
    // Looks at the raw size before the text, so a caller may pass an empty text for a file it did
    // not decode.
    if (file.size() > limits::fileBytes)
        return FileProblem::TooLarge;
    // Expects decoded text: in raw UTF-16, plain Latin letters contain zero bytes.
    if (text.find('\0') != std::string_view::npos)
        return FileProblem::NotText;
    return FileProblem::None;
}

} // namespace contacts
