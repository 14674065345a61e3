/*
 * Turns the line-based configuration text into a ServerConfig, or into a message naming the line
 * it could not read. loadConfig takes in a whole file and hands the text to parseConfig, which
 * splits a line into words and lets the branch for its keyword fill one part of the result.
 * Parsing stops at the first bad line and returns nothing of what came before it. messageCount
 * also serves the server's "mailbox" command, so file and command accept the same counts.
 */
#include "server_config.h"

#include <fstream>
#include <sstream>

#include "common/codec_table.h"

namespace vesk::testserver {

namespace {

std::optional<Action> actionNamed(const std::string &name)
{
    static const std::map<std::string, Action> names{{"echo", Action::Echo}, {"tone", Action::Tone},
                                                     {"ring", Action::Ring}, {"busy", Action::Busy},
                                                     {"congestion", Action::Congestion},
                                                     {"reject", Action::Reject},
                                                     {"busy-keep", Action::BusyKeep},
                                                     {"congestion-keep", Action::CongestionKeep}};
    const auto it = names.find(name);
    if (it == names.end())
        return std::nullopt;
    return it->second;
}

} // namespace

std::optional<ServerConfig> parseConfig(const std::string &text, std::string &error)
{
    ServerConfig config;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::istringstream words(line);
        std::string keyword, first, second, extra;
        // Missing words stay empty, so the branches below count arguments by testing which strings
        // are empty.
        words >> keyword >> first >> second >> extra;
        if (keyword.empty() || keyword.front() == '#')
            continue;
        const bool twoArguments = !first.empty() && !second.empty() && extra.empty();
        // 0 stands for "no codec", also when a second word follows the name; the codec branch then
        // refuses the line.
        const std::uint64_t codec = second.empty() ? iax::carriedFormatNamed(first) : 0;
        const bool encryption = extra == "encryption" || extra == "forceencryption";
        std::string more;
        words >> more;
        if (!more.empty()) {
            error = "line " + std::to_string(number) + ": cannot read \"" + line + "\"";
            return std::nullopt;
        }
        if (keyword == "codec" && codec != 0) {
            config.formats |= codec;
        } else if (keyword == "user" && !first.empty() && !second.empty() && (extra.empty() || encryption)) {
            config.users[first] = second;
            if (encryption)
                config.encryption[first] = extra == "forceencryption" ? iax::protocol::EncryptionPolicy::Required
                                                                      : iax::protocol::EncryptionPolicy::Offered;
        } else if (keyword == "keyrotation" && !first.empty() && second.empty() &&
                   first.find_first_not_of("0123456789") == std::string::npos && first.size() <= 6) {
            // The six-digit limit keeps stoi in range: 999999 is the largest value.
            config.keyRotationSeconds = std::stoi(first);
        } else if (keyword == "mailbox" && !first.empty() && messageCount(second, extra)) {
            config.mailboxes[first] = *messageCount(second, extra);
        } else if (keyword == "extension" && twoArguments && actionNamed(second)) {
            config.extensions[first] = *actionNamed(second);
        } else {
            error = "line " + std::to_string(number) + ": cannot read \"" + line + "\"";
            return std::nullopt;
        }
    }
    // One extension line is enough to lose all five defaults: with just "extension 700 echo", 600
    // is unknown.
    if (config.extensions.empty())
        config.extensions = {{"600", Action::Echo}, {"601", Action::Tone}, {"602", Action::Ring},
                             {"603", Action::Busy}, {"604", Action::Reject}};
    return config;
}

// Old messages go in the high byte: NEW 3 and OLD 2 give 2 * 256 + 3 = 515.
std::optional<std::uint16_t> messageCount(const std::string &newMessages, const std::string &oldMessages)
{
    const auto count = [](const std::string &text) -> std::optional<int> {
        // Three digits at most keep stoi from overflowing, and a sign is refused; 256 to 999 fail
        // at the next check.
        if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        const int value = std::stoi(text);
        return value <= 255 ? std::optional<int>(value) : std::nullopt;
    };
    const auto fresh = count(newMessages);
    const auto old = count(oldMessages);
    if (!fresh || !old)
        return std::nullopt;
    return static_cast<std::uint16_t>((*old << 8) | *fresh);
}

std::optional<ServerConfig> loadConfig(const std::string &path, std::string &error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path;
        return std::nullopt;
    }
    std::stringstream content;
    // An empty file gives empty text, which parses to no users and the default extensions.
    content << in.rdbuf();
    return parseConfig(content.str(), error);
}

} // namespace vesk::testserver
