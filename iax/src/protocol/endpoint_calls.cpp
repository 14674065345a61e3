// Calls in both directions: setup, authentication, answer, media and teardown.
#include <algorithm>
#include <bit>
#include <cctype>

#include "../crypto/frame_encryption.h"
#include "authentication.h"
#include "endpoint.h"
#include "endpoint_state.h"

namespace iax::protocol {

using wire::Command;
using wire::Control;
using wire::FrameType;
using wire::Ie;

namespace {

std::int64_t commandValue(Command c)
{
    return static_cast<std::int64_t>(c);
}

// What a frame to a new peer takes to give up (2 + 10 + 10 + 10 s): a set-up
// the caller keeps alive without finishing it ends no later.
constexpr TimeMs SetupLifetime = 32000;

// The same pair is offered in an outgoing NEW and in the AUTHREQ for a caller. The AES bit decides
// whether a call key is derived at all, the rotation bit whether RTKEY frames may be sent later.
constexpr std::uint16_t OurEncryption = wire::encryption::Aes128 | wire::encryption::KeyRotation;
const std::string NoEncryptionText = "the server does not offer encryption";

} // namespace

// Looks in calls_ alone, so an incoming call still waiting in setups_ is not found and the public
// methods leave it alone. The pointer dies with the call: after endCall, or hangup, which ends in
// it, it must not be used.
Endpoint::Call *Endpoint::findCall(int callId)
{
    const auto it = calls_.find(callId);
    return it == calls_.end() ? nullptr : it->second.get();
}

// The returned reference stays good while the map grows, because the map holds pointers and the
// Call itself does not move.
Endpoint::Call &Endpoint::addCall(int callId, bool outgoing, std::unique_ptr<ReliableDialog> link, int state)
{
    auto call = std::make_unique<Call>();
    call->id = callId;
    call->outgoing = outgoing;
    call->state = state;
    // The local call number has to be read before the link is moved into the call on the next
    // line.
    callByLocal_[link->localCall()] = callId;
    call->link = std::move(link);
    Call &ref = *call;
    calls_[callId] = std::move(call);
    return ref;
}

// Returns a copy of the ids, so a caller may end calls while walking through them, as hangupAll
// does.
std::vector<int> Endpoint::callIds() const
{
    std::vector<int> ids;
    for (const auto &[id, call] : calls_)
        ids.push_back(id);
    return ids;
}

// Voice and comfort noise need more than an accepted call: it must also be answered (Complete),
// and the peer must not have sent QUELCH without a later UNQUELCH.
bool Endpoint::canSendMedia(int callId) const
{
    const auto it = calls_.find(callId);
    return it != calls_.end() && it->second->phase == Call::Phase::Accepted &&
           (it->second->state & callstate::Complete) && !it->second->peerQuelched;
}

std::optional<CallState> Endpoint::callState(int callId) const
{
    const auto it = calls_.find(callId);
    if (it == calls_.end())
        return std::nullopt;
    return stateOf(*it->second);
}

// Builds a snapshot that goes into the event queue and stays usable after the call is gone. The
// values are matched by position, so their order must follow the fields of CallState.
CallState Endpoint::stateOf(const Call &c)
{
    return CallState{c.id,           c.state,    c.format,           c.remote,       c.remoteName, c.local,
                     c.localContext, c.username, c.link->encrypted(), c.registration, c.autoAnswer};
}

void Endpoint::emitState(const Call &call)
{
    events_.push_back(stateOf(call));
}

// Can be called again on an open call: the format is replaced, but MediaOpened is queued once per
// call. endCall uses mediaOpen to decide whether a matching MediaClosed is due.
void Endpoint::openMedia(Call &call, std::uint64_t format)
{
    call.format = format;
    call.phase = Call::Phase::Accepted;
    if (!call.mediaOpen) {
        call.mediaOpen = true;
        events_.push_back(MediaOpened{call.id, format});
    }
}

void Endpoint::sendOnCall(Call &call, FrameType type, std::int64_t subclass, std::span<const std::uint8_t> payload,
                          TimeMs now)
{
    send(*call.link, call.link->sendReliable(type, subclass, payload, now));
}

// Starts an outgoing call: stores its parameters, builds the NEW and leaves the call in its set-up
// phase until the peer's ACCEPT, AUTHREQ or refusal reaches callCommand. An id already in use is
// ignored without an event.
void Endpoint::placeCall(int callId, const NetAddress &peer, CallParams params, TimeMs now)
{
    if (calls_.contains(callId))
        return;
    auto link = openDialog(peer, now);
    if (!link) {
        // Without a dialog nothing is stored, so the failure shows only as this event with the
        // state Free.
        events_.push_back(CallState{callId, callstate::Free, 0, params.calledNumber, {}, {}, {}, {}});
        return;
    }
    Call &ref = addCall(callId, true, std::move(link), callstate::Active | callstate::Outgoing);
    Call *call = &ref;
    call->lastHeard = now;
    call->nextPing = now + pingEvery();
    call->remote = params.calledNumber;
    call->username = params.username;
    call->password = params.password;
    call->encryption = params.encryption;
    const FormatOrder &formats = params.formats.empty() ? formats_ : params.formats;

    wire::IeWriter ies;
    ies.u16(Ie::Version, 2);
    if (!params.calledNumber.empty())
        ies.string(Ie::CalledNumber, params.calledNumber);
    if (!params.callerNumber.empty())
        ies.string(Ie::CallingNumber, params.callerNumber);
    if (!params.callerName.empty())
        ies.string(Ie::CallingName, params.callerName);
    ies.u8(Ie::CallingPres, params.callerNumber.empty() ? 0x43 : 0x00);
    if (!params.username.empty())
        ies.string(Ie::Username, params.username);
    writeFormatOffer(ies, formats);
    // The key comes from the secret: without one there is nothing to offer.
    if (params.encryption != EncryptionPolicy::Off && !params.password.empty())
        ies.u16(Ie::Encryption, OurEncryption);
    if (params.autoAnswer)
        ies.empty(Ie::AutoAnswer);
    // Kept without a token, so the same NEW can be built again with a different one.
    call->newIes = ies.take();
    sendNew(ref, {}, now);
    emitState(ref);
}

// Appends the token to a copy, which leaves newIes reusable. An empty token still writes the
// element: its presence tells the peer that we speak call tokens, and a NEW lacking it is treated
// by admitIncoming as coming from an older stack.
void Endpoint::sendNew(Call &call, std::span<const std::uint8_t> token, TimeMs now)
{
    std::vector<std::uint8_t> payload = call.newIes;
    wire::IeWriter tail;
    tail.bytes(Ie::CallToken, token);
    payload.insert(payload.end(), tail.data().begin(), tail.data().end());
    sendOnCall(call, FrameType::Iax, commandValue(Command::New), payload, now);
}

// Runs after admission and the room check. Each refusal is stateless and comes before the call
// enters setups_; from there the caller gets either an AUTHREQ or an ACCEPT, and setupFrame takes
// over. No event is queued here, so the application does not hear of the call yet.
void Endpoint::openSetup(const NetAddress &from, const wire::FullFrame &frame, const wire::IeList &ies,
                         TimeMs now)
{
    // With host priority our own list is matched against everything the caller named, its
    // capability and its preferred format in one mask. Otherwise the caller's preferred format and
    // codec order are weighed too. Zero means no common codec.
    const std::uint64_t format =
        options_.incomingCodecPriority == CodecPriority::Host
            ? firstOffered(formats_, offeredCapability(ies) | offeredFormat(ies))
            : incomingFormat(formats_, offeredFormat(ies), offeredCapability(ies),
                             ies.string(Ie::CodecPrefs).value_or(""));
    if (format == 0) {
        refuseStateless(from, frame, wire::cause::BearerNotAvailable, "Unable to negotiate codec");
        return;
    }
    // The callback is optional, and without one the phone counts as available. This is an early
    // check only: completeSetup can still find no free id and hang up as busy.
    if (incomingAvailable_ && !incomingAvailable_()) {
        refuseStateless(from, frame, wire::cause::UserBusy, "Busy");
        return;
    }
    const std::uint16_t offeredEncryption = ies.u16(Ie::Encryption).value_or(0);
    const std::string username = ies.string(Ie::Username).value_or("");
    // A NEW without a called number counts as a call to "s". The value also selects the
    // registration, and through it the encryption policy.
    const std::string calledNumber = ies.string(Ie::CalledNumber).value_or("s");
    const EncryptionPolicy encryption = incomingEncryption(from, calledNumber);
    // A challenge from challengeIncoming takes precedence. Only when there is none, and both the
    // policy and the caller's offer allow AES, is one made for the sake of encryption alone.
    auto challenge = challengeIncoming(username, offeredEncryption);
    std::string phoneSecret;
    if (!challenge && encryption != EncryptionPolicy::Off && (offeredEncryption & wire::encryption::Aes128))
        challenge = encryptionChallenge(from, username, calledNumber, phoneSecret);
    // Required demands a challenge that carries a key. A caller offering 0 gets none from
    // encryptionChallenge, and a challenge that merely authenticates does not suffice either; both
    // end here, before a dialog is opened.
    if (encryption == EncryptionPolicy::Required && !(challenge && challenge->key)) {
        refuseStateless(from, frame, wire::cause::FacilityNotSubscribed, NoEncryptionText);
        return;
    }
    auto link = openDialog(from, now);
    if (!link) {
        refuseStateless(from, frame, wire::cause::Congestion, "Out of call numbers");
        return;
    }
    // The link must know the caller's number before it can address an answer, and it takes in the
    // NEW itself so that its sequence counting starts with that frame.
    bindRemote(*link, frame.sourceCall);
    (void)link->receive(frame, now);

    auto setup = std::make_unique<Call>();
    // Moving the owning pointer into setups_ further down leaves the Call where it is, so this
    // reference remains usable to the end.
    Call &call = *setup;
    // Stays -1 until completeSetup assigns a real id.
    call.id = -1;
    call.link = std::move(link);
    call.state = callstate::Active | callstate::Ringing;
    call.format = format;
    call.remote = ies.string(Ie::CallingNumber).value_or("");
    call.remoteName = ies.string(Ie::CallingName).value_or("");
    call.local = calledNumber;
    call.localContext = ies.string(Ie::CalledContext).value_or("");
    call.username = ies.string(Ie::Username).value_or("");
    call.autoAnswer = ies.has(Ie::AutoAnswer);
    call.encryption = encryption;
    call.peerRotatesKeys = (offeredEncryption & wire::encryption::KeyRotation) != 0;
    call.setupDeadline = now + SetupLifetime;
    const auto local = call.link->localCall();
    setups_[local] = std::move(setup);

    if (challenge) {
        // In this phase the caller's acknowledgement of the AUTHREQ does not complete the set-up;
        // setupFrame first wants a valid AUTHREP, after which sendAccept moves the call to
        // Admitting.
        call.phase = Call::Phase::Challenged;
        // Only the text is moved out; the elements and the key of the challenge are still needed
        // below.
        call.challenge = std::move(challenge->challenge);
        // A stored secret makes setupFrame check the answer against it. Without one the answer is
        // checked through incomingAnswerValid under the caller's user name.
        if (!phoneSecret.empty())
            call.secret = phoneSecret;
        sendOnCall(call, FrameType::Iax, commandValue(Command::AuthReq), challenge->ies, now);
        // The AUTHREQ itself goes in clear; the caller's AUTHREP and all after it do not.
        if (challenge->key)
            call.link->encryptWith(*challenge->key);
        return;
    }
    sendAccept(call, now);
}

// Returns nothing when there is no usable registration, secret, random challenge or key; openSetup
// then goes on without encryption or, if it is required, refuses the call.
std::optional<Endpoint::IncomingChallenge> Endpoint::encryptionChallenge(const NetAddress &from,
                                                                        const std::string &username,
                                                                        const std::string &calledNumber,
                                                                        std::string &secret) const
{
    // The key is the secret of the account the call is for; before any answer
    // from the server, that of the first registration with it.
    const int id = registrationOf(from, calledNumber);
    // registrationOf wants a registration the server has acknowledged. The fallback search also
    // accepts one still unanswered, but not one being released.
    const auto reg = id >= 0 ? registrations_.find(id)
                             : std::find_if(registrations_.begin(), registrations_.end(), [&](const auto &entry) {
                                   return entry.second->server == from && !entry.second->releasing;
                               });
    IncomingChallenge challenge{randomChallenge(), {}, {}};
    // Without a secret the key would be the challenge's own digest, which anyone can compute.
    if (reg == registrations_.end() || reg->second->password.empty() || challenge.challenge.empty())
        return std::nullopt;
    const auto text = std::span(reinterpret_cast<const std::uint8_t *>(challenge.challenge.data()),
                                challenge.challenge.size());
    challenge.key = crypto::deriveCallKey(text, reg->second->password);
    if (!challenge.key)
        return std::nullopt;
    // Written only once nothing can fail any more, since openSetup takes a non-empty secret as the
    // sign that this challenge is in use.
    secret = reg->second->password;
    wire::IeWriter ies;
    // The text sent must be byte for byte the one the key was derived from, or the two sides end
    // up with different keys.
    ies.u16(Ie::AuthMethods, wire::authmethod::Md5)
        .string(Ie::Challenge, challenge.challenge)
        .string(Ie::Username, username)
        .u16(Ie::Encryption, OurEncryption);
    challenge.ies = ies.take();
    return challenge;
}

// Queues the reason before hangup queues the final state. The hangup destroys the call, so the id
// is copied first and the reference passed in is dead on return; callers leave at once.
void Endpoint::refuseClearCall(Call &call, TimeMs now)
{
    const int id = call.id;
    events_.push_back(CallEnded{id, true, wire::cause::FacilityNotSubscribed, NoEncryptionText});
    hangup(id, now, wire::cause::FacilityNotSubscribed);
}

// Answers straight from the received frame, without a dialog, so a refused caller costs no call
// number and no table entry.
void Endpoint::refuseStateless(const NetAddress &from, const wire::FullFrame &frame, std::uint8_t causeCode,
                               const std::string &cause)
{
    ++stats_.refused;
    sendStateless(from, frame, Command::Reject, causeIes(causeCode, cause));
}

// The format goes out twice, in a 32-bit and a 64-bit element. The cast keeps the low half: a
// codec at bit 40 gives 0 in the first and its full value in the second.
void Endpoint::sendAccept(Call &call, TimeMs now)
{
    wire::IeWriter ies;
    ies.u32(Ie::Format, static_cast<std::uint32_t>(call.format)).versioned64(Ie::Format2, call.format);
    sendOnCall(call, FrameType::Iax, commandValue(Command::Accept), ies.data(), now);
    // From here on, setupFrame completes the call as soon as the link has everything acknowledged.
    call.phase = Call::Phase::Admitting;
}

void Endpoint::callFrame(Call &call, const wire::FullFrame &frame, const wire::IeList &ies, TimeMs now)
{
    switch (frame.type) {
    case FrameType::Iax:
        callCommand(call, frame, ies, now);
        break;
    case FrameType::Control:
        callControl(call, frame, now);
        break;
    case FrameType::Voice:
        // A full voice frame names its format: a new one mid-call switches the decoder.
        if (frame.subclass > 0 && std::has_single_bit(static_cast<std::uint64_t>(frame.subclass))) {
            // Exactly one bit must be set: 4 passes, while 6, with two bits, is ignored, so the
            // stored format names a single codec.
            call.receiveFormat = static_cast<std::uint64_t>(frame.subclass);
            // Set outright, even to a lower value, whereas receiveVoice by itself only moves the
            // mark forward.
            call.lastReceivedTimestamp = frame.timestamp;
            receiveVoice(call, call.receiveFormat, frame.timestamp, frame.payload, now);
        }
        break;
    case FrameType::Dtmf:
        // Accepts 0x21 to 0x7E, the same range sendDtmf lets out, so the cast to char keeps the
        // value.
        if (call.phase == Call::Phase::Accepted && frame.subclass > 0x20 && frame.subclass < 0x7F)
            events_.push_back(Dtmf{call.id, static_cast<char>(frame.subclass)});
        break;
    case FrameType::Text: {
        // Trailing zero bytes are cut and inner ones kept: "hi" followed by two zeros is reported
        // as "hi".
        std::string text(frame.payload.begin(), frame.payload.end());
        while (!text.empty() && text.back() == '\0')
            text.pop_back();
        events_.push_back(Text{call.id, std::move(text)});
        break;
    }
    case FrameType::ComfortNoise:
        if (call.phase == Call::Phase::Accepted) {
            call.quality.reception().pause();
            events_.push_back(ComfortNoise{call.id, static_cast<std::uint8_t>(frame.subclass & 0x7F)});
        }
        break;
    default:
        break;
    }
}

void Endpoint::callCommand(Call &call, const wire::FullFrame &frame, const wire::IeList &ies, TimeMs now)
{
    // Several branches below end the call and with it the object behind the reference. They use
    // this copy and must not touch the call afterwards.
    const int id = call.id;
    switch (static_cast<Command>(frame.subclass)) {
    case Command::Accept: {
        // A repeated or late ACCEPT finds the call past its set-up phase and changes nothing,
        // neither format nor state.
        if (!call.outgoing || call.phase != Call::Phase::Setup)
            break;
        // Encryption is switched on while answering an AUTHREQ. A peer that accepts without having
        // sent a usable one leaves the link in clear, which the policy forbids.
        if (call.encryption == EncryptionPolicy::Required && !call.link->encrypted()) {
            refuseClearCall(call, now);
            break;
        }
        const std::uint64_t format = offeredFormat(ies);
        // The peer must settle on one codec we support. A missing format (0) and a mask of two (6)
        // both fail the single-bit test.
        if (!std::has_single_bit(format) || !(format & capability_)) {
            // Acknowledged by hand, because the hangup below takes the link away from the call.
            send(*call.link, call.link->makeAck(frame.timestamp));
            events_.push_back(CallEnded{id, false, wire::cause::BearerNotAvailable, "Unable to negotiate codec"});
            hangup(id, now, wire::cause::BearerNotAvailable);
            break;
        }
        openMedia(call, format);
        emitState(call);
        break;
    }
    case Command::AuthReq: {
        if (!call.outgoing || call.phase != Call::Phase::Setup)
            break;
        // The key comes from the MD5 challenge, so encryption needs MD5 authentication.
        const std::uint16_t offered =
            call.encryption == EncryptionPolicy::Off ? 0 : ies.u16(Ie::Encryption).value_or(0);
        const auto challenge = ies.raw(Ie::Challenge);
        // An AUTHREQ that names no methods is read as offering MD5.
        const bool md5 = (ies.u16(Ie::AuthMethods).value_or(wire::authmethod::Md5) & wire::authmethod::Md5) != 0;
        std::optional<crypto::CallKey> key;
        if ((offered & wire::encryption::Aes128) && md5 && challenge)
            key = crypto::deriveCallKey(*challenge, call.password);
        // Checked before the challenge is answered, so a peer that cannot encrypt gets no digest
        // of the password.
        if (!key && call.encryption == EncryptionPolicy::Required) {
            refuseClearCall(call, now);
            break;
        }
        const auto reply = answerChallenge(ies, call.password);
        if (!reply) {
            events_.push_back(CallEnded{id, true, wire::cause::FacilityNotSubscribed, "No supported authentication"});
            hangup(id, now, wire::cause::FacilityNotSubscribed);
            break;
        }
        if (key) {
            // Switched on before the AUTHREP is sent, so that frame is already encrypted. The
            // other side, as openSetup does, switches right after its AUTHREQ; the reverse order
            // here would leave the two out of step.
            call.link->encryptWith(*key);
            call.peerRotatesKeys = (offered & wire::encryption::KeyRotation) != 0;
        }
        sendOnCall(call, FrameType::Iax, commandValue(Command::AuthRep), *reply, now);
        break;
    }
    case Command::Hangup:
    case Command::Reject: {
        const bool rejected = frame.isCommand(Command::Reject);
        const int code = ies.u8(Ie::CauseCode).value_or(0);
        // Has to go out before endCall, which moves the link away.
        send(*call.link, call.link->makeAck(frame.timestamp));
        events_.push_back(CallEnded{id, rejected, code, ies.string(Ie::Cause).value_or("")});
        // The busy cause counts only before the answer. On a call already answered the same code
        // ends in Free.
        const bool busy = code == wire::cause::UserBusy && !(call.state & callstate::Complete);
        endCall(id, now, busy ? callstate::Busy : callstate::Free);
        break;
    }
    case Command::Quelch:
        call.peerQuelched = true;
        events_.push_back(Quelch{id, true});
        break;
    case Command::Unquelch:
        call.peerQuelched = false;
        // Makes the next voice frame a full one, which states the format and the whole timestamp
        // again after the pause.
        call.fullVoiceNext = true;
        events_.push_back(Quelch{id, false});
        break;
    case Command::Transfer:
        events_.push_back(TransferRequested{id, ies.string(Ie::CalledNumber).value_or("")});
        break;
    case Command::TxRej:
        // Without a pending transfer the deadline is Never, and a stray TXREJ is ignored.
        if (call.transferDeadline != Never)
            refuseTransfer(call);
        break;
    case Command::CallToken:
        break;
    case Command::Ping:
        answerPing(call, frame, now);
        break;
    case Command::Pong:
    case Command::LagRp:
        probeAnswered(call, frame, ies, now);
        break;
    case Command::RtKey: {
        // The peer's transmit key changes; ours stays. Ignored on a clear call.
        const auto key = ies.raw(Ie::Challenge);
        // The length must match exactly, which also keeps the copy within the new key.
        if (call.link->encrypted() && key && key->size() == crypto::CallKey{}.size()) {
            crypto::CallKey next{};
            std::copy(key->begin(), key->end(), next.begin());
            call.link->setReceiveKey(next);
        }
        break;
    }
    default:
        answerCommon(*call.link, frame, now);
        break;
    }
}

void Endpoint::callControl(Call &call, const wire::FullFrame &frame, TimeMs now)
{
    switch (static_cast<Control>(frame.subclass)) {
    case Control::Ringing:
        // Reported once: a repeated RINGING, or one arriving after the answer, leaves the state
        // alone.
        if (call.outgoing && !(call.state & (callstate::Ringing | callstate::Complete))) {
            call.state |= callstate::Ringing;
            emitState(call);
        }
        break;
    case Control::Answer:
        if (call.outgoing && !(call.state & callstate::Complete)) {
            // An ANSWER can open the media without an earlier ACCEPT, so the encryption rule is
            // enforced here as well.
            if (call.encryption == EncryptionPolicy::Required && !call.link->encrypted()) {
                refuseClearCall(call, now);
                break;
            }
            if (call.phase != Call::Phase::Accepted)
                openMedia(call, call.format);
            call.state = (call.state & ~callstate::Ringing) | callstate::Complete;
            emitState(call);
        }
        break;
    case Control::Busy:
    case Control::Congestion:
        // The call is only marked busy and stays in the table until a hangup from either side.
        if (!(call.state & callstate::Busy)) {
            call.state |= callstate::Busy;
            emitState(call);
        }
        break;
    case Control::Hangup: {
        const int id = call.id;
        send(*call.link, call.link->makeAck(frame.timestamp));
        events_.push_back(CallEnded{id, false, 0, {}});
        // Keeps the busy mark of an earlier BUSY or CONGESTION in the final state; no other bit
        // survives.
        endCall(id, now, call.state & callstate::Busy);
        break;
    }
    default:
        break;
    }
}

void Endpoint::receiveVoice(Call &call, std::uint64_t format, std::uint32_t timestamp,
                            std::span<const std::uint8_t> payload, TimeMs now)
{
    if (call.phase != Call::Phase::Accepted)
        return;
    call.quality.reception().voice(timestamp, now);
    // A late packet is still delivered but does not pull the mark back: after 400, a packet with
    // 380 leaves it at 400.
    if (timestamp > call.lastReceivedTimestamp)
        call.lastReceivedTimestamp = timestamp;
    call.lastVoiceLength = payload.size();
    events_.push_back(Voice{call.id, format, timestamp, {payload.begin(), payload.end()}});
}

// Shared end of calls hung up, rejected or ended by the peer. An unknown id is ignored, so ending
// a call twice is harmless. Listeners see MediaClosed, if media was open, before the final state.
void Endpoint::endCall(int callId, TimeMs now, int finalState)
{
    auto it = calls_.find(callId);
    if (it == calls_.end())
        return;
    // Needs the call still whole and in the table, hence before the move below.
    if (it->second->mediaOpen && options_.statisticsInterval > 0)
        reportStatistics(*it->second, true);
    std::unique_ptr<Call> call = std::move(it->second);
    calls_.erase(it);
    if (call->mediaOpen)
        events_.push_back(MediaClosed{callId});
    call->state = finalState;
    emitState(*call);
    // The link outlives the call, so a HANGUP or REJECT sent just before is not cut off with it.
    linger(std::move(call->link), now);
}

// Applies to an incoming call with its media open and not yet answered, so a second answer sends
// nothing. Assigning the state outright also clears Ringing.
void Endpoint::answer(int callId, TimeMs now)
{
    Call *call = findCall(callId);
    if (!call || call->outgoing || call->phase != Call::Phase::Accepted || (call->state & callstate::Complete))
        return;
    sendOnCall(*call, FrameType::Control, static_cast<std::int64_t>(Control::Answer), {}, now);
    call->state = callstate::Active | callstate::Complete;
    emitState(*call);
}

void Endpoint::reject(int callId, TimeMs now, std::uint8_t causeCode, const std::string &cause)
{
    Call *call = findCall(callId);
    if (!call)
        return;
    // REJECT fits only an incoming call that is still unanswered. Others are hung up with the same
    // code, and the text is dropped.
    if (call->outgoing || (call->state & callstate::Complete)) {
        hangup(callId, now, causeCode);
        return;
    }
    sendOnCall(*call, FrameType::Iax, commandValue(Command::Reject), causeIes(causeCode, cause), now);
    endCall(callId, now);
}

void Endpoint::hangup(int callId, TimeMs now, std::uint8_t causeCode)
{
    Call *call = findCall(callId);
    if (!call)
        return;
    sendOnCall(*call, FrameType::Iax, commandValue(Command::Hangup), causeIes(causeCode, {}), now);
    endCall(callId, now);
}

void Endpoint::hangupAll(TimeMs now)
{
    for (const int id : callIds())
        hangup(id, now);
}

void Endpoint::sendControl(int callId, Control control, TimeMs now)
{
    if (Call *call = findCall(callId); call && call->phase == Call::Phase::Accepted)
        sendOnCall(*call, FrameType::Control, static_cast<std::int64_t>(control), {}, now);
}

void Endpoint::sendDtmf(int callId, char digit, TimeMs now)
{
    // Where char is signed, a byte such as 0xE9 would be negative; as unsigned it is 233 and fails
    // the upper bound.
    const auto value = static_cast<unsigned char>(digit);
    if (value <= 0x20 || value >= 0x7F)
        return;
    if (Call *call = findCall(callId); call && call->phase == Call::Phase::Accepted)
        sendOnCall(*call, FrameType::Dtmf, value, {}, now);
}

void Endpoint::sendText(int callId, const std::string &text, TimeMs now)
{
    // At most 1000 bytes are sent, so of a text of 1500 bytes the last 500 are left out.
    if (Call *call = findCall(callId); call && call->phase == Call::Phase::Accepted)
        sendOnCall(*call, FrameType::Text, 0,
                   std::span(reinterpret_cast<const std::uint8_t *>(text.data()), std::min<std::size_t>(text.size(), 1000)),
                   now);
}

void Endpoint::quelch(int callId, bool musicOnHold, TimeMs now)
{
    Call *call = findCall(callId);
    if (!call || call->phase != Call::Phase::Accepted)
        return;
    wire::IeWriter ies;
    if (musicOnHold)
        ies.empty(Ie::MusicOnHold);
    sendOnCall(*call, FrameType::Iax, commandValue(Command::Quelch), ies.data(), now);
    // Records our own request only. It is separate from peerQuelched, which is what stops our
    // sending.
    call->weQuelched = true;
}

void Endpoint::unquelch(int callId, TimeMs now)
{
    Call *call = findCall(callId);
    if (!call || call->phase != Call::Phase::Accepted)
        return;
    sendOnCall(*call, FrameType::Iax, commandValue(Command::Unquelch), {}, now);
    call->weQuelched = false;
}

// The call stays up while the peer decides. The deadline marks the transfer as pending, and a
// TXREJ before the call ends undoes it through refuseTransfer.
void Endpoint::transfer(int callId, const std::string &number, TimeMs now)
{
    Call *call = findCall(callId);
    if (!call || call->phase != Call::Phase::Accepted)
        return;
    wire::IeWriter ies;
    ies.string(Ie::CalledNumber, number);
    sendOnCall(*call, FrameType::Iax, commandValue(Command::Transfer), ies.data(), now);
    call->state |= callstate::Transfer;
    call->transferDeadline = now + TransferPatience;
    emitState(*call);
}

void Endpoint::refuseTransfer(Call &call)
{
    call.transferDeadline = Never;
    call.state &= ~callstate::Transfer;
    emitState(call);
    events_.push_back(TransferRefused{call.id});
}

// Gives each packet a timestamp that rises evenly with the media rather than with the moment of
// sending, then picks a full or a mini frame. Packets are dropped while canSendMedia says no.
void Endpoint::sendVoice(int callId, std::uint64_t format, std::uint32_t durationMs,
                         std::span<const std::uint8_t> payload, TimeMs now)
{
    if (!canSendMedia(callId))
        return;
    Call &call = *findCall(callId);
    const std::uint32_t real = call.link->elapsed(now);
    std::uint32_t ts = 0;
    if (!call.voiceStarted) {
        // Rounds the first timestamp up to a multiple of 20: 45 becomes 60, and 40 stays 40.
        ts = (real + 19) / 20 * 20;
        call.voiceStarted = true;
    } else {
        // Continues from the previous packet by its duration: 60 plus 20 ms gives 80.
        ts = call.voiceTimestamp + call.lastVoiceMs;
        // Follow the real clock when the media pacing drifted too far from it.
        const auto drift = static_cast<std::int64_t>(ts) - static_cast<std::int64_t>(real);
        // Behind: 80 against a clock of 300 jumps to 300. Ahead: after 480 the next would be 500;
        // against 300 that is too far, and it becomes 481, so timestamps still rise while the
        // clock catches up.
        if (drift > 160 || drift < -160)
            ts = std::max(real, call.voiceTimestamp + 1);
    }
    call.voiceTimestamp = ts;
    call.lastVoiceMs = durationMs;
    // A mini frame carries no format and just the low 16 bits of the timestamp. A full one is
    // therefore due when either changes beyond that, for instance going from 65520 to 65540, where
    // the high half turns from 0 to 1.
    const bool full = call.fullVoiceNext || format != call.lastFullVoiceFormat || (ts >> 16) != call.lastFullVoiceHigh;
    if (full) {
        send(*call.link, call.link->sendReliable(FrameType::Voice, static_cast<std::int64_t>(format), payload, now, ts));
        call.fullVoiceNext = false;
        call.lastFullVoiceFormat = format;
        call.lastFullVoiceHigh = ts >> 16;
        return;
    }
    // Bypasses sendReliable, so a lost mini frame is not sent again; for live voice it would come
    // too late.
    send(*call.link, call.link->seal(wire::encodeMiniFrame(call.link->localCall(), ts, payload)));
}

// Replaces the key for our direction only; the peer rotates its own, handled under RtKey in
// callCommand. A clear call, a peer that did not announce rotation or a failed random key leaves
// everything as it was.
void Endpoint::rotateKey(int callId, TimeMs now)
{
    Call *call = findCall(callId);
    if (!call || !call->link->encrypted() || !call->peerRotatesKeys)
        return;
    const auto key = crypto::randomCallKey();
    if (!key)
        return;
    wire::IeWriter ies;
    ies.bytes(Ie::Challenge, *key);
    // The RTKEY itself still travels under the old key.
    sendOnCall(*call, FrameType::Iax, commandValue(Command::RtKey), ies.data(), now);
    call->link->setTransmitKey(*key);
}

void Endpoint::sendComfortNoise(int callId, std::uint8_t level, TimeMs now)
{
    if (!canSendMedia(callId))
        return;
    // The level is cut to seven bits, as on reception: 200 goes out as 72.
    sendOnCall(*findCall(callId), FrameType::ComfortNoise, level & 0x7F, {}, now);
}

} // namespace iax::protocol
