// Answering a challenge (AUTHREQ or REGAUTH).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "../wire/information_elements.h"

namespace iax::protocol {

// The IEs that answer a challenge: MD5_RESULT where MD5 is offered, the
// PASSWORD only where the server offers nothing but plaintext. Empty when
// no offered method is supported.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> answerChallenge(const wire::IeList &challenge,
                                                                       const std::string &password);

// Whether the answer carries the MD5 result of `challenge` with `secret`.
// A server checks its users with it, and the phone the server calling it
// when the call is to be encrypted.
[[nodiscard]] bool md5AnswerValid(const wire::IeList &answer, const std::string &challenge,
                                  const std::optional<std::string> &secret);

// Nine random decimal digits, the form Asterisk's challenges take; empty when
// the system gives no random bytes.
[[nodiscard]] std::string randomChallenge();

} // namespace iax::protocol
