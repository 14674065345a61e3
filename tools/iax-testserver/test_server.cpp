/*
 * Decides what a test call does on top of an IAX2 endpoint: echo, play a tone, ring, be refused,
 * or be bridged to a registered user. process drives it: received datagrams go into the endpoint,
 * its events come back through handle as JSON lines and actions, and the datagrams the endpoint
 * has queued are sent last. command places or changes calls between those passes, and what it
 * queues leaves with the next process. legs_ holds the server's side of a call by id; the two legs
 * of a bridge name each other as peer, and stateChanged removes a leg when its call is no longer
 * active.
 */
#include "test_server.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <sstream>

#include "common/codec_table.h"
#include "iaxc.h"
#include "media/codec.h"

namespace vesk::testserver {

using iax::protocol::TimeMs;
namespace callstate = iax::protocol::callstate;
using nlohmann::json;

namespace {

// Users and encryption are copied into the callbacks, but the mailboxes are held by pointer, so
// `config` has to outlive the returned options. The constructor therefore passes its member
// config_, not its parameter.
iax::server::ServerOptions serverOptions(const ServerConfig &config, bool requireCallTokens, std::uint16_t maxRefresh)
{
    iax::server::ServerOptions options;
    options.endpoint.seed = std::random_device{}();
    // Many test phones share one loopback host.
    options.endpoint.maxSetupsPerSource = options.endpoint.maxSetups;
    options.requireCallToken = requireCallTokens;
    options.grantedRefresh = maxRefresh;
    options.secretFor = [users = config.users](const std::string &user) -> std::optional<std::string> {
        const auto it = users.find(user);
        if (it == users.end())
            return std::nullopt;
        return it->second;
    };
    // The mailboxes change with the "mailbox" command, so they are read where they live.
    options.messageCountFor = [mailboxes = &config.mailboxes](const std::string &user) -> std::optional<std::uint16_t> {
        const auto it = mailboxes->find(user);
        if (it == mailboxes->end())
            return std::nullopt;
        return it->second;
    };
    options.encryptionFor = [encryption = config.encryption](const std::string &user) {
        const auto it = encryption.find(user);
        return it == encryption.end() ? iax::protocol::EncryptionPolicy::Off : it->second;
    };
    return options;
}

// Caller data in a command line: "\n" stands for a newline and "\\" for a
// backslash, so that tests can send what no line of text can hold.
std::string unescaped(const std::string &text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[++i];
            // Any other escaped character stands for itself. A lone backslash at the end of the
            // text fails the length test above and is kept.
            out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::uint32_t durationOf(std::uint64_t format, std::size_t bytes)
{
    // Where the length does not tell (Speex, Opus), the frame is taken for 20 ms.
    const std::uint32_t ms = iax::media::payloadMs(format, bytes);
    return ms != 0 ? ms : iax::media::kFrameMs;
}

} // namespace

// endpoint_ is built from config_, so config_ has to stay declared before it in the class; the
// parameter `config` has been moved from by then.
TestServer::TestServer(ServerConfig config, iax::client::UdpSocket socket, bool requireCallTokens,
                       std::uint16_t maxRefresh, std::ostream &log)
    : config_(std::move(config)), socket_(std::move(socket)),
      endpoint_(serverOptions(config_, requireCallTokens, maxRefresh)),
      log_(log)
{
    // Like a PBX that picks by its own order (wideband first), among the
    // codecs it is configured with.
    const std::uint64_t formats = config_.formats != 0 ? config_.formats : iax::media::codecFormats();
    endpoint_.setFormats(iax::protocol::formatOrderFrom(0, formats));
    // Incoming calls draw from the same counter as the calls placed here, so one id cannot name
    // two legs.
    endpoint_.setIncomingCallAllocator([this] { return nextCallId_++; });
}

void TestServer::emit(const std::string &line)
{
    // endl flushes, so a test reading the log through a pipe sees an event as soon as it happens.
    log_ << line << std::endl;
}

// Starts from a cap of 20 ms, which tones and the endpoint's next deadline can only shorten: a
// tone due in 12 ms and a deadline in 5 ms give 20, then 12, then 5. The lower bound 0 is for
// times already past.
int TestServer::waitMs(TimeMs now) const
{
    int wait = 20;
    for (const auto &[id, leg] : legs_)
        if (leg.tone)
            wait = static_cast<int>(std::clamp<TimeMs>(leg.nextTone - now, 0, wait));
    const TimeMs deadline = endpoint_.nextDeadline();
    if (deadline != iax::protocol::Never)
        wait = static_cast<int>(std::clamp<TimeMs>(deadline - now, 0, wait));
    return wait;
}

void TestServer::process(TimeMs now)
{
    std::vector<std::uint8_t> buffer(4096);
    // The limit keeps steady traffic from holding up timers and tones; what is left in the socket
    // waits for the next pass.
    for (int i = 0; i < 1000; ++i) {
        iax::NetAddress from;
        const long n = socket_.receiveFrom(buffer, from);
        if (n < 0)
            break;
        endpoint_.receive(from, std::span(buffer.data(), static_cast<std::size_t>(n)), now);
    }
    // Timers run after the reading, so that an answer already waiting in the socket is taken in
    // before anything is judged overdue.
    endpoint_.tick(now);
    // Events can lead to more frames and more events (a bridge answering its other leg).
    for (int round = 0; round < 8; ++round) {
        // Events left after the eighth round are picked up by the next process call.
        auto events = endpoint_.takeEvents();
        if (events.empty())
            break;
        for (const auto &event : events)
            handle(event, now);
    }
    // Keys are changed before the tones are played, so that the first tone frame of a call follows
    // its key change. Both come before takeDatagrams, so that their frames leave in this same
    // pass.
    rotateKeys(now);
    playTones(now);
    for (const auto &datagram : endpoint_.takeDatagrams())
        socket_.sendTo(datagram.to, datagram.bytes);
}

void TestServer::command(const std::string &line, TimeMs now)
{
    std::istringstream words(line);
    std::string verb, user, number;
    words >> verb >> user >> number;
    if (verb == "hangup") {
        hangupCommand(line, user, now);
        return;
    }
    // Here the second and third words are the call id and the frequency, whatever their variables
    // are called.
    if (verb == "hears" || verb == "tone") {
        toneCommand(line, verb, user, number);
        return;
    }
    // `number` holds NEW here. The endpoint reads the stored count through the pointer set up in
    // serverOptions, so the change needs no restart.
    if (verb == "mailbox") {
        std::string oldMessages;
        words >> oldMessages;
        const auto count = messageCount(number, oldMessages);
        if (user.empty() || !count)
            emit(json{{"event", "error"}, {"command", line}}.dump());
        else
            config_.mailboxes[user] = *count;
        return;
    }
    const bool intercom = verb == "intercom";
    // Any other verb leaves the address empty, so an unknown command and a user who is not
    // registered end in the same error line.
    const auto address = verb == "call" || intercom ? endpoint_.registeredAddress(user) : std::nullopt;
    if (!address) {
        emit(json{{"event", "error"}, {"command", line}}.dump());
        return;
    }
    std::string callerNumber, callerName;
    words >> callerNumber;
    // The name is the rest of the line and may hold spaces: "call bob 600 42 Ann Lee" calls 600 at
    // bob as 42, "Ann Lee".
    std::getline(words >> std::ws, callerName);
    const int id = originate(*address, user, number, callerName.empty() ? "Test Server" : unescaped(callerName),
                             callerNumber.empty() ? "9000" : unescaped(callerNumber), now, intercom);
    emit(json{{"event", "originated"}, {"id", id}, {"user", user}}.dump());
}

// Stores the leg before placing the call, because stateChanged takes an id without a leg for a
// possible incoming call. The tone itself starts when the call is answered.
int TestServer::originate(const iax::NetAddress &address, const std::string &user, const std::string &number,
                          const std::string &callerName, const std::string &callerNumber, TimeMs now,
                          bool autoAnswer)
{
    const int id = nextCallId_++;
    iax::protocol::CallParams params;
    params.calledNumber = number.empty() ? "s" : number;
    params.callerName = callerName;
    params.callerNumber = callerNumber;
    params.autoAnswer = autoAnswer;
    encryptTowards(params, user);
    Leg leg{Role::Originated, Action::Tone};
    // Only legs made here get a listener, and toneCommand uses its presence to tell the server's
    // own calls from the others.
    leg.listener = std::make_unique<ToneListener>();
    legs_[id] = std::move(leg);
    endpoint_.placeCall(id, address, params, now);
    return id;
}

// "hears ID HZ" and "tone ID HZ", for the calls the server placed.
void TestServer::toneCommand(const std::string &line, const std::string &verb, const std::string &idText,
                             const std::string &hzText)
{
    // atoi and atof give 0 for text that is no number. Ids start at 1 and a frequency of 0 is
    // refused, so such input ends in the error below.
    const int id = std::atoi(idText.c_str());
    const double hz = std::atof(hzText.c_str());
    const auto it = legs_.find(id);
    // A tone at or above half the sample rate cannot be represented, hence the upper limit.
    if (it == legs_.end() || !it->second.listener || hz <= 0 || hz >= iax::media::kWidebandRate / 2) {
        emit(json{{"event", "error"}, {"command", line}}.dump());
        return;
    }
    Leg &leg = it->second;
    if (verb == "hears") {
        emit(json{{"event", "hears"}, {"id", id}, {"hz", hz}, {"share", leg.listener->share(hz)}, {"rms", leg.listener->rms()}}.dump());
        return;
    }
    // Before the answer there is no generator yet; the stored frequency is then used by startTone.
    leg.toneHz = hz;
    if (leg.tone)
        leg.tone = ToneGenerator::create(leg.tone->format(), hz);
}

void TestServer::transfer(int id, const std::string &number, TimeMs now)
{
    const auto it = legs_.find(id);
    if (it == legs_.end())
        return;
    // The reference stays valid while legs are added below, since inserting into a std::map does
    // not move its elements.
    Leg &leg = it->second;
    const auto user = endpoint_.registeredAddress(number);
    // Our own tone may also go to an extension; a bridged caller only to a user.
    const bool extension = leg.role == Role::Originated && config_.extensions.contains(number);
    if (!extension && !user) {
        emit(json{{"event", "transfer-failed"}, {"id", id}, {"number", number}}.dump());
        return;
    }
    // Stays -1, and is reported as "new", when no new call is placed, as when our own call is sent
    // to an extension.
    int moved = -1;
    if (leg.role == Role::Originated && user) {
        // Our tone goes on, now to the new user.
        moved = originate(*user, number, number, "Test Server", "9000", now);
        // The new leg starts with the default frequency. Setting it now is early enough, as the
        // generator is made on answer.
        legs_[moved].toneHz = leg.toneHz;
    } else if (leg.role == Role::Bridge && leg.peer >= 0 && user && legs_.contains(leg.peer)) {
        // The other party is bridged to the new user instead.
        const int other = leg.peer;
        // The remaining party keeps its leg and its answered flag, so if it was already connected,
        // the new phone's answer does not answer it again.
        moved = nextCallId_++;
        legs_[other].peer = moved;
        legs_[moved] = Leg{Role::Bridge, Action::Ring, other};
        // The new phone is shown the remaining party as its caller, not the phone that transferred
        // the call.
        const auto callerState = endpoint_.callState(other);
        iax::protocol::CallParams params;
        params.calledNumber = number;
        params.callerName = callerState ? callerState->remoteName : std::string();
        params.callerNumber = callerState ? callerState->remote : std::string();
        encryptTowards(params, number);
        endpoint_.placeCall(moved, *user, params, now);
    }
    // The leg with the transferring phone ends without taking its peer along.
    leg.peer = -1;
    endpoint_.hangup(id, now);
    emit(json{{"event", "transferred"}, {"id", id}, {"number", number}, {"new", moved}}.dump());
}

// "hangup ID": end a call of ours, answered or still ringing at the other end.
void TestServer::hangupCommand(const std::string &line, const std::string &idText, TimeMs now)
{
    const int id = std::atoi(idText.c_str());
    if (!legs_.contains(id)) {
        emit(json{{"event", "error"}, {"command", line}}.dump());
        return;
    }
    // The leg is not erased here: stateChanged does that, and ends a bridged peer, once the
    // endpoint reports the call inactive.
    endpoint_.hangup(id, now);
}

// The JSON line is written before the event is acted on, so the log shows a cause ahead of its
// effects. Voice is passed on without a line. CallEnded is only reported; cleaning up the leg
// depends on CallState.
void TestServer::handle(const iax::protocol::Event &event, TimeMs now)
{
    using namespace iax::protocol;
    if (const auto *peer = std::get_if<PeerRegistration>(&event)) {
        emit(json{{"event", peer->registered ? "registered" : "unregistered"},
                  {"user", peer->user},
                  {"address", peer->address.toString()}}
                 .dump());
    } else if (const auto *state = std::get_if<CallState>(&event)) {
        emit(json{{"event", "call"},
                  {"id", state->callId},
                  {"state", state->state},
                  {"remote", state->remote},
                  {"local", state->local},
                  {"user", state->username},
                  {"codec", std::string(iax::codecName(state->format))},
                  {"encrypted", state->encrypted}}
                 .dump());
        stateChanged(*state, now);
    } else if (const auto *ended = std::get_if<CallEnded>(&event)) {
        emit(json{{"event", ended->rejected ? "rejected" : "hangup"},
                  {"id", ended->callId},
                  {"cause", ended->causeCode},
                  {"text", ended->cause}}
                 .dump());
    } else if (const auto *v = std::get_if<Voice>(&event)) {
        voice(*v, now);
    } else if (const auto *dtmf = std::get_if<Dtmf>(&event)) {
        emit(json{{"event", "dtmf"}, {"id", dtmf->callId}, {"digit", std::string(1, dtmf->digit)}}.dump());
        // Only bridge legs have a peer, so digits sent to an extension or to one of our own calls
        // end here.
        if (const auto leg = legs_.find(dtmf->callId); leg != legs_.end() && leg->second.peer >= 0)
            endpoint_.sendDtmf(leg->second.peer, dtmf->digit, now);
    } else if (const auto *text = std::get_if<Text>(&event)) {
        emit(json{{"event", "text"}, {"id", text->callId}, {"text", text->text}}.dump());
    } else if (const auto *quelch = std::get_if<Quelch>(&event)) {
        emit(json{{"event", quelch->quelched ? "quelch" : "unquelch"}, {"id", quelch->callId}}.dump());
    } else if (const auto *request = std::get_if<TransferRequested>(&event)) {
        emit(json{{"event", "transfer"}, {"id", request->callId}, {"number", request->number}}.dump());
        transfer(request->callId, request->number, now);
    }
}

// Handles three cases: a call that is no longer active loses its leg, an unknown ringing call goes
// to incoming, and a known call is checked for having just been answered.
void TestServer::stateChanged(const iax::protocol::CallState &state, TimeMs now)
{
    const int id = state.callId;
    auto it = legs_.find(id);
    if (!(state.state & callstate::Active)) {
        // Calls refused at once, such as those to a busy extension, have no leg and need no
        // cleaning up.
        if (it == legs_.end())
            return;
        const Leg ended = std::move(it->second);
        // The leg is removed and the peer's link cut before the peer is ended, so the ending
        // cannot come back. With 5 and 6 bridged and 5 gone, 6 gets peer -1 and is ended; the
        // report of its end then finds no peer.
        legs_.erase(it);
        // One leg of a bridge ended: end the other the same way.
        if (ended.peer >= 0 && legs_.contains(ended.peer)) {
            const int other = ended.peer;
            legs_[other].peer = -1;
            // An unanswered peer is refused rather than hung up, and a busy phone is passed on to
            // the caller as busy.
            if (!legs_[other].answered && (state.state & callstate::Busy))
                endpoint_.reject(other, now, 17, "Busy");
            else if (!legs_[other].answered)
                endpoint_.reject(other, now);
            else
                endpoint_.hangup(other, now);
        }
        return;
    }
    if (it == legs_.end()) {
        // Placed calls have their leg before placeCall, so what arrives here without one and still
        // ringing is a new incoming call.
        if ((state.state & callstate::Ringing) && !(state.state & callstate::Outgoing))
            incoming(state, now);
        return;
    }
    Leg &leg = it->second;
    // A state without a format must not wipe the known one, which startTone needs.
    if (state.format != 0)
        leg.format = state.format;
    // The answered flag lets this run once per leg, however many later states still carry the
    // Complete bit.
    if ((state.state & callstate::Complete) && !leg.answered) {
        leg.answered = true;
        if (leg.role == Role::Originated)
            startTone(leg, now);
        if (leg.role == Role::Bridge && leg.peer >= 0 && legs_.contains(leg.peer) && !legs_[leg.peer].answered) {
            // The caller is answered only now that the called phone has picked up. Its flag is set
            // first, so that its own Complete state does not answer back across the bridge.
            legs_[leg.peer].answered = true;
            endpoint_.answer(leg.peer, now);
        }
    }
}

// Extensions are looked up before registered users, so an extension hides a user of the same name.
void TestServer::incoming(const iax::protocol::CallState &state, TimeMs now)
{
    const int id = state.callId;
    if (const auto ext = config_.extensions.find(state.local); ext != config_.extensions.end()) {
        Leg leg{Role::Extension, ext->second};
        leg.format = state.format;
        switch (ext->second) {
        case Action::Echo:
        case Action::Tone:
            // Marked here because the server answers by itself; stateChanged then has nothing left
            // to do, and rotateKeys can act in this same pass.
            leg.answered = true;
            if (ext->second == Action::Tone)
                startTone(leg, now);
            legs_[id] = std::move(leg);
            endpoint_.answer(id, now);
            break;
        case Action::Ring:
            // The stored leg is left unanswered, so the call rings until it is ended from outside
            // this switch.
            legs_[id] = std::move(leg);
            break;
        case Action::Busy:
            endpoint_.sendControl(id, iax::wire::Control::Busy, now);
            endpoint_.hangup(id, now, 17);
            break;
        case Action::Congestion:
            endpoint_.sendControl(id, iax::wire::Control::Congestion, now);
            endpoint_.hangup(id, now, 34);
            break;
        case Action::Reject:
            endpoint_.reject(id, now);
            break;
        case Action::BusyKeep:
        case Action::CongestionKeep:
            endpoint_.sendControl(id, ext->second == Action::BusyKeep ? iax::wire::Control::Busy
                                                                      : iax::wire::Control::Congestion,
                                  now);
            // Keeping the leg without a hangup holds the channel open after the tone signal.
            legs_[id] = std::move(leg);
            break;
        }
        return;
    }
    const auto address = endpoint_.registeredAddress(state.local);
    if (!address) {
        endpoint_.reject(id, now, 3, "No such context/extension");
        return;
    }
    // Both legs are linked before the call goes out, and the caller keeps ringing until
    // stateChanged sees the other side answer.
    const int other = nextCallId_++;
    legs_[id] = Leg{Role::Bridge, Action::Ring, other};
    legs_[other] = Leg{Role::Bridge, Action::Ring, id};
    iax::protocol::CallParams params;
    params.calledNumber = state.local;
    params.callerName = state.remoteName;
    params.callerNumber = state.remote;
    encryptTowards(params, state.local);
    endpoint_.placeCall(other, *address, params, now);
}

// Calls to a user are encrypted as that user's line says, with its secret:
// the key a phone derives from the challenge it sends us.
void TestServer::encryptTowards(iax::protocol::CallParams &params, const std::string &user) const
{
    const auto encryption = config_.encryption.find(user);
    const auto secret = config_.users.find(user);
    params.encryption =
        encryption == config_.encryption.end() ? iax::protocol::EncryptionPolicy::Off : encryption->second;
    // The secret is set whatever the encryption policy says, Off included.
    if (secret != config_.users.end())
        params.password = secret->second;
}

void TestServer::voice(const iax::protocol::Voice &v, TimeMs now)
{
    const auto it = legs_.find(v.callId);
    if (it == legs_.end())
        return;
    Leg &leg = it->second;
    if (leg.listener)
        leg.listener->hear(v.format, v.payload);
    const std::uint32_t ms = durationOf(v.format, v.payload.size());
    // The payload goes back or across in the codec it came in; nothing is transcoded. A bridge
    // passes voice on even before the answer.
    if (leg.role == Role::Extension && leg.action == Action::Echo)
        endpoint_.sendVoice(v.callId, v.format, ms, v.payload, now);
    else if (leg.role == Role::Bridge && leg.peer >= 0)
        endpoint_.sendVoice(leg.peer, v.format, ms, v.payload, now);
}

void TestServer::startTone(Leg &leg, TimeMs now)
{
    leg.tone = ToneGenerator::create(leg.format, leg.toneHz);
    // Without an encoder the call stays up, but silent.
    if (!leg.tone) {
        emit(json{{"event", "error"}, {"tone", "no encoder"}, {"format", leg.format}}.dump());
        return;
    }
    // Makes the first frame due at once, in the playTones of the current pass.
    leg.nextTone = now;
}

// As Asterisk: a new transmit key just before the first voice of an encrypted
// call whose caller takes RTKEY, then every keyrotation seconds.
void TestServer::rotateKeys(TimeMs now)
{
    for (auto &[id, leg] : legs_) {
        // nextRotation starts at 0, so the first pass after the answer changes the key. With
        // keyrotation 30 and an answer at 10000, the next change is due at 40000; with 0 it is
        // Never.
        if (!leg.answered || leg.nextRotation > now)
            continue;
        endpoint_.rotateKey(id, now);
        leg.nextRotation =
            config_.keyRotationSeconds > 0 ? now + config_.keyRotationSeconds * TimeMs{1000} : iax::protocol::Never;
    }
}

void TestServer::playTones(TimeMs now)
{
    for (auto &[id, leg] : legs_) {
        if (!leg.tone || leg.nextTone > now)
            continue;
        endpoint_.sendVoice(id, leg.tone->format(), iax::media::kFrameMs, leg.tone->nextFrame(), now);
        // Counting from the due time, not from now, keeps the rate when a pass runs late: due at
        // 1000 and sent at 1007, the next frame is still due at 1020.
        leg.nextTone += 20;
        // Shorter delays are made up one frame per pass. Due at 1000 but run at 1500, the next
        // time would be 1020, 480 ms behind, so it is moved to 1500.
        if (now - leg.nextTone > 200)
            leg.nextTone = now; // after a stall, do not burst
    }
}

} // namespace vesk::testserver
