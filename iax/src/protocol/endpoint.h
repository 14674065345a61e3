// The sans-I/O IAX2 peer: fed with datagrams and the time, it returns the
// datagrams to send and the events to report: registrations and calls of a
// phone. A server builds on it through the protected extension points.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "../common/net_address.h"
#include "../wire/frame.h"
#include "../wire/information_elements.h"
#include "format_order.h"
#include "../common/playout_figures.h"
#include "call_number_pool.h"
#include "call_token.h"
#include "events.h"
#include "reliable_dialog.h"
#include "time.h"

namespace iax::protocol {

struct Datagram {
    NetAddress to;
    std::vector<std::uint8_t> bytes;
};

// Who may call in. Servers: only a server the phone is registered with,
// from the address and port it registered with. Anyone: also any other
// source, once it has proven its address with a call token.
enum class AcceptFrom { Servers, Anyone };

enum class CodecPriority { Caller, Host };

struct EndpointOptions {
    std::uint32_t seed = 1;
    std::uint16_t requestedRefresh = 60;
    AcceptFrom acceptFrom = AcceptFrom::Servers;
    // Incoming dialogs whose set-up has not finished: overall, and per source
    // address (per address and port for the servers the phone is registered with).
    std::size_t maxSetups = 32;
    std::size_t maxSetupsPerSource = 4;
    // Replies sent without a dialog (call tokens, refusals, INVAL): at most this many a second.
    int statelessRepliesPerSecond = 200;
    // An established call that hears nothing from its peer for this long is lost.
    TimeMs silenceTimeout = 60000;
    // How often a call asks for a PONG: its round trip is measured, its peer's
    // receiver report read, a silent peer noticed and NATs kept open.
    TimeMs pingInterval = 5000;
    // How often a call with media reports its network figures (CallStatistics); 0: never.
    TimeMs statisticsInterval = 0;
    // Whose order picks the codec of a call that comes in: the caller's, as a
    // phone must (the PBX can carry what it asked for), or ours, as a PBX does
    // (Asterisk's default codecpriority=host).
    CodecPriority incomingCodecPriority = CodecPriority::Caller;
};

// Whether calls are encrypted: never, when the other side offers it, or
// always (a call the other side will not encrypt ends instead).
enum class EncryptionPolicy { Off, Offered, Required };

struct CallParams {
    std::string calledNumber;
    std::string username; // empty: none sent
    std::string password;
    std::string callerName;
    std::string callerNumber;
    FormatOrder formats; // empty: the endpoint's
    EncryptionPolicy encryption = EncryptionPolicy::Offered;
    bool autoAnswer = false; // ask the callee to answer without ringing (intercom, paging)
};

struct EndpointStats {
    std::uint64_t received = 0;
    std::uint64_t malformed = 0;
    std::uint64_t spoofed = 0;
    std::uint64_t outOfWindow = 0;
    std::uint64_t duplicates = 0;
    std::uint64_t unknownDialog = 0;
    std::uint64_t metaDropped = 0;
    std::uint64_t retransmitted = 0;
    std::uint64_t refused = 0;        // NEWs and requests answered without state (refused or challenged)
    std::uint64_t setupsDropped = 0;  // incoming set-ups over the limits or left half-open
    std::uint64_t repliesSuppressed = 0; // stateless replies withheld by the rate limit
    std::uint64_t undecryptable = 0;
};

class Endpoint {
public:
    explicit Endpoint(EndpointOptions options);
    virtual ~Endpoint();
    Endpoint(const Endpoint &) = delete;
    Endpoint &operator=(const Endpoint &) = delete;

    // Incoming calls ask for a call id; -1 refuses the call as busy.
    void setIncomingCallAllocator(std::function<int()> allocate) { allocateIncoming_ = std::move(allocate); }
    // Whether a call id would be free now: a caller is refused as busy before its set-up starts.
    void setIncomingCallAvailable(std::function<bool()> available) { incomingAvailable_ = std::move(available); }
    // The formats calls may use, most wanted first: offered in this order,
    // and the first one a caller offers is the one its call gets.
    void setFormats(FormatOrder order);
    void setAcceptFrom(AcceptFrom who) { options_.acceptFrom = who; }
    void setSilenceTimeout(TimeMs timeout) { options_.silenceTimeout = std::max<TimeMs>(timeout, 1000); }
    void setStatisticsInterval(TimeMs interval, TimeMs now);
    // Where a call's jitter-buffer figures come from, for its receiver reports.
    void setPlayoutSource(std::function<PlayoutFigures(int callId)> source) { playoutOf_ = std::move(source); }
    // Encryption of incoming calls (outgoing calls carry their own in CallParams).
    void setEncryption(EncryptionPolicy policy) { incomingEncryption_ = policy; }
    // Incoming calls that come in on this registration (see registrationOf) follow
    // `policy` instead; kept until the registration is stopped.
    void setRegistrationEncryption(int id, EncryptionPolicy policy) { registrationEncryption_[id] = policy; }

