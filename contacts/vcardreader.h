#pragma once

#include "card.h"

#include <string_view>

namespace contacts {

// vCard 2.1, 3.0 and 4.0, any number of cards per file: folded lines,
// quoted-printable, CHARSET parameters, UTF-8 or UTF-16 files, escaped
// characters, grouped properties, nested cards (ignored). Never throws; a
// file with no complete card gives FileProblem::NoCards.
[[nodiscard]] ReadResult readVCards(std::string_view file);

} // namespace contacts
