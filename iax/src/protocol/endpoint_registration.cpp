// Registration with a server: call token, challenge, refresh, release.
#include <algorithm>

#include "authentication.h"
#include "endpoint.h"
#include "endpoint_state.h"

namespace iax::protocol {

using wire::Command;
using wire::FrameType;
using wire::Ie;

namespace {
// Upper limit in milliseconds on the wait after a timeout; a shorter refresh rhythm still wins.
constexpr TimeMs TimeoutRetry = 10000;
}

void Endpoint::startRegistration(int id, const NetAddress &server, std::string user, std::string password,
                                 TimeMs now)
{
    auto reg = std::make_unique<Registration>();
    reg->id = id;
    reg->server = server;
    reg->user = std::move(user);
    reg->password = std::move(password);
    reg->refresh = options_.requestedRefresh;
    Registration &ref = *reg;
    registrations_[id] = std::move(reg);
    beginRegistrationAttempt(ref, now);
}

// Ends in a Released event on each path. An unknown id, or a registration whose last result was
// not an Ack, is finished at once; an acknowledged one first opens a new dialog for the REGREL and
// reports when that completes.
void Endpoint::stopRegistration(int id, TimeMs now)
{
    registrationEncryption_.erase(id);
    const auto it = registrations_.find(id);
    if (it == registrations_.end()) {
        events_.push_back(RegistrationReply{id, regreply::Released, 0});
        return;
    }
    Registration &reg = *it->second;
    const bool registered = reg.lastReply == regreply::Ack;
    // Turns the next request into a REGREL and makes registrationDone remove the record instead of
    // scheduling another attempt.
    reg.releasing = true;
    if (!registered) {
        linger(std::move(reg.link), now);
        registrations_.erase(it);
        events_.push_back(RegistrationReply{id, regreply::Released, 0});
        return;
    }
    beginRegistrationAttempt(reg, now);
}

void Endpoint::reportRegistrationFailure(int id, int reply)
{
    events_.push_back(RegistrationReply{id, reply, 0});
}

// Each attempt runs on a fresh dialog, and the previous one, if any, is handed to linger. When no
// dialog can be opened the attempt counts as a timeout; for a release that destroys reg, so
// callers must not touch it afterwards.
void Endpoint::beginRegistrationAttempt(Registration &reg, TimeMs now)
{
    linger(std::move(reg.link), now);
    // Nothing is scheduled while a dialog is running; registrationDone sets the next time.
    reg.nextAttempt = Never;
    reg.link = openDialog(reg.server, now);
    if (!reg.link) {
        registrationDone(reg, regreply::Timeout, now);
        return;
    }
    registrationByLocal_[reg.link->localCall()] = reg.id;
    sendRegistrationRequest(reg, {}, {}, now);
}

// Serves both steps of the exchange. An empty auth marks the opening request, which ends with the
// call token, while a filled one carries the challenge answer on the same dialog.
void Endpoint::sendRegistrationRequest(Registration &reg, std::span<const std::uint8_t> token,
                                       const std::vector<std::uint8_t> &auth, TimeMs now)
{
    wire::IeWriter ies;
    ies.string(Ie::Username, reg.user);
    if (!reg.releasing)
        ies.u16(Ie::Refresh, reg.refresh);
    std::vector<std::uint8_t> payload = ies.take();
    payload.insert(payload.end(), auth.begin(), auth.end());
    // Only the opening request of a dialog carries a call token.
    if (auth.empty()) {
        wire::IeWriter tail;
        tail.bytes(Ie::CallToken, token);
        payload.insert(payload.end(), tail.data().begin(), tail.data().end());
    }
    const auto command = reg.releasing ? Command::RegRel : Command::RegReq;
    send(*reg.link, reg.link->sendReliable(FrameType::Iax, static_cast<std::int64_t>(command), payload, now));
}

void Endpoint::registrationFrame(Registration &reg, const wire::FullFrame &frame, const wire::IeList &ies,
                                 TimeMs now)
{
    if (frame.type != FrameType::Iax) {
        finishAck(*reg.link, frame);
        return;
    }
    switch (static_cast<Command>(frame.subclass)) {
    case Command::RegAuth: {
        // No usable answer to the challenge ends the attempt as a refusal. The frame is
        // acknowledged first, because registrationDone gives the link away.
        const auto auth = answerChallenge(ies, reg.password);
        if (!auth) {
            finishAck(*reg.link, frame);
            registrationDone(reg, regreply::Rej, now);
            return;
        }
        sendRegistrationRequest(reg, {}, *auth, now);
        break;
    }
    case Command::RegAck: {
        send(*reg.link, reg.link->makeAck(frame.timestamp));
        // A missing or zero refresh keeps the current value; taking zero would make the next
        // attempt due immediately. The granted value is also what the next REGREQ asks for.
        if (const auto granted = ies.u16(Ie::Refresh); granted && *granted > 0)
            reg.refresh = *granted;
        registrationDone(reg, regreply::Ack, now, ies.u16(Ie::MsgCount).value_or(0));
        break;
    }
    case Command::RegRej:
        send(*reg.link, reg.link->makeAck(frame.timestamp));
        registrationDone(reg, regreply::Rej, now);
        break;
    default:
        answerCommon(*reg.link, frame, now);
        finishAck(*reg.link, frame);
        break;
    }
}

// Closes an attempt, whatever its result. While releasing, any result counts as Released and the
// erase destroys reg, so nothing may use the reference after this call.
void Endpoint::registrationDone(Registration &reg, int reply, TimeMs now, int messages)
{
    linger(std::move(reg.link), now);
    if (reg.releasing) {
        events_.push_back(RegistrationReply{reg.id, regreply::Released, 0});
        registrations_.erase(reg.id);
        return;
    }
    // Routine refreshes stay silent: an event goes out when the reply or the message count
    // changes. lastReply starts at 0, which matches no reply code, so the first result is
    // reported.
    if (reply != reg.lastReply || messages != reg.lastMessages)
        events_.push_back(RegistrationReply{reg.id, reply, messages});
    reg.lastReply = reply;
    reg.lastMessages = messages;
    // Refresh well before the server forgets us; retry a refusal on the same
    // rhythm, but look for a server that went away sooner, so a restarted one
    // has us back within seconds.
    const TimeMs refresh = static_cast<TimeMs>(reg.refresh) * 1000 * 5 / 6;
    // A refresh of 60 gives 60 * 1000 * 5 / 6 = 50000 ms, cut to 10000 after a timeout. A refresh
    // of 6 gives 5000 in both cases.
    reg.nextAttempt = now + (reply == regreply::Timeout ? std::min(refresh, TimeoutRetry) : refresh);
}

void Endpoint::tickRegistrations(TimeMs now)
{
    // Work on a copy of the ids, since finishing a release erases from registrations_ and would
    // invalidate a running iterator. Each id is looked up again for the same reason.
    std::vector<int> ids;
    for (const auto &[id, reg] : registrations_)
        ids.push_back(id);
    for (const int id : ids) {
        const auto it = registrations_.find(id);
        if (it == registrations_.end())
            continue;
        Registration &reg = *it->second;
        // A held link means an attempt is in progress and needs resending or giving up; without
        // one the registration is waiting for nextAttempt.
        if (reg.link) {
            resendDue(*reg.link, now);
            if (reg.link->failed())
                registrationDone(reg, regreply::Timeout, now);
        } else if (reg.nextAttempt <= now) {
            beginRegistrationAttempt(reg, now);
        }
    }
}

} // namespace iax::protocol