    void receive(const NetAddress &from, std::span<const std::uint8_t> bytes, TimeMs now);
    void tick(TimeMs now);
    [[nodiscard]] TimeMs nextDeadline() const;

    // Registration (client role).
    void startRegistration(int id, const NetAddress &server, std::string user, std::string password, TimeMs now);
    void stopRegistration(int id, TimeMs now);
    // A registration whose server could not be resolved or reached.
    void reportRegistrationFailure(int id, int reply);

    // Calls.
    void placeCall(int callId, const NetAddress &peer, CallParams params, TimeMs now);
    void answer(int callId, TimeMs now);
    void reject(int callId, TimeMs now, std::uint8_t causeCode = wire::cause::CallRejected,
                const std::string &cause = "Call rejected");
    void hangup(int callId, TimeMs now, std::uint8_t causeCode = wire::cause::NormalClearing);
    void hangupAll(TimeMs now);
    void sendControl(int callId, wire::Control control, TimeMs now);
    void sendDtmf(int callId, char digit, TimeMs now);
    void sendText(int callId, const std::string &text, TimeMs now);
    void quelch(int callId, bool musicOnHold, TimeMs now);
    void unquelch(int callId, TimeMs now);
    // Asterisk carries a TRANSFER out by hanging up our leg, and refuses one
    // only in its log: a call still ours after this long was not taken.
    static constexpr TimeMs TransferPatience = 5000;
    void transfer(int callId, const std::string &number, TimeMs now);
    void sendVoice(int callId, std::uint64_t format, std::uint32_t durationMs,
                   std::span<const std::uint8_t> payload, TimeMs now);
    void sendComfortNoise(int callId, std::uint8_t level, TimeMs now);
    // Encrypted calls whose peer takes RTKEY: a fresh transmit key.
    void rotateKey(int callId, TimeMs now);

    [[nodiscard]] bool hasCall(int callId) const { return calls_.contains(callId); }
    [[nodiscard]] bool canSendMedia(int callId) const;
    [[nodiscard]] std::vector<int> callIds() const;
    [[nodiscard]] std::optional<CallState> callState(int callId) const;
    // Our receiver report for a call, as the next PONG would carry it.
    [[nodiscard]] std::optional<wire::ReceiverReport> receiverReport(int callId) const;

    [[nodiscard]] std::vector<Datagram> takeDatagrams();
    [[nodiscard]] std::vector<Event> takeEvents();
    [[nodiscard]] bool hasEvents() const { return !events_.empty(); }
    [[nodiscard]] const EndpointStats &stats() const { return stats_; }

protected:
    // Extension points for a server; a phone keeps the defaults, so it has no
    // path that registers peers or challenges callers.
    //
    // Whether a NEW may open a dialog; when not, it was answered statelessly or dropped.
    virtual bool admitIncoming(const NetAddress &from, const wire::FullFrame &frame, const wire::IeList &ies,
                               TimeMs now);
    // A request outside any dialog other than NEW and POKE (REGREQ, REGREL).
    virtual void dialoglessRequest(const NetAddress &from, const wire::FullFrame &frame, const wire::IeList &ies,
                                   TimeMs now);
    // A frame for a local call number the endpoint did not open itself; true when taken.
    virtual bool extensionFrame(std::uint16_t local, const NetAddress &from, const wire::FullFrame &frame,
                                const wire::IeList &ies, TimeMs now);
    virtual void tickExtension(TimeMs now);
    [[nodiscard]] virtual TimeMs extensionDeadline() const { return Never; }
    // The AUTHREQ to send a caller before its call is accepted, or nothing to accept it at once.
    // `offeredEncryption`: the ENCRYPTION bits of the caller's NEW.
    struct IncomingChallenge {
        std::string challenge;
        std::vector<std::uint8_t> ies;
        // Set when the call is encrypted from this AUTHREQ on, with this key.
        std::optional<crypto::CallKey> key;
    };
    [[nodiscard]] virtual std::optional<IncomingChallenge> challengeIncoming(const std::string &username,
                                                                             std::uint16_t offeredEncryption);
    [[nodiscard]] virtual bool incomingAnswerValid(const std::string &username, const std::string &challenge,
                                                   const wire::IeList &answer);

