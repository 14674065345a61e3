// Admission of incoming calls. A NEW gets no state until its source is
// allowed and proven; an admitted caller sits in a bounded set-up table,
// without a call id, until it acknowledges our ACCEPT. Whatever does not
// finish its set-up in time is dropped without trace.
#include <algorithm>

#include "authentication.h"
#include "endpoint.h"
#include "endpoint_state.h"

namespace iax::protocol {

using wire::Command;
using wire::Control;
using wire::FrameType;
using wire::Ie;

bool Endpoint::fromRegisteredServer(const NetAddress &from) const
{
    return std::any_of(registrations_.begin(), registrations_.end(), [&from](const auto &entry) {
        return entry.second->lastReply == regreply::Ack && entry.second->server == from;
    });
}

// A phone registered several times with one server (several accounts there)
// is told apart by the number the server calls: each account's own user.
int Endpoint::registrationOf(const NetAddress &from, const std::string &calledNumber) const
{
    int first = -1;
    for (const auto &[id, reg] : registrations_) {
        if (reg->lastReply != regreply::Ack || reg->releasing || !(reg->server == from))
            continue;
        if (reg->user == calledNumber)
            return id;
        if (first < 0)
            first = id;
    }
    return first;
}

// Each account has its own encryption; a call on none follows the phone's.
EncryptionPolicy Endpoint::incomingEncryption(const NetAddress &from, const std::string &calledNumber) const
{
    const auto it = registrationEncryption_.find(registrationOf(from, calledNumber));
    return it != registrationEncryption_.end() ? it->second : incomingEncryption_;
}

bool Endpoint::admitIncoming(const NetAddress &from, const wire::FullFrame &frame, const wire::IeList &ies,
                             TimeMs now)
{
    const bool server = fromRegisteredServer(from);
    if (!server && options_.acceptFrom == AcceptFrom::Servers) {
        refuseStateless(from, frame, wire::cause::CallRejected, "Call rejected");
        return false;
    }
    // A peer that does not speak call tokens at all (older IAX2 stacks) goes
    // straight to the bounded set-up table: nothing rings until it has
    // acknowledged our ACCEPT, which proves its address just the same.
    if (!ies.raw(Ie::CallToken))
        return true;
    return tokenAdmits(from, frame, ies, Command::Reject, now);
}

bool Endpoint::setupRoom(const NetAddress &from) const
{
    // A registered server is its own source and outside the overall limit, so
    // strangers filling the table cannot starve its calls; anyone else shares
    // the per-source limit with its whole host.
    const bool server = fromRegisteredServer(from);
    std::size_t sameSource = 0;
    std::size_t strangers = 0;
    for (const auto &[local, setup] : setups_) {
        const NetAddress &peer = setup->link->peer();
        sameSource += server ? peer == from : peer.sameHost(from);
        strangers += !fromRegisteredServer(peer);
    }
    return sameSource < options_.maxSetupsPerSource && (server || strangers < options_.maxSetups);
}

void Endpoint::incomingNew(const NetAddress &from, const wire::FullFrame &frame, const wire::IeList &ies,
                           TimeMs now)
{
    if (!admitIncoming(from, frame, ies, now))
        return;
    if (!setupRoom(from)) {
        ++stats_.setupsDropped;
        refuseStateless(from, frame, wire::cause::Congestion, "Too many calls in set-up");
        return;
    }
    openSetup(from, frame, ies, now);
}

void Endpoint::setupFrame(std::uint16_t local, const NetAddress &from, const wire::FullFrame &frame,
                          const wire::IeList &ies, TimeMs now)
{
    Call &setup = *setups_.at(local);
    ReliableDialog &link = *setup.link;
    if (!(link.peer() == from)) {
        ++stats_.spoofed;
        return;
    }
    if (frame.isCommand(Command::Inval)) {
        dropSetup(local, now);
        return;
    }
    if (admit(link, frame, now)) {
        if (frame.isCommand(Command::Hangup) || frame.isCommand(Command::Reject)) {
            send(link, link.makeAck(frame.timestamp));
            dropSetup(local, now);
            return;
        }
        if (frame.isCommand(Command::AuthRep) && setup.phase == Call::Phase::Challenged) {
            // A caller the phone challenged for encryption answers with our registration's secret.
            const bool valid = setup.secret ? md5AnswerValid(ies, setup.challenge, setup.secret)
                                            : incomingAnswerValid(setup.username, setup.challenge, ies);
            if (!valid) {
                sendOnCall(setup, FrameType::Iax, static_cast<std::int64_t>(Command::Reject),
                           causeIes(wire::cause::FacilityNotSubscribed, "No authority found"), now);
                dropSetup(local, now);
                return;
            }
            sendAccept(setup, now);
        } else {
            answerCommon(link, frame, now);
        }
        finishAck(link, frame);
    }
    if (setup.phase == Call::Phase::Admitting && link.allAcknowledged())
        completeSetup(local, now);
}

void Endpoint::completeSetup(std::uint16_t local, TimeMs now)
{
    auto node = setups_.extract(local);
    std::unique_ptr<Call> call = std::move(node.mapped());
    const int callId = allocateIncoming_ ? allocateIncoming_() : -1;
    if (callId < 0 || calls_.contains(callId)) {
        send(*call->link, call->link->sendReliable(FrameType::Iax, static_cast<std::int64_t>(Command::Hangup),
                                                   causeIes(wire::cause::UserBusy, "Busy"), now));
        linger(std::move(call->link), now);
        return;
    }
    call->id = callId;
    call->registration = registrationOf(call->link->peer(), call->local);
    call->lastHeard = now;
    call->nextPing = now + pingEvery();
    callByLocal_[local] = callId;
    Call &ref = *call;
    calls_[callId] = std::move(call);
    openMedia(ref, ref.format);
    sendOnCall(ref, FrameType::Control, static_cast<std::int64_t>(Control::Ringing), {}, now);
    emitState(ref);
}

void Endpoint::dropSetup(std::uint16_t local, TimeMs now)
{
    auto node = setups_.extract(local);
    if (node.empty())
        return;
    linger(std::move(node.mapped()->link), now);
}

void Endpoint::tickSetups(TimeMs now)
{
    std::vector<std::uint16_t> expired;
    for (auto &[local, setup] : setups_) {
        resendDue(*setup->link, now);
        if (setup->link->failed() || setup->setupDeadline <= now)
            expired.push_back(local);
    }
    for (const auto local : expired) {
        ++stats_.setupsDropped;
        auto node = setups_.extract(local);
        retire(*node.mapped()->link, now);
    }
}

} // namespace iax::protocol
