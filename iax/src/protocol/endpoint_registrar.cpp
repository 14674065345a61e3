// The registrar of the server role: challenges every registration with MD5.
#include <algorithm>

#include "authentication.h"
#include "endpoint.h"
#include "endpoint_state.h"

namespace iax::protocol {

using wire::Command;
using wire::FrameType;
using wire::Ie;

namespace {
// Milliseconds, counted from the opening request; the answer to the challenge does not extend it.
constexpr TimeMs SessionLifetime = 60000;
}

std::optional<NetAddress> Endpoint::registeredAddress(const std::string &user) const
{
    const auto it = registeredPeers_.find(user);
    if (it == registeredPeers_.end())
        return std::nullopt;
    return it->second;
}

void Endpoint::registrarRequest(const NetAddress &from, const wire::FullFrame &frame, const wire::IeList &ies,
                                TimeMs now)
{
    // Without a secret lookup there is nothing to check an answer against, so the request is
    // counted and dropped without a reply.
    if (!options_.secretFor) {
        ++stats_.unknownDialog;
        return;
    }
    // The token check comes before openDialog, so a request that fails it leaves no dialog behind.
    if (!checkToken(from, frame, ies, Command::RegRej, now))
        return;
    auto link = openDialog(from, now);
    if (!link)
        return;
    link->setRemoteCall(frame.sourceCall);
    // Ties the peer's address and call number to our own call number, so the dialog can be found
    // from the peer's side.
    byRemote_[{from, frame.sourceCall}] = link->localCall();
    (void)link->receive(frame, now);

    auto session = std::make_unique<RegistrarSession>();
    session->link = std::move(link);
    session->user = ies.string(Ie::Username).value_or("");
    session->release = frame.isCommand(Command::RegRel);
    session->expires = now + SessionLifetime;
    // Kept in the session because the answer is checked against this same challenge.
    session->challenge = nextChallenge();
    // Unknown users get a challenge too, so a wrong name looks like a wrong password.
    wire::IeWriter reply;
    reply.u16(Ie::AuthMethods, wire::authmethod::Md5)
        .string(Ie::Challenge, session->challenge)
        .string(Ie::Username, session->user);
    send(*session->link, session->link->sendReliable(FrameType::Iax, static_cast<std::int64_t>(Command::RegAuth),
                                                     reply.data(), now));
    const auto local = session->link->localCall();
    registrar_[local] = std::move(session);
}

void Endpoint::registrarFrame(RegistrarSession &session, const wire::FullFrame &frame, const wire::IeList &ies,
                              TimeMs now)
{
    ReliableDialog &link = *session.link;
    const bool request = frame.isCommand(Command::RegReq) || frame.isCommand(Command::RegRel);
    // A session judges one answer. After that, a further REGREQ or REGREL gets only the common
    // handling, so another try needs a new dialog with a new challenge.
    if (!request || session.answered) {
        answerCommon(link, frame, now);
        finishAck(link, frame);
        return;
    }
    // The secret is looked up for the name given in the opening request; a username in this frame
    // is not consulted.
    const bool ok = md5AnswerValid(ies, session.challenge, options_.secretFor(session.user));
    session.answered = true;
    wire::IeWriter reply;
    if (!ok) {
        reply.string(Ie::Cause, "Registration Refused").u8(Ie::CauseCode, wire::cause::FacilityRejected);
        send(link, link.sendReliable(FrameType::Iax, static_cast<std::int64_t>(Command::RegRej), reply.data(), now));
        return;
    }
    reply.string(Ie::Username, session.user);
    const bool release = frame.isCommand(Command::RegRel);
    if (!release) {
        const std::uint16_t requested = ies.u16(Ie::Refresh).value_or(options_.grantedRefresh);
        // With a grantedRefresh of 60, a request for 300 gets 60, 0 gets 1 and a missing value
        // gets 60. grantedRefresh must be at least 1, as std::clamp needs its lower bound not to
        // exceed the upper.
        reply.u16(Ie::Refresh, std::clamp<std::uint16_t>(requested, 1, options_.grantedRefresh));
        // One address is kept per user: registering again from elsewhere replaces the earlier one.
        registeredPeers_[session.user] = link.peer();
    } else {
        registeredPeers_.erase(session.user);
    }
    send(link, link.sendReliable(FrameType::Iax, static_cast<std::int64_t>(Command::RegAck), reply.data(), now));
    events_.push_back(PeerRegistration{session.user, link.peer(), !release});
}

} // namespace iax::protocol
