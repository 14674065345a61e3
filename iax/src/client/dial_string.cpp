#include "dial_string.h"

#include <charconv>

namespace iax::client {

std::optional<HostPort> parseHostPort(std::string_view text)
{
    HostPort result;
    std::string_view portText;
    if (!text.empty() && text.front() == '[') {
        const auto close = text.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        result.host = std::string(text.substr(1, close - 1));
        const auto rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':')
                return std::nullopt;
            portText = rest.substr(1);
        }
    } else {
        const auto colon = text.find(':');
        // More than one colon without brackets: a bare IPv6 address.
        if (colon != std::string_view::npos && text.find(':', colon + 1) == std::string_view::npos) {
            result.host = std::string(text.substr(0, colon));
            portText = text.substr(colon + 1);
            if (portText.empty())
                return std::nullopt;
        } else {
            result.host = std::string(text);
        }
    }
    if (result.host.empty())
        return std::nullopt;
    if (!portText.empty()) {
        unsigned port = 0;
        const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
        if (error != std::errc{} || end != portText.data() + portText.size() || port == 0 || port > 65535)
            return std::nullopt;
        result.port = static_cast<std::uint16_t>(port);
    }
    return result;
}

std::optional<DialString> parseDialString(std::string_view text)
{
    DialString dial;
    const auto at = text.rfind('@');
    const auto slash = text.find('/', at == std::string_view::npos ? 0 : at);
    if (at == std::string_view::npos && slash == std::string_view::npos) {
        dial.number = std::string(text);
        return dial;
    }
    if (at != std::string_view::npos) {
        const auto credentials = text.substr(0, at);
        const auto colon = credentials.find(':');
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