    // Building blocks for the extension points.
    // True when the request carries a valid call token; otherwise it was
    // challenged (empty token) or refused with `rejection`, statelessly.
    bool tokenAdmits(const NetAddress &from, const wire::FullFrame &frame, const wire::IeList &ies,
                     wire::Command rejection, TimeMs now);
    [[nodiscard]] std::unique_ptr<ReliableDialog> openDialog(const NetAddress &peer, TimeMs now);
    // The peer's call number is known: frames without our number find the dialog.
    void bindRemote(ReliableDialog &link, std::uint16_t remoteCall);
    void retire(const ReliableDialog &link, TimeMs now);
    void send(const ReliableDialog &link, std::vector<std::uint8_t> bytes);
    void sendStateless(const NetAddress &to, const wire::FullFrame &request, wire::Command command,
                       std::span<const std::uint8_t> ies);
    // Checks the source and sequence of a frame for `link`; false when it must not be processed further.
    bool admitFrom(ReliableDialog &link, const NetAddress &from, const wire::FullFrame &frame, TimeMs now);
    void answerCommon(ReliableDialog &link, const wire::FullFrame &frame, TimeMs now);
    void finishAck(ReliableDialog &link, const wire::FullFrame &frame);
    void resendDue(ReliableDialog &link, TimeMs now);
    void report(Event event) { events_.push_back(std::move(event)); }
    EndpointStats &counters() { return stats_; }

private:
    struct Call;
    struct Registration;
    struct Closed {
        NetAddress peer;
        std::uint16_t remoteCall = 0;
        TimeMs until = 0;
        std::optional<crypto::CallKey> receiveKey;
        std::optional<crypto::CallKey> transmitKey;
    };
    using RemoteKey = std::pair<NetAddress, std::uint16_t>;

    // Routing (endpoint.cpp).
    // The key an arriving datagram must be decrypted with, when it belongs to an encrypted dialog.
    [[nodiscard]] std::optional<crypto::CallKey> receiveKeyFor(const NetAddress &from,
                                                               std::span<const std::uint8_t> bytes) const;
    void handleFull(const NetAddress &from, const wire::FullFrame &frame, TimeMs now);
    void handleMini(const NetAddress &from, const wire::MiniFrame &frame, TimeMs now);
    void handleDialogless(const NetAddress &from, const wire::FullFrame &frame, const wire::IeList &ies,
                          TimeMs now);
    bool handleClosed(const NetAddress &from, const wire::FullFrame &frame);
    // Sequence checks for an accepted source; false when the frame must not be processed further.
    bool admit(ReliableDialog &link, const wire::FullFrame &frame, TimeMs now);
    void linger(std::unique_ptr<ReliableDialog> link, TimeMs now);
    // Pings come often enough that a live peer is never taken for a silent one.
    [[nodiscard]] TimeMs pingEvery() const { return std::min(options_.pingInterval, options_.silenceTimeout / 3); }
    // Every reply that is not part of a dialog goes through the rate limit.
    void replyStateless(const NetAddress &to, std::vector<std::uint8_t> bytes);
    void learnRemote(ReliableDialog &link, const wire::FullFrame &frame);
    void rememberRtt(const ReliableDialog &link);

