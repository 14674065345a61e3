// What the protocol core reports to whoever drives it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "../common/net_address.h"
#include "../wire/receiver_report.h"

namespace iax::protocol {

// Call-state bits, the same values the C interface reports.
namespace callstate {
inline constexpr int Free = 0;
inline constexpr int Active = 1 << 1;
inline constexpr int Outgoing = 1 << 2;
inline constexpr int Ringing = 1 << 3;
inline constexpr int Complete = 1 << 4;
inline constexpr int Busy = 1 << 6;
inline constexpr int Transfer = 1 << 7;
} // namespace callstate

namespace regreply {
inline constexpr int Ack = 18;
inline constexpr int Rej = 30;
inline constexpr int Timeout = 6;
// A stopped registration is over: the server acknowledged its release, or
// could not be reached, or it had never been accepted.
inline constexpr int Released = 17;
} // namespace regreply

struct RegistrationReply {
    int id = 0;
    int reply = 0;
    int msgcount = 0;
};

struct CallState {
    int callId = 0;
    int state = 0;
    std::uint64_t format = 0;
    std::string remote;       // the other party's number
    std::string remoteName;
    std::string local;        // the number called
    std::string localContext;
    std::string username;     // the authenticated user of an incoming call (server side)
    bool encrypted = false;
    // An incoming call from a server we are registered with: that registration's id; -1 otherwise.
    int registration = -1;
    // The caller asked to be answered without ringing (an intercom or paging call).
    bool autoAnswer = false;
};

// Why the other side ended or refused a call.
struct CallEnded {
    int callId = 0;
    bool rejected = false; // REJECT rather than HANGUP
    int causeCode = 0;
    std::string cause;
};

// An established call ended because its peer fell silent; reported after the call's final state.
struct ConnectionLost {
    int callId = 0;
};

struct MediaOpened {
    int callId = 0;
    std::uint64_t format = 0;
};

struct MediaClosed {
    int callId = 0;
};

struct Voice {
    int callId = 0;
    std::uint64_t format = 0;
    std::uint32_t timestamp = 0;
    std::vector<std::uint8_t> payload;
};

struct ComfortNoise {
    int callId = 0;
    std::uint8_t level = 0;
};

struct Dtmf {
    int callId = 0;
    char digit = 0;
};

struct Text {
    int callId = 0;
    std::string text;
};

// The peer stopped (QUELCH) or resumed (UNQUELCH) sending us its audio.
struct Quelch {
    int callId = 0;
    bool quelched = false;
};

// The peer asks to move the call elsewhere (TRANSFER received).
struct TransferRequested {
    int callId = 0;
    std::string number;
};

// A TRANSFER we sent was refused (TXREJ), or the call was still ours when
// the server should long have taken it: the call goes on with us.
struct TransferRefused {
    int callId = 0;
};

// The network figures of a call with media, every statistics interval and
// once more (final) as it ends.
struct CallStatistics {
    int callId = 0;
    bool final = false;
    std::uint64_t format = 0;
    bool encrypted = false;
    std::optional<std::int64_t> rttMs;
    wire::ReceiverReport local;                 // what we hear of the peer
    std::optional<wire::ReceiverReport> remote; // what the peer last said it hears of us
    double recentLossPercent = 0; // of the frames expected since the last report; the final one: of the call
};

// Server side: a peer registered (or released its registration).
struct PeerRegistration {
    std::string user;
    NetAddress address;
    bool registered = false;
};

using Event = std::variant<RegistrationReply, CallState, CallEnded, MediaOpened, MediaClosed, Voice,
                           ComfortNoise, Dtmf, Text, TransferRequested, PeerRegistration, Quelch,
                           ConnectionLost, TransferRefused, CallStatistics>;

} // namespace iax::protocol
