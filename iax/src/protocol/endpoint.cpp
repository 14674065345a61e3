/*
 * Takes each datagram through decryption and parsing, finds its dialog by our call number or by
 * the peer's address and number, and lets the dialog check the sequence before a call,
 * registration or set-up acts on it. Nothing is sent or reported directly: output waits in
 * datagrams_ and events_ until the caller takes it. Work that depends on time is done by tick,
 * which nextDeadline schedules. A finished dialog may linger until its last frames are
 * acknowledged, and is then remembered for a while in closed_ so that late frames still get an
 * answer.
 */
#include "endpoint.h"

#include <algorithm>

#include "../wire/byte_order.h"
#include "endpoint_state.h"

namespace iax::protocol {

using wire::Command;
using wire::FrameType;
using wire::Ie;

namespace {

constexpr TimeMs DefaultRtt = 1000;
constexpr TimeMs ClosedMemory = 30000;
// The largest step in milliseconds, forward or back, that an encrypted mini frame may make from
// the last voice timestamp.
constexpr std::int64_t MaxEncryptedVoiceJump = 3000;

std::int64_t commandValue(Command c)
{
    return static_cast<std::int64_t>(c);
}

} // namespace

Endpoint::Endpoint(EndpointOptions options)
    : options_(std::move(options)), numbers_(options_.seed)
{
}

Endpoint::~Endpoint() = default;

void Endpoint::setFormats(FormatOrder order)
{
    // Must come before the move, which leaves `order` without its formats.
    capability_ = formatsIn(order);
    formats_ = std::move(order);
}

std::vector<Datagram> Endpoint::takeDatagrams()
{
    // The exchange leaves the queue empty, so each datagram is handed out once.
    return std::exchange(datagrams_, {});
}

std::vector<Event> Endpoint::takeEvents()
{
    return std::exchange(events_, {});
}

std::unique_ptr<ReliableDialog> Endpoint::openDialog(const NetAddress &peer, TimeMs now)
{
    // The number stays reserved until retire releases it. The result is null when no number is
    // free, so callers have to check it.
    const auto number = numbers_.allocate(now);
    if (!number)
        return nullptr;
    // A new dialog starts from the round trip last seen with this peer, so its first
    // retransmissions are timed to the path; an unknown peer gets one second.
    const auto known = rttByPeer_.find(peer);
    return std::make_unique<ReliableDialog>(*number, peer, now,
                                            known == rttByPeer_.end() ? DefaultRtt : known->second);
}

void Endpoint::rememberRtt(const ReliableDialog &link)
{
    rttByPeer_[link.peer()] = link.rtt();
}

void Endpoint::send(const ReliableDialog &link, std::vector<std::uint8_t> bytes)
{
    // An empty frame is dropped here, so what a dialog returns can be passed on without a check.
    if (!bytes.empty())
        datagrams_.push_back({link.peer(), std::move(bytes)});
}

void Endpoint::replyStateless(const NetAddress &to, std::vector<std::uint8_t> bytes)
{
    // A flood from spoofed sources must not turn us into a reflector; the
    // servers we are registered with are never starved of their answers
    // (call-token challenges to their calls).
    if (repliesInWindow_ >= options_.statelessRepliesPerSecond && !fromRegisteredServer(to)) {
        ++stats_.repliesSuppressed;
        return;
    }
    // Replies to registered servers count as well, even those beyond the limit, so they use up the
    // room other sources have in this window.
    ++repliesInWindow_;
    datagrams_.push_back({to, std::move(bytes)});
}

void Endpoint::sendStateless(const NetAddress &to, const wire::FullFrame &request, Command command,
                             std::span<const std::uint8_t> ies)
{
    // Call number 1 marks a reply without a dialog. The timestamp is echoed, and the sequence
    // numbers 0 and 1 are those of a first frame that has seen the request's frame 0.
    wire::FullFrameHeader outHeader{1, request.sourceCall, false, request.timestamp, 0, 1, FrameType::Iax,
                             commandValue(command)};
    replyStateless(to, wire::encodeFullFrame(outHeader, ies));
}

bool Endpoint::tokenAdmits(const NetAddress &from, const wire::FullFrame &frame, const wire::IeList &ies,
                           Command rejection, TimeMs now)
{
    // Three cases: a valid token admits the request, an empty one asks for a token and gets it,
    // and a missing, expired or wrong one gets the rejection. The last two keep no state, so the
    // peer has to send its request again.
    const auto token = ies.raw(Ie::CallToken);
    if (token && !token->empty() && tokens_.valid(from, *token, now))
        return true;
    ++stats_.refused;
    if (token && token->empty()) {
        wire::IeWriter reply;
        reply.string(Ie::CallToken, tokens_.issue(from, now));
        sendStateless(from, frame, Command::CallToken, reply.data());
    } else {
        sendStateless(from, frame, rejection, {});
    }
    return false;
}

void Endpoint::bindRemote(ReliableDialog &link, std::uint16_t remoteCall)
{
    link.setRemoteCall(remoteCall);
    // Mini frames carry only the sender's number, and early full frames have no number of ours
    // yet; both find their dialog through this entry.
    byRemote_[{link.peer(), remoteCall}] = link.localCall();
}

void Endpoint::learnRemote(ReliableDialog &link, const wire::FullFrame &frame)
{
    // Stateless replies come from call number 1, which is nobody's dialog.
    if (link.remoteCall() != 0 || frame.sourceCall <= 1)
        return;
    bindRemote(link, frame.sourceCall);
}

void Endpoint::resendDue(ReliableDialog &link, TimeMs now)
{
    std::vector<std::vector<std::uint8_t>> again;
    link.collectRetransmissions(now, again);
    stats_.retransmitted += again.size();
    for (auto &bytes : again)
        send(link, std::move(bytes));
}

void Endpoint::retire(const ReliableDialog &link, TimeMs now)
{
    rememberRtt(link);
    // A dialog that never learned the peer's number has no entry in byRemote_ and leaves none in
    // closed_, since no ACK could be addressed to it.
    if (link.remoteCall() != 0) {
        byRemote_.erase({link.peer(), link.remoteCall()});
        // The keys are kept too: a late frame of an encrypted call must still be decrypted, and
        // its ACK encrypted.
        closed_[link.localCall()] = {link.peer(), link.remoteCall(), now + ClosedMemory, link.receiveKey(),
                                     link.transmitKey()};
    }
    callByLocal_.erase(link.localCall());
    registrationByLocal_.erase(link.localCall());
    // The pool holds the number back for 60 s, longer than the 30 s of closed_, so a new dialog
    // does not get a number whose old peer is still remembered.
    numbers_.release(link.localCall(), now);
}

void Endpoint::linger(std::unique_ptr<ReliableDialog> link, TimeMs now)
{
    if (!link)
        return;
    // Lookups try calls and registrations before lingering_, so these entries must go first or
    // late frames would still be routed to the finished owner.
    callByLocal_.erase(link->localCall());
    registrationByLocal_.erase(link->localCall());
    // With nothing left to retransmit there is no reason to linger.
    if (link->allAcknowledged()) {
        retire(*link, now);
        return;
    }
    const auto local = link->localCall();
    lingering_[local] = std::move(link);
}

std::optional<crypto::CallKey> Endpoint::receiveKeyFor(const NetAddress &from,
                                                       std::span<const std::uint8_t> bytes) const
{
    // Both call number words are needed to find the dialog of a full frame.
    if (bytes.size() < 4)
        return std::nullopt;
    const std::uint16_t w0 = wire::readU16(bytes, 0);
    // The top bit of the first word tells a full frame from a mini frame; the rest is the sender's
    // call number.
    const bool full = (w0 & 0x8000) != 0;
    if (!full && w0 == 0)
        return std::nullopt; // meta frames are never encrypted
    std::uint16_t local = full ? wire::readU16(bytes, 2) & wire::MaxCallNumber : 0;
    // A mini frame, or a full frame sent before the peer knew our number, is looked up by address
    // and the peer's own number.
    if (local == 0) {
        const auto known = byRemote_.find({from, static_cast<std::uint16_t>(w0 & wire::MaxCallNumber)});
        if (known == byRemote_.end())
            return std::nullopt;
        local = known->second;
    }
    // The search follows the order in which handleFull routes frames, so the key belongs to the
    // dialog that will get the frame.
    const ReliableDialog *link = nullptr;
    if (const auto c = callByLocal_.find(local); c != callByLocal_.end()) {
        if (const auto call = calls_.find(c->second); call != calls_.end())
            link = call->second->link.get();
    } else if (const auto s = setups_.find(local); s != setups_.end()) {
        link = s->second->link.get();
    } else if (const auto l = lingering_.find(local); l != lingering_.end()) {
        link = l->second.get();
    } else if (const auto closed = closed_.find(local); closed != closed_.end() && closed->second.peer == from) {
        return closed->second.receiveKey;
    }
    // Only the dialog's own peer is matched with its key; a datagram from another address goes on
    // undecrypted.
    if (!link || !(link->peer() == from))
        return std::nullopt;
    return link->receiveKey();
}

void Endpoint::receive(const NetAddress &from, std::span<const std::uint8_t> bytes, TimeMs now)
{
    ++stats_.received;
    // The window is fixed, not sliding: the first datagram at least a second after its start opens
    // a new one and clears the count.
    if (now - replyWindowStart_ >= 1000) {
        replyWindowStart_ = now;
        repliesInWindow_ = 0;
    }
    std::optional<std::vector<std::uint8_t>> plain;
    if (const auto key = receiveKeyFor(from, bytes)) {
        plain = crypto::decryptFrame(*key, bytes);
        // CBC has no integrity check: a full frame under a wrong key or
        // corrupted on the way mostly shows as a frame type that does not exist.
        if (!plain || (((*plain)[0] & 0x80) != 0 && !wire::isKnownFrameType((*plain)[10]))) {
            ++stats_.undecryptable;
            return;
        }
        // `bytes` now views `plain`, which is declared outside this block so that it outlives the
        // parsing and handling below.
        bytes = *plain;
    }
    const wire::Datagram datagram = wire::parseDatagram(bytes);
    if (const auto *full = std::get_if<wire::FullFrame>(&datagram))
        handleFull(from, *full, now);
    else if (const auto *mini = std::get_if<wire::MiniFrame>(&datagram))
        handleMini(from, *mini, now);
    else if (std::holds_alternative<wire::MetaFrame>(datagram))
        ++stats_.metaDropped;
    else
        ++stats_.malformed;
}

bool Endpoint::admitFrom(ReliableDialog &link, const NetAddress &from, const wire::FullFrame &frame, TimeMs now)
{
    if (!(link.peer() == from)) {
        ++stats_.spoofed;
        return false;
    }
    return admit(link, frame, now);
}

bool Endpoint::admit(ReliableDialog &link, const wire::FullFrame &frame, TimeMs now)
{
    const auto receipt = link.receive(frame, now);
    rememberRtt(link);
    switch (receipt) {
    // The peer repeats a frame when our ACK did not reach it; without another ACK it would go on
    // repeating.
    case ReliableDialog::Receipt::Duplicate:
        ++stats_.duplicates;
        send(link, link.makeAck(frame.timestamp));
        return false;
    // A frame before this one is missing. The VNAK asks the peer to send again from the gap, and
    // this frame is not processed now.
    case ReliableDialog::Receipt::Ahead:
        ++stats_.outOfWindow;
        send(link, link.makeVnak(now));
        return false;
    case ReliableDialog::Receipt::Accepted:
        break;
    }
    // Comes after the sequence check, so a duplicate or early frame cannot bind the dialog to a
    // call number.
    learnRemote(link, frame);
    if (frame.isCommand(Command::Vnak)) {
        std::vector<std::vector<std::uint8_t>> again;
        // The VNAK's iseqno names the first frame the peer still lacks; everything from there on
        // goes out again at once, without waiting for the timers.
        link.collectFrom(frame.iseqno, again);
        stats_.retransmitted += again.size();
        for (auto &bytes : again)
            send(link, std::move(bytes));
        return false;
    }
    // These carry nothing for the owner of the dialog: the link has already taken what it needs
    // from them.
    return !frame.isCommand(Command::Ack) && !frame.isCommand(Command::TxCnt) &&
           !frame.isCommand(Command::TxAcc);
}

void Endpoint::finishAck(ReliableDialog &link, const wire::FullFrame &frame)
{
    // Runs after the frame was processed, so that a reply sent meanwhile can carry the
    // acknowledgement and a separate ACK goes out only if one is still owed.
    if (!wire::isUnsequenced(frame.type, frame.subclass) && link.ackOwed())
        send(link, link.makeAck(frame.timestamp));
}

void Endpoint::answerCommon(ReliableDialog &link, const wire::FullFrame &frame, TimeMs now)
{
    if (frame.type != FrameType::Iax)
        return;
    switch (static_cast<Command>(frame.subclass)) {
    case Command::Ping:
        // The echoed timestamp lets the peer match the answer to its probe and measure the round
        // trip.
        send(link, link.sendReliable(FrameType::Iax, commandValue(Command::Pong), {}, now, frame.timestamp));
        break;
    case Command::LagRq:
        send(link, link.sendReliable(FrameType::Iax, commandValue(Command::LagRp), {}, now, frame.timestamp));
        break;
    // A request to move the call to another path is turned down, so media stays with this peer.
    case Command::TxReq:
        send(link, link.sendReliable(FrameType::Iax, commandValue(Command::TxRej), {}, now));
        break;
    // Answers and notices need no reply. Unsupport has to be among them, or two peers could keep
    // answering each other's UNSUPPORT.
    case Command::Pong:
    case Command::LagRp:
    case Command::TxRej:
    case Command::TxReady:
    case Command::TxRel:
    case Command::TxMedia:
    case Command::Unsupport:
    case Command::Mwi:
    case Command::DpRep:
    case Command::RtKey:
        break;
    default: {
        wire::IeWriter ies;
        // Names the command that was not understood, so the peer can tell which of its requests
        // failed.
        ies.u8(Ie::IaxUnknown, static_cast<std::uint8_t>(frame.subclass));
        send(link, link.sendReliable(FrameType::Iax, commandValue(Command::Unsupport), ies.data(), now));
        break;
    }
    }
}

bool Endpoint::handleClosed(const NetAddress &from, const wire::FullFrame &frame)
{
    const auto it = closed_.find(frame.destCall);
    if (it == closed_.end() || !(it->second.peer == from))
        return false;
    // A retransmission of the peer's last frame: our ACK was lost, so repeat it.
    if (!wire::isUnsequenced(frame.type, frame.subclass)) {
        // The dialog is gone, so the ACK is built from the frame itself with both directions
        // swapped: a frame with oseqno 4 and iseqno 7 is answered with oseqno 7 and iseqno 5. The
        // cast wraps 255 to 0.
        wire::FullFrameHeader outHeader{frame.destCall, frame.sourceCall, false, frame.timestamp, frame.iseqno,
                                 static_cast<std::uint8_t>(frame.oseqno + 1), FrameType::Iax,
                                 commandValue(Command::Ack)};
        auto ack = wire::encodeFullFrame(outHeader, {});
        if (it->second.transmitKey)
            ack = crypto::encryptFrame(*it->second.transmitKey, ack);
        replyStateless(from, std::move(ack));
    }
    // Unsequenced frames count as handled too, though nothing is sent, so they do not draw an
    // INVAL.
    return true;
}

void Endpoint::handleFull(const NetAddress &from, const wire::FullFrame &frame, TimeMs now)
{
    // Other frame types keep this empty list, so `*ies` can be used below without a check.
    std::optional<wire::IeList> ies = wire::IeList{};
    if (frame.type == FrameType::Iax) {
        ies = wire::IeList::parse(frame.payload);
        if (!ies) {
            ++stats_.malformed;
            return;
        }
    }

    std::uint16_t local = frame.destCall;
    // The peer has not learned our number yet. A repeated NEW finds the dialog its first copy
    // opened here instead of starting a second one.
    if (local == 0) {
        const auto known = byRemote_.find({from, frame.sourceCall});
        if (known == byRemote_.end()) {
            handleDialogless(from, frame, *ies, now);
            return;
        }
        local = known->second;
    }

    auto dispatch = [&](ReliableDialog &link, auto &&process) {
        if (!(link.peer() == from)) {
            ++stats_.spoofed;
            return;
        }
        // INVAL skips the sequence check: it comes from a peer that no longer knows the dialog, so
        // its sequence numbers fit nothing. The address check above still applies.
        if (frame.isCommand(Command::Inval)) {
            process(true);
            return;
        }
        if (!admit(link, frame, now))
            return;
        process(false);
    };

    if (const auto c = callByLocal_.find(local); c != callByLocal_.end()) {
        Call *call = findCall(c->second);
        if (!call)
            return;
        const int id = call->id;
        if (!(call->link->peer() == from)) {
            ++stats_.spoofed;
            return;
        }
        // Set only after the address check, so that frames from elsewhere cannot keep a silent
        // call alive.
        call->lastHeard = now;
        // The challenge is a stateless reply and is handled before the sequence check. The dialog
        // restarts, so that the NEW with the token goes out as a first frame again. Once the
        // peer's call number is known, a late challenge is ignored.
        if (frame.isCommand(Command::CallToken) && call->phase == Call::Phase::Setup && call->outgoing) {
            const auto token = ies->raw(Ie::CallToken);
            if (token && !token->empty() && call->link->remoteCall() == 0) {
                call->link->restart();
                sendNew(*call, *token, now);
            }
            return;
        }
        dispatch(*call->link, [&](bool inval) {
            if (inval) {
                endCall(id, now);
                return;
            }
            callFrame(*call, frame, *ies, now);
            // Processing may have ended the call and destroyed it, so it is looked up again by the
            // id saved above before its link is used.
            if (Call *still = findCall(id); still && still->link)
                finishAck(*still->link, frame);
        });
        return;
    }
    if (const auto r = registrationByLocal_.find(local); r != registrationByLocal_.end()) {
        const auto reg = registrations_.find(r->second);
        if (reg == registrations_.end() || !reg->second->link)
            return;
        Registration &registration = *reg->second;
        if (!(registration.link->peer() == from)) {
            ++stats_.spoofed;
            return;
        }
        // As for calls: the request is repeated with the token on a restarted dialog, unless the
        // server has already opened its side.
        if (frame.isCommand(Command::CallToken)) {
            const auto token = ies->raw(Ie::CallToken);
            if (token && !token->empty() && registration.link->remoteCall() == 0) {
                registration.link->restart();
                sendRegistrationRequest(registration, *token, {}, now);
            }
            return;
        }
        dispatch(*registration.link, [&](bool inval) {
            if (inval) {
                // A server that does not know the dialog ends the attempt just as one that did not
                // answer.
                registrationDone(registration, regreply::Timeout, now);
                return;
            }
            registrationFrame(registration, frame, *ies, now);
        });
        return;
    }
    if (setups_.contains(local)) {
        setupFrame(local, from, frame, *ies, now);
        return;
    }
    if (extensionFrame(local, from, frame, *ies, now))
        return;
    if (const auto l = lingering_.find(local); l != lingering_.end()) {
        ReliableDialog &link = *l->second;
        // Nobody acts on the content any more; the peer only gets its acknowledgement so that it
        // stops retransmitting.
        dispatch(link, [&](bool) { finishAck(link, frame); });
        return;
    }
    if (handleClosed(from, frame))
        return;
    ++stats_.unknownDialog;
    // Never answer INVAL or ACK with INVAL; the rest learns the dialog is gone.
    if (!frame.isCommand(Command::Inval) && !frame.isCommand(Command::Ack) && frame.sourceCall > 1) {
        // The call numbers are swapped so the peer can find its dialog. Source numbers 0 and 1
        // were excluded above because no dialog stands behind them.
        wire::FullFrameHeader outHeader{frame.destCall, frame.sourceCall, false, 0, 0, 0, FrameType::Iax,
                                 commandValue(Command::Inval)};
        replyStateless(from, wire::encodeFullFrame(outHeader, {}));
    }
}

void Endpoint::handleDialogless(const NetAddress &from, const wire::FullFrame &frame, const wire::IeList &ies,
                                TimeMs now)
{
    // Without a source call number there is nowhere to address a reply.
    if (frame.type != FrameType::Iax || frame.sourceCall == 0) {
        ++stats_.unknownDialog;
        return;
    }
    switch (static_cast<Command>(frame.subclass)) {
    case Command::New:
        incomingNew(from, frame, ies, now);
        break;
    case Command::Poke:
        ++stats_.refused;
        // A POKE only asks whether we are there, so it is answered without opening a dialog.
        sendStateless(from, frame, Command::Pong, {});
        break;
    default:
        dialoglessRequest(from, frame, ies, now);
        break;
    }
}

void Endpoint::dialoglessRequest(const NetAddress &, const wire::FullFrame &, const wire::IeList &, TimeMs)
{
    ++stats_.unknownDialog;
}

bool Endpoint::extensionFrame(std::uint16_t, const NetAddress &, const wire::FullFrame &, const wire::IeList &,
                              TimeMs)
{
    return false;
}

void Endpoint::tickExtension(TimeMs) {}

std::optional<Endpoint::IncomingChallenge> Endpoint::challengeIncoming(const std::string &, std::uint16_t)
{
    return std::nullopt;
}

// The default accepts no answer, so an endpoint that overrides challengeIncoming has to override
// this as well.
bool Endpoint::incomingAnswerValid(const std::string &, const std::string &, const wire::IeList &)
{
    return false;
}

void Endpoint::handleMini(const NetAddress &from, const wire::MiniFrame &frame, TimeMs now)
{
    const auto known = byRemote_.find({from, frame.sourceCall});
    if (known == byRemote_.end()) {
        ++stats_.unknownDialog;
        return;
    }
    const auto c = callByLocal_.find(known->second);
    Call *call = c == callByLocal_.end() ? nullptr : findCall(c->second);
    // A mini frame does not name its codec, so it is of no use before the call has a receive
    // format.
    if (!call || call->receiveFormat == 0) {
        ++stats_.unknownDialog;
        return;
    }
    call->lastHeard = now;
    // Rebuild the full timestamp from its low 16 bits, allowing for the wrap every 65.5 s.
    const std::int64_t last = call->lastReceivedTimestamp;
    // The upper bits come from the last timestamp and are corrected by one wrap if the result lies
    // over 50 s away. With last 131056 (0x1FFF0) and low bits 0x0010 the candidate is 65552, too
    // far back, so 65536 is added: 131088, 32 ms after the last. A late frame from before a wrap
    // is corrected the other way.
    std::int64_t candidate = (last & 0xFFFF0000) | frame.timestamp16;
    if (candidate < last - 50000)
        candidate += 0x10000;
    else if (candidate > last + 50000)
        candidate -= 0x10000;
    const auto timestamp = static_cast<std::uint32_t>(candidate);
    // Voice has no structure to fail on: under a wrong key or after corruption
    // on the way it shows as a jump in time or a change of frame size.
    if (call->link->encrypted() && (candidate > last + MaxEncryptedVoiceJump || candidate < last - MaxEncryptedVoiceJump ||
                                    frame.payload.size() != call->lastVoiceLength)) {
        ++stats_.undecryptable;
        return;
    }
    receiveVoice(*call, call->receiveFormat, timestamp, frame.payload, now);
}

void Endpoint::tick(TimeMs now)
{
    // Calls can end inside the loop, so it runs over a list of ids and looks each one up again
    // rather than iterating over calls_.
    for (const int id : callIds()) {
        Call *call = findCall(id);
        if (!call)
            continue;
        resendDue(*call->link, now);
        // Silence ends only an accepted call; before that, a call ends here only when its
        // retransmissions have failed.
        const bool established = call->phase == Call::Phase::Accepted;
        if (call->link->failed() || (established && now - call->lastHeard >= options_.silenceTimeout)) {
            // Tell the peer in case only our direction was lost; nothing waits for its answer.
            if (established)
                send(*call->link, call->link->sendReliable(FrameType::Iax, commandValue(Command::Hangup), {}, now));
            // Queued before endCall, so the event with the cause comes ahead of what ending the
            // call reports.
            events_.push_back(CallEnded{id, false, wire::cause::DestinationOutOfOrder,
                                        established ? "connection lost" : "No answer from peer"});
            endCall(id, now);
            if (established)
                events_.push_back(ConnectionLost{id});
            continue;
        }
        if (call->transferDeadline <= now)
            refuseTransfer(*call);
        if (established && call->nextPing <= now) {
            sendProbes(*call, now);
            // Counted from now and not from the missed deadline, so a late tick sends one round of
            // probes instead of a burst. With a silence timeout of 1000 ms the interval is at most
            // 333 ms.
            call->nextPing = now + pingEvery();
        }
        if (established)
            tickStatistics(*call, now);
    }
    tickSetups(now);
    tickRegistrations(now);
    tickExtension(now);
    for (auto it = lingering_.begin(); it != lingering_.end();) {
        ReliableDialog &link = *it->second;
        resendDue(link, now);
        // Given up when the peer stops answering, done when everything is acknowledged; both end
        // the same way.
        if (link.failed() || link.allAcknowledged()) {
            // Retire reads the link, so it must run before the erase that destroys it.
            retire(link, now);
            it = lingering_.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(closed_, [now](const auto &entry) { return entry.second.until <= now; });
}

TimeMs Endpoint::nextDeadline() const
{
    // Stays at Never when nothing is pending. Each timer that tick acts on has to be counted here,
    // or its work waits until something else causes a tick.
    TimeMs next = Never;
    for (const auto &[id, call] : calls_) {
        next = std::min(next, call->link->nextRetransmission());
        // The ping, silence, transfer and report timers matter only once the call is accepted;
        // until then only retransmission counts.
        if (call->phase == Call::Phase::Accepted)
            next = std::min({next, call->nextPing, call->lastHeard + options_.silenceTimeout,
                             call->transferDeadline, call->nextReport});
    }
    for (const auto &[local, setup] : setups_)
        next = std::min({next, setup->link->nextRetransmission(), setup->setupDeadline});
    for (const auto &[id, reg] : registrations_) {
        next = std::min(next, reg->nextAttempt);
        if (reg->link)
            next = std::min(next, reg->link->nextRetransmission());
    }
    next = std::min(next, extensionDeadline());
    // A fully acknowledged dialog has no retransmission to wait for; 0 is already due, so the next
    // tick retires it at once.
    for (const auto &[local, link] : lingering_)
        next = std::min(next, link->allAcknowledged() ? 0 : link->nextRetransmission());
    // The expiry of closed_ entries is not counted: forgetting them is not worth a wake-up and
    // happens on whichever tick comes next.
    return next;
}

} // namespace iax::protocol