    // Calls (endpoint_calls.cpp).
    void callFrame(Call &call, const wire::FullFrame &frame, const wire::IeList &ies, TimeMs now);
    void callCommand(Call &call, const wire::FullFrame &frame, const wire::IeList &ies, TimeMs now);
    void callControl(Call &call, const wire::FullFrame &frame, TimeMs now);
    void openSetup(const NetAddress &from, const wire::FullFrame &frame, const wire::IeList &ies, TimeMs now);
    void sendAccept(Call &call, TimeMs now);
    // The phone challenges a caller only to encrypt the call, with the secret of
    // our registration at the caller's address; empty when it cannot.
    [[nodiscard]] std::optional<IncomingChallenge> encryptionChallenge(const NetAddress &from,
                                                                       const std::string &username,
                                                                       const std::string &calledNumber,
                                                                       std::string &secret) const;
    // Ends a call that encryption "required" must not carry in clear.
    void refuseClearCall(Call &call, TimeMs now);
    void sendNew(Call &call, std::span<const std::uint8_t> token, TimeMs now);
    void openMedia(Call &call, std::uint64_t format);
    static CallState stateOf(const Call &call);
    void emitState(const Call &call);
    void refuseTransfer(Call &call);
    void endCall(int callId, TimeMs now, int finalState = callstate::Free);
    void receiveVoice(Call &call, std::uint64_t format, std::uint32_t timestamp,
                      std::span<const std::uint8_t> payload, TimeMs now);
    // Call quality (endpoint_quality.cpp).
    void answerPing(Call &call, const wire::FullFrame &frame, TimeMs now);
    void probeAnswered(Call &call, const wire::FullFrame &frame, const wire::IeList &ies, TimeMs now);
    void sendProbes(Call &call, TimeMs now);
    void reportStatistics(Call &call, bool final);
    void tickStatistics(Call &call, TimeMs now);
    [[nodiscard]] wire::ReceiverReport ourReport(const Call &call) const;
    [[nodiscard]] Call *findCall(int callId);
    Call &addCall(int callId, bool outgoing, std::unique_ptr<ReliableDialog> link, int state);
    void sendOnCall(Call &call, wire::FrameType type, std::int64_t subclass, std::span<const std::uint8_t> payload,
                    TimeMs now);

    // Admission of incoming calls (endpoint_admission.cpp).
    void incomingNew(const NetAddress &from, const wire::FullFrame &frame, const wire::IeList &ies, TimeMs now);
    [[nodiscard]] bool fromRegisteredServer(const NetAddress &from) const;
    // The acknowledged registration an incoming call from `from` belongs to; -1 for none.
    [[nodiscard]] int registrationOf(const NetAddress &from, const std::string &calledNumber) const;
    [[nodiscard]] EncryptionPolicy incomingEncryption(const NetAddress &from, const std::string &calledNumber) const;
    [[nodiscard]] bool setupRoom(const NetAddress &from) const;
    void setupFrame(std::uint16_t local, const NetAddress &from, const wire::FullFrame &frame,
                    const wire::IeList &ies, TimeMs now);
    // The caller acknowledged our ACCEPT: the call gets its id and rings.
    void completeSetup(std::uint16_t local, TimeMs now);
    void dropSetup(std::uint16_t local, TimeMs now);
    void tickSetups(TimeMs now);
    void refuseStateless(const NetAddress &from, const wire::FullFrame &frame, std::uint8_t causeCode,
                         const std::string &cause);

    // Registration, client role (endpoint_registration.cpp).
    void registrationFrame(Registration &reg, const wire::FullFrame &frame, const wire::IeList &ies, TimeMs now);
    void sendRegistrationRequest(Registration &reg, std::span<const std::uint8_t> token,
                                 const std::vector<std::uint8_t> &auth, TimeMs now);
    void beginRegistrationAttempt(Registration &reg, TimeMs now);
    void registrationDone(Registration &reg, int reply, TimeMs now, int messages = 0);
    void tickRegistrations(TimeMs now);

    EndpointOptions options_;
    FormatOrder formats_;
    std::uint64_t capability_ = 0;
    EncryptionPolicy incomingEncryption_ = EncryptionPolicy::Offered;
    std::map<int, EncryptionPolicy> registrationEncryption_;
    std::function<int()> allocateIncoming_;
    std::function<bool()> incomingAvailable_;
    std::function<PlayoutFigures(int)> playoutOf_;
    CallNumberPool numbers_;

    CallTokens tokens_;
    TimeMs replyWindowStart_ = 0;
    int repliesInWindow_ = 0;

    std::map<int, std::unique_ptr<Call>> calls_;
    // Incoming calls whose set-up has not finished, by local call number; they hold no call id.
    std::map<std::uint16_t, std::unique_ptr<Call>> setups_;
    std::map<int, std::unique_ptr<Registration>> registrations_;
    std::map<std::uint16_t, std::unique_ptr<ReliableDialog>> lingering_;
    std::map<std::uint16_t, int> callByLocal_;
    std::map<std::uint16_t, int> registrationByLocal_;
    std::map<RemoteKey, std::uint16_t> byRemote_;
    std::map<std::uint16_t, Closed> closed_;
    std::map<NetAddress, TimeMs> rttByPeer_;

    std::vector<Datagram> datagrams_;
    std::vector<Event> events_;
    EndpointStats stats_;
};

} // namespace iax::protocol
