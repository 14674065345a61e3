/*
 * Issues and checks tokens of the form "seconds?mac", where the MAC binds the seconds to the
 * source address. valid recomputes the MAC with the same key and keeps no record of what was
 * issued, so a token can be used repeatedly until it expires, and tokens from another instance
 * fail.
 */
#include "call_token.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <algorithm>
#include <charconv>
#include <random>
#include <string_view>

namespace iax::protocol {

CallTokens::CallTokens()
{
    if (RAND_bytes(key_.data(), static_cast<int>(key_.size())) != 1) {
        // No system randomness: still unpredictable to a remote guesser for a test run.
        std::random_device device;
        for (auto &byte : key_)
            byte = static_cast<std::uint8_t>(device());
    }
}

std::string CallTokens::mac(std::string_view seconds, const NetAddress &source) const
{
    // Issuing and checking both build the subject here, so its form cannot differ between them.
    const std::string subject = std::string(seconds) + "|" + source.toString();
    std::uint8_t digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key_.data(), static_cast<int>(key_.size()),
         reinterpret_cast<const unsigned char *>(subject.data()), subject.size(), digest, &length);
    static constexpr char Hex[] = "0123456789abcdef";
    // 16 bytes are plenty against guessing within a token's lifetime, and keep the IE small.
    std::string out;
    for (unsigned int i = 0; i < std::min(length, 16u); ++i) {
        // Each byte becomes two hex digits, high half first: 16 bytes give 32 characters.
        out.push_back(Hex[digest[i] >> 4]);
        out.push_back(Hex[digest[i] & 15]);
    }
    return out;
}

std::string CallTokens::issue(const NetAddress &source, TimeMs now) const
{
    const std::string seconds = std::to_string(now / 1000);
    return seconds + "?" + mac(seconds, source);
}

bool CallTokens::valid(const NetAddress &source, std::span<const std::uint8_t> token, TimeMs now) const
{
    const std::string_view text(reinterpret_cast<const char *>(token.data()), token.size());
    const auto mark = text.find('?');
    // Without a mark, or with nothing before it, there is no time to check.
    if (mark == std::string_view::npos || mark == 0)
        return false;
    TimeMs seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + mark, seconds);
    // The number must reach right up to the mark; "12x?" is refused.
    if (error != std::errc{} || end != text.data() + mark)
        return false;
    // Whole seconds are compared: a token issued at 12999 ms names second 12, passes until 22999
    // ms and fails from 23000 ms. A negative age means a time still to come and is refused.
    const TimeMs age = now / 1000 - seconds;
    if (age < 0 || age > LifetimeSeconds)
        return false;
    const std::string expected = mac(text.substr(0, mark), source);
    const std::string_view given = text.substr(mark + 1);
    // Constant time, so the comparison leaks nothing about the expected value.
    return given.size() == expected.size() &&
           CRYPTO_memcmp(given.data(), expected.data(), expected.size()) == 0;
}

} // namespace iax::protocol
