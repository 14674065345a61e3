// The per-dialog records the endpoint keeps. Private to the protocol core.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "call_quality.h"
#include "endpoint.h"

namespace iax::protocol {

// The IEs of a REJECT or HANGUP.
inline std::vector<std::uint8_t> causeIes(std::uint8_t causeCode, const std::string &cause)
{
    wire::IeWriter ies;
    if (!cause.empty())
        ies.string(wire::Ie::Cause, cause);
    ies.u8(wire::Ie::CauseCode, causeCode);
    return ies.take();
}

struct Endpoint::Call {
    enum class Phase {
        Setup,          // our NEW is out, waiting for ACCEPT
        Challenged,     // incoming, AUTHREQ sent: waiting for AUTHREP
        Admitting,      // incoming, ACCEPT sent: waiting for its acknowledgement
        Accepted,       // media may flow; ringing or answered
    };

    int id = 0; // -1 while an incoming set-up has not finished
    bool outgoing = false;
    Phase phase = Phase::Setup;
    std::unique_ptr<ReliableDialog> link;
    int state = callstate::Active;
    std::uint64_t format = 0;
    std::uint32_t peerCapability = 0;
    std::uint32_t peerPreferred = 0;
    std::string remote;
    std::string remoteName;
    std::string local;
    std::string localContext;
    std::string username;
    std::string password;
    std::string challenge;
    std::vector<std::uint8_t> newIes; // our NEW without its CALLTOKEN, for the resend with a token
    TimeMs setupDeadline = Never;     // an incoming set-up not finished by then is dropped
    TimeMs lastHeard = 0;             // the last frame from the peer
    TimeMs nextPing = Never;
    int pingsSent = 0;
    TimeMs nextReport = Never; // the next CallStatistics, while media flows
    CallQuality quality;
    TimeMs transferDeadline = Never; // a TRANSFER sent and not yet carried out
    EncryptionPolicy encryption = EncryptionPolicy::Off;
    bool peerRotatesKeys = false; // the peer offered RTKEY support
    std::optional<std::string> secret; // checks the AUTHREP of an incoming call we challenged
    int registration = -1;             // incoming: the registration whose server sent the call
    bool autoAnswer = false;           // incoming: the caller asked to be answered without ringing

    bool mediaOpen = false;
    bool peerQuelched = false;
    bool weQuelched = false;
    // Sending voice.
    bool voiceStarted = false;
    std::uint32_t voiceTimestamp = 0;
    std::uint32_t lastVoiceMs = 0;
    std::uint64_t lastFullVoiceFormat = 0;
    std::uint32_t lastFullVoiceHigh = 0;
    bool fullVoiceNext = true;
    // Receiving voice.
    std::uint64_t receiveFormat = 0;
    std::uint32_t lastReceivedTimestamp = 0;
    bool receivedVoice = false;
    std::size_t lastVoiceLength = 0;
};

struct Endpoint::Registration {
    int id = 0;
    NetAddress server;
    std::string user;
    std::string password;
    std::uint16_t refresh = 60;
    int lastReply = 0;
    int lastMessages = 0;
    TimeMs nextAttempt = Never;
    bool releasing = false;
    std::unique_ptr<ReliableDialog> link;
};

} // namespace iax::protocol
