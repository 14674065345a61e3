#include "server_endpoint.h"

#include "md5_check.h"
#include "registrar_session.h"

namespace iax::server {

using protocol::TimeMs;
using wire::Command;
using wire::Ie;

ServerEndpoint::ServerEndpoint(ServerOptions options)
    : Endpoint(options.endpoint), options_(std::move(options)),
      challengeCounter_(options_.endpoint.seed * 2654435761u)
{
}

ServerEndpoint::~ServerEndpoint() = default;

std::string ServerEndpoint::nextChallenge()
{
    // Nine decimal digits, as Asterisk sends; unpredictable enough for a test server.
    challengeCounter_ = challengeCounter_ * 1103515245u + 12345u;
    return std::to_string(100000000 + challengeCounter_ % 900000000u);
}

bool ServerEndpoint::admitIncoming(const NetAddress &from, const wire::FullFrame &frame, const wire::IeList &ies,
                                   TimeMs now)
{
    // A server takes calls from anyone; with tokens, only from sources that prove their address.
    return !options_.requireCallToken || tokenAdmits(from, frame, ies, Command::Reject, now);
}

std::optional<protocol::Endpoint::IncomingChallenge> ServerEndpoint::challengeIncoming(const std::string &username)
{
    IncomingChallenge challenge;
    challenge.challenge = nextChallenge();
    wire::IeWriter ies;
    ies.u16(Ie::AuthMethods, wire::authmethod::Md5)
        .string(Ie::Challenge, challenge.challenge)
        .string(Ie::Username, username);
    challenge.ies = ies.take();
    return challenge;
}

bool ServerEndpoint::incomingAnswerValid(const std::string &username, const std::string &challenge,
                                         const wire::IeList &answer)
{
    return md5AnswerValid(answer, challenge, options_.secretFor ? options_.secretFor(username) : std::nullopt);
}

std::optional<NetAddress> ServerEndpoint::registeredAddress(const std::string &user) const
{
    const auto it = registeredPeers_.find(user);
    if (it == registeredPeers_.end())
        return std::nullopt;
    return it->second;
}

} // namespace iax::server
