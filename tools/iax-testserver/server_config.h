// The test server's configuration file:
//
//   # comment
//   user NAME SECRET [ENC]      a user that may register and call (MD5); ENC:
//                               encryption (AES-128 when the caller offers it) or
//                               forceencryption (callers that do not offer it are refused)
//   keyrotation SECONDS         encrypted calls change the server's key every SECONDS
//                               (besides once before the first voice); 0: only that once
//   extension NUMBER ACTION     ACTION: echo | tone | ring | busy | congestion | reject
//                               | busy-keep | congestion-keep (BUSY or CONGESTION,
//                               then the channel is kept until the caller hangs up,
//                               as Asterisk's Busy() and Congestion() do)
//   codec NAME                  a codec calls may use (ulaw | alaw | gsm | speex);
//                               without codec lines every one of them
//   mailbox USER NEW OLD        USER has voicemail: NEW and OLD messages (0..255),
//                               sent with every registration acknowledgement
//
// Without extension lines the defaults are 600 echo, 601 tone, 602 ring,
// 603 busy, 604 reject. A called number that names a registered user calls that user.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "protocol/endpoint.h"

namespace vesk::testserver {

enum class Action { Echo, Tone, Ring, Busy, Congestion, Reject, BusyKeep, CongestionKeep };

struct ServerConfig {
    std::map<std::string, std::string> users;
    std::map<std::string, iax::protocol::EncryptionPolicy> encryption; // users without an entry: off
    int keyRotationSeconds = 0;
    std::map<std::string, Action> extensions;
    std::uint32_t formats = 0; // IAXC_FORMAT_* bits; 0: every codec the server has
    std::map<std::string, std::uint16_t> mailboxes; // MSGCOUNT: (old << 8) | new
};

// Empty with `error` set on the first bad line.
[[nodiscard]] std::optional<ServerConfig> parseConfig(const std::string &text, std::string &error);
[[nodiscard]] std::optional<ServerConfig> loadConfig(const std::string &path, std::string &error);
// The MSGCOUNT of "NEW OLD" message counts, each 0..255; none for anything else.
[[nodiscard]] std::optional<std::uint16_t> messageCount(const std::string &newMessages, const std::string &oldMessages);

} // namespace vesk::testserver
