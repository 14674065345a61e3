/*
 * Checks a peer's answer to an MD5 challenge by computing the expected response from the challenge
 * and secret and comparing the two.
 */
#include "md5_check.h"

#include <algorithm>
#include <cctype>

#include "wire/md5_response.h"

namespace iax::server {

using wire::Ie;

bool md5AnswerValid(const wire::IeList &answer, const std::string &challenge, const std::optional<std::string> &secret)
{
    const auto given = answer.string(Ie::Md5Result);
    // A user without a secret fails here, as does an answer without a result.
    if (!secret || !given)
        return false;
    // Must be lowercase hex, as only the received digits are lowered.
    const std::string expected = wire::md5Response(
        std::span(reinterpret_cast<const std::uint8_t *>(challenge.data()), challenge.size()), *secret);
    // Peers may send the hex digits in either case.
    return given->size() == expected.size() &&
           std::equal(given->begin(), given->end(), expected.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

} // namespace iax::server
