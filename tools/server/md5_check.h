// Checking the answer to an MD5 challenge (AUTHREP or REGREQ).
#pragma once

#include <optional>
#include <string>

#include "wire/information_elements.h"

namespace iax::server {

// Whether the answer carries the MD5 result of `challenge` with `secret`.
[[nodiscard]] bool md5AnswerValid(const wire::IeList &answer, const std::string &challenge,
                                  const std::optional<std::string> &secret);

} // namespace iax::server
