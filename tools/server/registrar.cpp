// The registrar: challenges every registration with MD5.
#include <algorithm>

#include "protocol/authentication.h"
#include "registrar_session.h"

namespace iax::server {

using protocol::TimeMs;
using wire::Command;
using wire::FrameType;
using wire::Ie;

namespace {
// In milliseconds, counted from the opening request; later frames do not extend it.
constexpr TimeMs SessionLifetime = 60000;
// Limits exchanges in progress, not registered users, who are kept in registeredPeers_.
constexpr std::size_t MaxSessions = 1024;
}

// Opens a registration exchange: the request gets a dialog and a REGAUTH with a fresh challenge,
// and the client's answer then arrives through extensionFrame(). Requests other than REGREQ and
// REGREL go to the base class.
void ServerEndpoint::dialoglessRequest(const NetAddress &from, const wire::FullFrame &frame, const wire::IeList &ies,
                                       TimeMs now)
{
    if (!frame.isCommand(Command::RegReq) && !frame.isCommand(Command::RegRel)) {
        Endpoint::dialoglessRequest(from, frame, ies, now);
        return;
    }
    if (options_.requireCallToken && !tokenAdmits(from, frame, ies, Command::RegRej, now))
        return;
    // A flood of proven sources still cannot grow the table without bound.
    if (sessions_.size() >= MaxSessions) {
        // Dropped without a reply and only counted; room returns as tickExtension() removes
        // finished exchanges.
        ++counters().setupsDropped;
        return;
    }
    auto link = openDialog(from, now);
    if (!link)
        return;
    bindRemote(*link, frame.sourceCall);
    (void)link->receive(frame, now);

    auto session = std::make_unique<Session>();
    session->link = std::move(link);
    session->user = ies.string(Ie::Username).value_or("");
    session->release = frame.isCommand(Command::RegRel);
    session->expires = now + SessionLifetime;
    session->challenge = nextChallenge();
    // Unknown users get a challenge too, so a wrong name looks like a wrong password.
    wire::IeWriter reply;
    reply.u16(Ie::AuthMethods, wire::authmethod::Md5)
        .string(Ie::Challenge, session->challenge)
        .string(Ie::Username, session->user);
    send(*session->link, session->link->sendReliable(FrameType::Iax, static_cast<std::int64_t>(Command::RegAuth),
                                                     reply.data(), now));
    // Keyed by our own call number, which extensionFrame() uses for its lookup.
    const auto local = session->link->localCall();
    sessions_[local] = std::move(session);
}

bool ServerEndpoint::extensionFrame(std::uint16_t local, const NetAddress &from, const wire::FullFrame &frame,
                                    const wire::IeList &ies, TimeMs now)
{
    // False tells the caller that the number is not one of the registrar's; a frame for a known
    // session counts as handled even when admitFrom() turns it down.
    const auto it = sessions_.find(local);
    if (it == sessions_.end())
        return false;
    Session &session = *it->second;
    if (frame.isCommand(Command::Inval) && session.link->peer() == from) {
        // The exchange is over for the peer, so this leaves it to tickExtension() to remove.
        session.answered = true;
        return true;
    }
    if (admitFrom(*session.link, from, frame, now))
        sessionFrame(session, frame, ies, now);
    return true;
}

void ServerEndpoint::sessionFrame(Session &session, const wire::FullFrame &frame, const wire::IeList &ies,
                                  TimeMs now)
{
    protocol::ReliableDialog &link = *session.link;
    const bool request = frame.isCommand(Command::RegReq) || frame.isCommand(Command::RegRel);
    // Once answered, a repeated request is not checked again and cannot cause a second REGACK or
    // REGREJ.
    if (!request || session.answered) {
        answerCommon(link, frame, now);
        finishAck(link, frame);
        return;
    }
    const bool ok = protocol::md5AnswerValid(ies, session.challenge, options_.secretFor(session.user));
    // Set for success and failure alike: each challenge allows one try, and another needs a new
    // exchange.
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
        // With a grantedRefresh of 60, a request for 300 gets 60, 30 stays 30, 0 becomes 1, and no
        // request gets 60. The clamp needs a grantedRefresh of at least 1.
        reply.u16(Ie::Refresh, std::clamp<std::uint16_t>(requested, 1, options_.grantedRefresh));
        if (const auto count = options_.messageCountFor ? options_.messageCountFor(session.user) : std::nullopt)
            reply.u16(Ie::MsgCount, *count);
        // Registering again replaces the earlier address, so a user has one at a time.
        registeredPeers_[session.user] = link.peer();
    } else {
        registeredPeers_.erase(session.user);
    }
    send(link, link.sendReliable(FrameType::Iax, static_cast<std::int64_t>(Command::RegAck), reply.data(), now));
    report(protocol::PeerRegistration{session.user, link.peer(), !release});
}

void ServerEndpoint::tickExtension(TimeMs now)
{
    for (auto it = sessions_.begin(); it != sessions_.end();) {
        protocol::ReliableDialog &link = *it->second->link;
        resendDue(link, now);
        if (link.failed() || (it->second->answered && link.allAcknowledged()) || it->second->expires <= now) {
            // Retire before erasing, because the session owns the link and erasing destroys it.
            retire(link, now);
            it = sessions_.erase(it);
        } else {
            ++it;
        }
    }
}

TimeMs ServerEndpoint::extensionDeadline() const
{
    // Must match the removal rules in tickExtension(). A finished exchange gives 0, a time already
    // past, so it is cleared without delay; others give the earlier of their next resend and their
    // expiry, and an empty table gives Never.
    TimeMs next = protocol::Never;
    for (const auto &[local, session] : sessions_)
        next = std::min(next, session->answered && session->link->allAcknowledged()
                                  ? 0
                                  : std::min(session->link->nextRetransmission(), session->expires));
    return next;
}

} // namespace iax::server
