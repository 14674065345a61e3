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

} // namespace iax::protocol
