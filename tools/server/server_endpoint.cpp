/*
 * Makes the server's decisions about incoming calls: whether to admit one, what challenge to send
 * and whether the answer fits. The challenge is returned to the protocol core and comes back as an
 * argument with the answer, so no call state is kept here. Calls and registrations draw their
 * challenges from the same counter, and registeredAddress() reads what the registration exchange
 * has stored.
 */
#include "server_endpoint.h"

#include "protocol/authentication.h"
#include "registrar_session.h"

namespace iax::server {

using protocol::TimeMs;
using wire::Command;
using wire::Ie;

// The base class copies its part before options is moved from, and the counter reads options_,
// which is declared ahead of it and so already filled.
ServerEndpoint::ServerEndpoint(ServerOptions options)
    : Endpoint(options.endpoint), options_(std::move(options)),
      challengeCounter_(options_.endpoint.seed * 2654435761u)
{
}

// Defined here because destroying the sessions_ map needs the complete Session type, which the
// header only declares.
ServerEndpoint::~ServerEndpoint() = default;

std::string ServerEndpoint::nextChallenge()
{
    // Nine decimal digits, as Asterisk sends; unpredictable enough for a test server.
    challengeCounter_ = challengeCounter_ * 1103515245u + 12345u;
    // The remainder runs from 0 to 899999999, so the sum stays between 100000000 and 999999999:
    // always nine digits, with no leading zero to lose.
    return std::to_string(100000000 + challengeCounter_ % 900000000u);
}

protocol::EncryptionPolicy ServerEndpoint::encryptionFor(const std::string &user) const
{
    return options_.encryptionFor ? options_.encryptionFor(user) : protocol::EncryptionPolicy::Off;
}

bool ServerEndpoint::admitIncoming(const NetAddress &from, const wire::FullFrame &frame, const wire::IeList &ies,
                                   TimeMs now)
{
    // A server takes calls from anyone; with tokens, only from sources that prove their address.
    if (options_.requireCallToken && !tokenAdmits(from, frame, ies, Command::Reject, now))
        return false;
    // A missing element counts as 0, so a caller that says nothing about encryption has offered
    // none.
    const bool offered = (ies.u16(Ie::Encryption).value_or(0) & wire::encryption::Aes128) != 0;
    if (!offered && encryptionFor(ies.string(Ie::Username).value_or("")) == protocol::EncryptionPolicy::Required) {
        wire::IeWriter reply;
        reply.string(Ie::Cause, "No authority found").u8(Ie::CauseCode, wire::cause::FacilityNotSubscribed);
        // Refused without opening a dialog, so the call leaves no state behind.
        sendStateless(from, frame, Command::Reject, reply.data());
        return false;
    }
    return true;
}

std::optional<protocol::Endpoint::IncomingChallenge> ServerEndpoint::challengeIncoming(const std::string &username,
                                                                                       std::uint16_t offeredEncryption)
{
    IncomingChallenge challenge;
    challenge.challenge = nextChallenge();
    wire::IeWriter ies;
    ies.u16(Ie::AuthMethods, wire::authmethod::Md5)
        .string(Ie::Challenge, challenge.challenge)
        .string(Ie::Username, username);
    const auto secret = options_.secretFor ? options_.secretFor(username) : std::nullopt;
    // As Asterisk: the AUTHREQ answers an offer of AES-128 with AES-128; an unknown
    // user gets no offer, so its AUTHREP (encrypted under a key we cannot know) is dropped.
    if (encryptionFor(username) != protocol::EncryptionPolicy::Off &&
        (offeredEncryption & wire::encryption::Aes128) && secret) {
        ies.u16(Ie::Encryption, wire::encryption::Aes128);
        // Derived from the same digits that go out in the challenge, so a caller with the right
        // secret can reach the same key.
        challenge.key = crypto::deriveCallKey(
            std::span(reinterpret_cast<const std::uint8_t *>(challenge.challenge.data()), challenge.challenge.size()),
            *secret);
    }
    challenge.ies = ies.take();
    return challenge;
}

bool ServerEndpoint::incomingAnswerValid(const std::string &username, const std::string &challenge,
                                         const wire::IeList &answer)
{
    // The secret is looked up afresh, so a change since the challenge was sent already applies.
    return protocol::md5AnswerValid(answer, challenge, options_.secretFor ? options_.secretFor(username) : std::nullopt);
}

std::optional<NetAddress> ServerEndpoint::registeredAddress(const std::string &user) const
{
    const auto it = registeredPeers_.find(user);
    // Also the result for a user who has released the registration, as that erases the entry.
    if (it == registeredPeers_.end())
        return std::nullopt;
    return it->second;
}

} // namespace iax::server
