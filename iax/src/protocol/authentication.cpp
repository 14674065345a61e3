/*
 * Covers both sides of a login: answerChallenge() builds the reply to a peer's challenge,
 * randomChallenge() makes the text of a new one, and md5AnswerValid() checks a reply against that
 * text and the secret. Nothing is kept between calls, so the caller has to hold on to the
 * challenge until the answer arrives.
 */
#include "authentication.h"

#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "../wire/md5_response.h"

namespace iax::protocol {

using wire::Ie;

std::optional<std::vector<std::uint8_t>> answerChallenge(const wire::IeList &challenge, const std::string &password)
{
    const std::uint16_t methods = challenge.u16(Ie::AuthMethods).value_or(wire::authmethod::Md5);
    const auto text = challenge.raw(Ie::Challenge);
    wire::IeWriter answer;
    // MD5 goes first when both methods are offered. Without a challenge there is nothing to hash,
    // and only an offer of plaintext still gets an answer.
    if ((methods & wire::authmethod::Md5) && text)
        answer.string(Ie::Md5Result, wire::md5Response(*text, password));
    else if (methods & wire::authmethod::Plaintext)
        answer.string(Ie::Password, password);
    else
        return std::nullopt;
    return answer.take();
}

bool md5AnswerValid(const wire::IeList &answer, const std::string &challenge, const std::optional<std::string> &secret)
{
    const auto given = answer.string(Ie::Md5Result);
    if (!secret || !given)
        return false;
    const std::string expected = wire::md5Response(
        std::span(reinterpret_cast<const std::uint8_t *>(challenge.data()), challenge.size()), *secret);
    // Peers may send the hex digits in either case.
    return given->size() == expected.size() &&
           std::equal(given->begin(), given->end(), expected.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

std::string randomChallenge()
{
    std::array<unsigned char, 4> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
        return {};
    const std::uint32_t value = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
                                (std::uint32_t{bytes[2]} << 8) | bytes[3];
    // The result has nine digits for any value: 0 gives 100000000, 899999999 gives 999999999.
    return std::to_string(100000000 + value % 900000000u);
}

} // namespace iax::protocol
