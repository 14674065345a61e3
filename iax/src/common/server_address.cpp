/*
 * Splits a typed server address into host and port without looking anything up. Blanks are refused
 * first, then the bracketed or plain form fills the same host, port and hasPort variables, which
 * the checks at the end judge for both. The first problem found ends the parse, and the host text
 * itself is not checked beyond being non-empty.
 */
#include "server_address.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace iax {

namespace {

bool validPort(std::string_view text, std::uint16_t &port)
{
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars takes no sign or leading blank, and the comparison with the end refuses trailing
    // text such as "4569x". Overflow comes back as an error and 70000 fails the range, so the cast
    // below cannot cut anything off.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value == 0 || value > 65535)
        return false;
    port = static_cast<std::uint16_t>(value);
    return true;
}

ParsedServerAddress problem(ServerAddressProblem what)
{
    ParsedServerAddress parsed;
    parsed.problem = what;
    return parsed;
}

} // namespace

ParsedServerAddress parseServerAddress(std::string_view text)
{
    if (std::any_of(text.begin(), text.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); }))
        return problem(ServerAddressProblem::Blank);
    ParsedServerAddress parsed;
    std::string_view host = text;
    std::string_view port;
    bool hasPort = false;
    if (!text.empty() && text.front() == '[') {
        const auto close = text.find(']');
        if (close == std::string_view::npos)
            return problem(ServerAddressProblem::UnclosedBracket);
        // For "[::1]:4570" the bracket closes at index 4, so the host is "::1" and the rest
        // ":4570".
        host = text.substr(1, close - 1);
        const auto rest = text.substr(close + 1);
        if (!rest.empty() && rest.front() != ':')
            return problem(ServerAddressProblem::AfterBracket);
        // A colon with nothing behind it still counts as a port, so "[::1]:" ends as BadPort
        // instead of taking the default.
        hasPort = !rest.empty();
        port = hasPort ? rest.substr(1) : rest;
        parsed.bracketed = true;
    } else if (const auto colon = text.find(':');
               colon != std::string_view::npos && text.find(':', colon + 1) == std::string_view::npos) {
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
        hasPort = true;
    }
    if (host.empty())
        return problem(ServerAddressProblem::NoHost);
    if (hasPort && !validPort(port, parsed.address.port))
        return problem(ServerAddressProblem::BadPort);
    parsed.address.host = std::string(host);
    return parsed;
}

} // namespace iax
