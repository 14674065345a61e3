// The processing thread: owns the socket, the protocol endpoint and every
// dialog. Public calls only queue commands; values they must return (call
// slot, registration id, selection) are decided under one short lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "client_events.h"
#include "common/media_port.h"
#include "iaxc.h"
#include "protocol/endpoint.h"
#include "resolver.h"
#include "udp_socket.h"

namespace iax::client {

class Client {
public:
    // Empty when no socket can be bound.
    [[nodiscard]] static std::unique_ptr<Client> create(int audioType, int slots, const AudioFiles &files,
                                                        int preferredPort, const AudioApplication &application = {});
    ~Client();
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;

    [[nodiscard]] int boundPort() const { return socket_.port(); }
    [[nodiscard]] MediaPort &media() { return *media_; }

    // The application's reports go here (none until one is set).
    void setEventSink(EventSink sink);
    int start();
    int stop();
    [[nodiscard]] bool onProcessingThread() const;

    void setCallerId(std::string name, std::string number);
    void setFormats(int preferred, int allowed);
    void setFormatOrder(protocol::FormatOrder order);
    void setAcceptFrom(int who);
    void setSilenceTimeout(int seconds);
    void setStatisticsInterval(int seconds);
    void setEncryption(int mode);
    int setRegistrationEncryption(int id, int mode);

    int registerAt(const std::string &user, const std::string &password, const std::string &host);
    int unregister(int id);

    int call(const std::string &dial);
    void answer(int slot);
    void reject(int slot);
    void rejectBusy(int slot);
    void hangup(int slot);
    void hangupAll();
    int select(int slot);
    [[nodiscard]] int selected() const;
    int quelch(int slot, bool musicOnHold);
    int unquelch(int slot);
    void transfer(int slot, const std::string &number);
    int conference(int slotA, int slotB);
    void sendDtmf(char digit);
    void sendText(const std::string &text);

    void setDropEvery(int n) { dropEvery_ = n; }
    [[nodiscard]] iaxc_statistics statistics() const;

private:
    using Command = std::function<void(protocol::TimeMs)>;
    struct Server {
        NetAddress address;
        std::string user;
        std::string password;
    };

    Client(int slots, UdpSocket socket, std::unique_ptr<MediaPort> media);
    void post(Command command);
    // Any thread: makes the processing thread run a round now.
    void wake();
    void run();
    // How long the processing thread may sleep: until the endpoint's next deadline.
    [[nodiscard]] int waitLimitMs();
    void iterate(int timeoutMs);
    // A beat's thread: a voice frame is ready (MediaPort::setFrameReady).
    void sendReadyMedia();
    void runCommands(protocol::TimeMs now);
    void receiveDatagrams(protocol::TimeMs now);
    void pumpMedia(protocol::TimeMs now);
    void flush();
    void deliverEvents();
    void refuseRegistration(int id, const std::string &why);
    void deliverStatusText(int callNo, const std::string &text);
    void deliver(const ClientEvent &event);
    void deliverCallState(const protocol::CallState &state);
    void freeSlot(int slot);
    [[nodiscard]] bool slotValid(int slot) const { return slot >= 0 && slot < static_cast<int>(slots_.size()); }
    [[nodiscard]] int allocateIncoming();
    void placeResolved(int slot, std::uint64_t ticket, std::optional<NetAddress> address, protocol::CallParams params,
                       protocol::TimeMs now);
    void announceSelection(int previous, int current);
    [[nodiscard]] protocol::TimeMs now() const;

    // Shared under mutex_: the command queue, slots, selection, settings.
    mutable std::mutex mutex_;
    std::vector<Command> commands_;
    enum class Slot { Free, Busy };
    std::vector<Slot> slots_;
    int selected_ = -1;
    int nextRegistrationId_ = 0;
    std::string callerName_;
    std::string callerNumber_;
    protocol::FormatOrder formatOrder_;
    protocol::EncryptionPolicy encryption_ = protocol::EncryptionPolicy::Offered;
    std::optional<Server> lastServer_;
    EventSink sink_;
    std::uint64_t nextTicket_ = 1;

    // Held by whoever runs a round of work: the processing thread, or a
    // beat's thread sending a ready frame (sendReadyMedia). The socket's
    // traffic, the endpoint and the round's bookkeeping below go only under it.
    std::mutex roundMutex_;
    UdpSocket socket_;
    std::unique_ptr<MediaPort> media_;
    protocol::Endpoint endpoint_;
    std::map<int, std::uint64_t> pendingDials_; // slot -> ticket, while the name is looked up
    std::set<int> mediaCalls_;
    std::set<int> unregistered_;
    std::vector<std::uint8_t> buffer_;
    std::uint64_t sendCounter_ = 0; // datagrams seen by setDropEvery's count

    int wakeFd_ = -1;
    std::atomic<bool> running_{false};
    std::thread thread_;
    std::atomic<int> dropEvery_{0};
    std::atomic<std::uint64_t> sentCount_{0};
    std::atomic<std::uint64_t> receivedCount_{0};
    std::atomic<std::uint64_t> droppedByTest_{0};
    mutable std::mutex statsMutex_;
    protocol::EndpointStats stats_;
    Resolver resolver_;
};

} // namespace iax::client
