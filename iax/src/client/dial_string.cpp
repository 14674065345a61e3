/*
 * Splits dialled text into credentials, server and number, leaving the host and port syntax to
 * parseServerAddress; a server it refuses makes the whole dial string empty.
 */
#include "dial_string.h"

#include <utility>

namespace iax::client {

std::optional<HostPort> parseHostPort(std::string_view text)
{
    ParsedServerAddress parsed = parseServerAddress(text);
    if (parsed.problem != ServerAddressProblem::None)
        return std::nullopt;
    return std::move(parsed.address);
}

std::optional<DialString> parseDialString(std::string_view text)
{
    DialString dial;
    const auto at = text.rfind('@');
    // The search starts at the last '@', so a '/' in a password does not begin the number:
    // user:a/b@host/100 yields password a/b and number 100.
    const auto slash = text.find('/', at == std::string_view::npos ? 0 : at);
    if (at == std::string_view::npos && slash == std::string_view::npos) {
        dial.number = std::string(text);
        return dial;
    }
    if (at != std::string_view::npos) {
        const auto credentials = text.substr(0, at);
        const auto colon = credentials.find(':');
        // With no colon, npos takes the whole of the credentials as the user.
        dial.user = std::string(credentials.substr(0, colon));
        if (colon != std::string_view::npos)
            dial.password = std::string(credentials.substr(colon + 1));
        text = text.substr(at + 1);
    }
    const auto numberStart = text.find('/');
    if (numberStart != std::string_view::npos) {
        dial.number = std::string(text.substr(numberStart + 1));
        text = text.substr(0, numberStart);
    }
    dial.server = parseHostPort(text);
    if (!dial.server)
        return std::nullopt;
    return dial;
}

} // namespace iax::client
