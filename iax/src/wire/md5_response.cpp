/*
 * Hashes the challenge followed by the secret through OpenSSL's EVP interface, and spells the
 * digest out in hex for the text form.
 */
#include "md5_response.h"

#include <openssl/evp.h>

#include <memory>

namespace iax::wire {

std::optional<Md5Digest> md5Digest(std::span<const std::uint8_t> challenge, std::string_view secret)
{
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    Md5Digest digest{};
    unsigned int length = 0;
    // The chain stops at the first step that fails, so no later step runs on a null or
    // uninitialised context. The unique_ptr frees the context on either return.
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), challenge.data(), challenge.size()) != 1 ||
        EVP_DigestUpdate(ctx.get(), secret.data(), secret.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), digest.data(), &length) != 1 || length != digest.size())
        return std::nullopt;
    return digest;
}

std::string md5Response(std::span<const std::uint8_t> challenge, std::string_view secret)
{
    static constexpr char hex[] = "0123456789abcdef";
    const auto digest = md5Digest(challenge, secret);
    if (!digest)
        return {};
    std::string out;
    for (const std::uint8_t byte : *digest) {
        // High nibble first: 0xA7 becomes "a7".
        out.push_back(hex[byte >> 4]);
        out.push_back(hex[byte & 0x0F]);
    }
    return out;
}

} // namespace iax::wire
