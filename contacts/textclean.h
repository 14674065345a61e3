#pragma once

#include "card.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace contacts {

// A field from outside made safe to show: valid UTF-8 (invalid bytes
// dropped), line breaks and tabs turned into single spaces, control and
// text-direction characters removed, trimmed, at most maxChars characters.
std::string cleanText(std::string_view utf8, std::size_t maxChars);

bool isUtf8(std::string_view bytes);

// The bytes in the named character set, as UTF-8; bytes the set cannot
// explain are left out. Unknown sets leave the bytes as they are.
std::string toUtf8(std::string_view bytes, const char *charset);

// A file's bytes with what a byte order mark says done: UTF-8's dropped,
// UTF-16 converted to UTF-8. Bytes without a mark stay as they are.
std::string withoutByteOrderMark(std::string_view bytes);

// A whole text file as UTF-8: the byte order mark undone, and anything that
// is not UTF-8 read as Windows-1252 (what Windows mail programs write when
// asked for "ANSI").
std::string decodeTextFile(std::string_view bytes);

// Why a file with this text cannot be read at all: larger than any address
// book, or binary (a NUL byte in it).
FileProblem textProblem(std::string_view file, std::string_view text);

} // namespace contacts
