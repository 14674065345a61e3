// The server role on the protocol core, for iax-testserver and tests only:
// a registrar that challenges every registration with MD5, MD5
// authentication of incoming calls, and call tokens before either gets
// any state. The phone's library has none of this.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "protocol/endpoint.h"

namespace iax::server {

struct ServerOptions {
    // A PBX picks the codec of the calls phones place from its own order, as
    // Asterisk's default codecpriority=host does.
    protocol::EndpointOptions endpoint{.incomingCodecPriority = protocol::CodecPriority::Host};
    // The secret of a user; empty for users the server does not know.
    std::function<std::optional<std::string>(const std::string &user)> secretFor;
    bool requireCallToken = false;
    std::uint16_t grantedRefresh = 60;
    // A user's voicemail count for the MSGCOUNT of every REGACK ((old << 8) | new);
    // none: the user has no mailbox and the IE is left out.
    std::function<std::optional<std::uint16_t>(const std::string &user)> messageCountFor;
    // A user's encryption: Off, Offered (when the caller offers it) or Required
    // (a caller that does not offer it is refused, as Asterisk's forceencryption does).
    std::function<protocol::EncryptionPolicy(const std::string &user)> encryptionFor;
};

class ServerEndpoint : public protocol::Endpoint {
public:
    explicit ServerEndpoint(ServerOptions options);
    ~ServerEndpoint() override;

    [[nodiscard]] std::optional<NetAddress> registeredAddress(const std::string &user) const;

protected:
    bool admitIncoming(const NetAddress &from, const wire::FullFrame &frame, const wire::IeList &ies,
                       protocol::TimeMs now) override;
    void dialoglessRequest(const NetAddress &from, const wire::FullFrame &frame, const wire::IeList &ies,
                           protocol::TimeMs now) override;
    bool extensionFrame(std::uint16_t local, const NetAddress &from, const wire::FullFrame &frame,
                        const wire::IeList &ies, protocol::TimeMs now) override;
    void tickExtension(protocol::TimeMs now) override;
    [[nodiscard]] protocol::TimeMs extensionDeadline() const override;
    [[nodiscard]] std::optional<IncomingChallenge> challengeIncoming(const std::string &username,
                                                                     std::uint16_t offeredEncryption) override;
    [[nodiscard]] bool incomingAnswerValid(const std::string &username, const std::string &challenge,
                                           const wire::IeList &answer) override;

private:
    struct Session;

    [[nodiscard]] std::string nextChallenge();
    [[nodiscard]] protocol::EncryptionPolicy encryptionFor(const std::string &user) const;
    void sessionFrame(Session &session, const wire::FullFrame &frame, const wire::IeList &ies, protocol::TimeMs now);

    ServerOptions options_;
    std::uint32_t challengeCounter_;
    std::map<std::uint16_t, std::unique_ptr<Session>> sessions_;
    std::map<std::string, NetAddress> registeredPeers_;
};

} // namespace iax::server
