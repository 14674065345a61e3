// A small IAX2 server for tests and the local demo: registrar with MD5 users,
// call tokens, extensions that echo, play a tone, ring, refuse, and calls to
// registered users. Every event is written as one JSON line.
#pragma once

#include <map>
#include <ostream>
#include <string>

#include "client/udp_socket.h"
#include "server_endpoint.h"
#include "server_config.h"
#include "tone.h"

namespace vesk::testserver {

class TestServer {
public:
    TestServer(ServerConfig config, iax::client::UdpSocket socket, bool requireCallTokens,
               std::uint16_t maxRefresh, std::ostream &log);
    // The endpoint reads the mailboxes where this object keeps them.
    TestServer(const TestServer &) = delete;
    TestServer &operator=(const TestServer &) = delete;

    [[nodiscard]] int fd() const { return socket_.fd(); }
    [[nodiscard]] int port() const { return socket_.port(); }
    // Milliseconds until the server needs to run again.
    [[nodiscard]] int waitMs(iax::protocol::TimeMs now) const;
    // Reads what arrived, runs timers and media, sends, and reports.
    void process(iax::protocol::TimeMs now);
    // "call USER [NUMBER [CALLER_NUMBER [CALLER_NAME...]]]": call a registered user
    // (as 9000 "Test Server" unless told otherwise; "\n" in the caller fields is a
    // newline) and play the tone once answered.
    // "hangup ID": end the call with that id.
    // "mailbox USER NEW OLD": the voicemail count sent with USER's next
    // registration acknowledgements.
    // "tone ID HZ": the tone of a call the server placed is HZ (440 by default).
    // "hears ID HZ": report how much of the last second call ID sent us was
    // the tone HZ (calls the server placed).
    void command(const std::string &line, iax::protocol::TimeMs now);

private:
    enum class Role { Extension, Bridge, Originated };
    struct Leg {
        Role role = Role::Extension;
        Action action = Action::Ring;
        int peer = -1;
        bool answered = false;
        std::uint64_t format = 0;
        std::unique_ptr<ToneGenerator> tone{};
        double toneHz = ToneHz;
        std::unique_ptr<ToneListener> listener{};
        iax::protocol::TimeMs nextTone = 0;
        iax::protocol::TimeMs nextRotation = 0;
    };

    void handle(const iax::protocol::Event &event, iax::protocol::TimeMs now);
    void hangupCommand(const std::string &line, const std::string &idText, iax::protocol::TimeMs now);
    // "hears ID HZ" and "tone ID HZ".
    void toneCommand(const std::string &line, const std::string &verb, const std::string &idText,
                     const std::string &hzText);
    // "call USER": a call from us with a tone; returns its id. "intercom USER"
    // asks the phone to answer it without ringing, as Asterisk's Dial option `a` does.
    int originate(const iax::NetAddress &address, const std::string &user, const std::string &number,
                  const std::string &callerName, const std::string &callerNumber, iax::protocol::TimeMs now,
                  bool autoAnswer = false);
    // As Asterisk: the other side of the call goes to `number` and our leg
    // with the phone ends; a number that leads nowhere leaves the call as it
    // was (Asterisk only logs it).
    void transfer(int id, const std::string &number, iax::protocol::TimeMs now);
    void incoming(const iax::protocol::CallState &state, iax::protocol::TimeMs now);
    void stateChanged(const iax::protocol::CallState &state, iax::protocol::TimeMs now);
    void voice(const iax::protocol::Voice &voice, iax::protocol::TimeMs now);
    void startTone(Leg &leg, iax::protocol::TimeMs now);
    void rotateKeys(iax::protocol::TimeMs now);
    void encryptTowards(iax::protocol::CallParams &params, const std::string &user) const;
    void playTones(iax::protocol::TimeMs now);
    void emit(const std::string &json);

    ServerConfig config_;
    iax::client::UdpSocket socket_;
    iax::server::ServerEndpoint endpoint_;
    std::ostream &log_;
    std::map<int, Leg> legs_;
    int nextCallId_ = 1;
};

} // namespace vesk::testserver
