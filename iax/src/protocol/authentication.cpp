#include "authentication.h"

#include "../wire/md5_response.h"

namespace iax::protocol {

using wire::Ie;

std::optional<std::vector<std::uint8_t>> answerChallenge(const wire::IeList &challenge, const std::string &password)
{
    const std::uint16_t methods = challenge.u16(Ie::AuthMethods).value_or(wire::authmethod::Md5);
    const auto text = challenge.raw(Ie::Challenge);
    wire::IeWriter answer;
    if ((methods & wire::authmethod::Md5) && text)
        answer.string(Ie::Md5Result, wire::md5Response(*text, password));
    else if (methods & wire::authmethod::Plaintext)
        answer.string(Ie::Password, password);
    else
        return std::nullopt;
    return answer.take();
}

} // namespace iax::protocol
