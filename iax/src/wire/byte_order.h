// Big-endian reads and writes. Callers check the length before reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace iax::wire {

// Converts between integers and big-endian bytes, independent of the host's own byte order. Reads
// index a span at a given offset without a bounds check, so the caller must have made sure that
// the full width is there; appends grow the vector. The wider functions are built from narrower
// ones, high half first.
[[nodiscard]] inline std::uint16_t readU16(std::span<const std::uint8_t> b, std::size_t at)
{
    return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
}

[[nodiscard]] inline std::uint32_t readU32(std::span<const std::uint8_t> b, std::size_t at)
{
    // Each byte is widened before shifting, since a byte of 0x80 or more shifted by 24 would not
    // fit a signed int.
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
           (std::uint32_t{b[at + 2]} << 8) | std::uint32_t{b[at + 3]};
}

[[nodiscard]] inline std::uint64_t readU64(std::span<const std::uint8_t> b, std::size_t at)
{
    return (std::uint64_t{readU32(b, at)} << 32) | readU32(b, at + 4);
}

inline void appendU16(std::vector<std::uint8_t> &out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

inline void appendU32(std::vector<std::uint8_t> &out, std::uint32_t v)
{
    appendU16(out, static_cast<std::uint16_t>(v >> 16));
    appendU16(out, static_cast<std::uint16_t>(v));
}

inline void appendU64(std::vector<std::uint8_t> &out, std::uint64_t v)
{
    appendU32(out, static_cast<std::uint32_t>(v >> 32));
    appendU32(out, static_cast<std::uint32_t>(v));
}

} // namespace iax::wire
