// Encrypted calls (AES-128 as Asterisk speaks it): every datagram of the call
// is encrypted on its own. The call-number words stay clear so the receiver can
// find the call and its key; the rest is AES-128-CBC with an all-zero IV behind
// a prefix pad of 16..31 bytes whose length sits in the low nibble of byte 15.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace iax::crypto {

using CallKey = std::array<std::uint8_t, 16>;

// Bytes a caller-supplied pad filler must have: the longest pad.
inline constexpr std::size_t PadFillerSize = 31;

// The key both directions start with: the raw MD5 of the challenge and the secret.
[[nodiscard]] std::optional<CallKey> deriveCallKey(std::span<const std::uint8_t> challenge, std::string_view secret);

// A fresh key for RTKEY; empty when the system cannot give random bytes.
[[nodiscard]] std::optional<CallKey> randomCallKey();

// Bytes at the start of an encoded full or mini frame that stay readable.
[[nodiscard]] std::size_t clearHeadSize(std::span<const std::uint8_t> frame);

// Encrypts an encoded full or mini frame. `filler` (PadFillerSize bytes) gives
// the pad's arbitrary bytes, so tests can be exact; empty on bad input.
[[nodiscard]] std::vector<std::uint8_t> encryptFrame(const CallKey &key, std::span<const std::uint8_t> frame,
                                                     std::span<const std::uint8_t, PadFillerSize> filler);
// The same with a random filler.
[[nodiscard]] std::vector<std::uint8_t> encryptFrame(const CallKey &key, std::span<const std::uint8_t> frame);

// The plain frame, or empty when the datagram cannot be a frame encrypted that
// way (length, pad or what remains too short). CBC carries no integrity check:
// a wrong key yields bytes the frame parser and the call must still judge.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> decryptFrame(const CallKey &key,
                                                                    std::span<const std::uint8_t> datagram);

} // namespace iax::crypto
