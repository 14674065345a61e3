// The one-byte subclass field: small values as they are, powers of two
// above 127 as their exponent with the top bit set.
#pragma once

#include <cstdint>
#include <optional>

namespace iax::wire {

// Value -1 is the "stop sounds" control.
[[nodiscard]] std::int64_t decodeSubclass(std::uint8_t byte);

// Empty when the value cannot be expressed (a value >= 128 that is not a
// single power of two, or below -1).
[[nodiscard]] std::optional<std::uint8_t> encodeSubclass(std::int64_t value);

} // namespace iax::wire
