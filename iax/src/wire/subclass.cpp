/*
 * Converts between a signed 64-bit subclass value and its one-byte form, with -1 handled apart
 * from the powers of two.
 */
#include "subclass.h"

#include <bit>

namespace iax::wire {

std::int64_t decodeSubclass(std::uint8_t byte)
{
    if ((byte & 0x80) == 0)
        return byte;
    if (byte == 0xFF)
        return -1;
    // The mask drops bit 0x40 as well: 0x88 gives exponent 8, so 256.
    const unsigned exponent = byte & 0x3F;
    // Exponent 63 would reach the sign bit, so 0xBF decodes to 0.
    if (exponent > 62)
        return 0;
    return std::int64_t{1} << exponent;
}

std::optional<std::uint8_t> encodeSubclass(std::int64_t value)
{
    if (value == -1)
        return std::uint8_t{0xFF};
    if (value < 0)
        return std::nullopt;
    if (value < 0x80)
        return static_cast<std::uint8_t>(value);
    const auto unsignedValue = static_cast<std::uint64_t>(value);
    if (!std::has_single_bit(unsignedValue))
        return std::nullopt;
    return static_cast<std::uint8_t>(0x80 | std::countr_zero(unsignedValue));
}

} // namespace iax::wire
