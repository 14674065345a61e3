/*
 * Runs a softphone's calls and registrations on one thread that sleeps in poll until a datagram, a
 * wake-up or a protocol deadline. Public methods settle what they must return under mutex_, then
 * queue a closure that the next round runs with the endpoint. Each round runs commands, reads
 * datagrams, ticks the endpoint, moves encoded frames into it, sends what it produced and reports
 * events to the application or the media engine. A ready frame can also be sent from the media
 * engine's own thread, so roundMutex_ keeps the two from using the endpoint at once. Where both
 * locks are needed, roundMutex_ is taken first and mutex_ is held only briefly inside it.
 */
#include "client.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <limits>
#include <random>

namespace iax::client {

using protocol::TimeMs;

namespace {

// Everything that needs the thread wakes it (commands, datagrams, the media
// engine, protocol deadlines); the idle wait is only a backstop.
constexpr int MaxFramesPerTick = 10;

// The seed is drawn from the system for each client, so two runs do not start from the same one.
protocol::EndpointOptions clientOptions()
{
    protocol::EndpointOptions options;
    options.seed = std::random_device{}();
    return options;
}

} // namespace

// Returns null as soon as the socket, the media engine or the wake descriptor is unavailable;
// whatever was already built is released by its owner. The client comes back idle: nothing is
// received or sent until start().
std::unique_ptr<Client> Client::create(int audioType, int slots, const AudioFiles &files, int preferredPort,
                                       const AudioApplication &application)
{
    auto socket = UdpSocket::open(preferredPort);
    if (!socket)
        return nullptr;
    auto media = makeMediaPort(audioType, files, application);
    if (!media)
        return nullptr;
    // Zero or a negative slot count still gives one slot. The count is fixed from here on, which
    // is why slotValid can read the size of slots_ without the lock.
    std::unique_ptr<Client> client(new Client(std::max(1, slots), std::move(*socket), std::move(media)));
    if (client->wakeFd_ < 0)
        return nullptr;
    return client;
}

Client::Client(int slots, UdpSocket socket, std::unique_ptr<MediaPort> media)
    : slots_(static_cast<std::size_t>(slots), Slot::Free), socket_(std::move(socket)), media_(std::move(media)),
      endpoint_(clientOptions()), buffer_(4096), resolver_(socket_.dualStack())
{
    // Must exist before the callbacks below are installed and before setFormatOrder, since all of
    // them can end in wake(), which writes to it. A failure leaves it negative for create() to
    // notice.
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    media_->setWakeUp([this] { wake(); });
    media_->setFrameReady([this] { sendReadyMedia(); });
    endpoint_.setIncomingCallAllocator([this] { return allocateIncoming(); });
    endpoint_.setPlayoutSource([this](int callId) { return media_->playoutFigures(callId); });
    // Only asks whether a slot is free and reserves nothing; allocateIncoming is what takes one.
    endpoint_.setIncomingCallAvailable([this] {
        std::lock_guard lock(mutex_);
        return std::find(slots_.begin(), slots_.end(), Slot::Free) != slots_.end();
    });
    // An empty order selects everything the media engine supports. The command it queues waits for
    // the first round after start().
    setFormatOrder({});
}

// stop() returns without joining when the client was already stopped from its own event callback,
// so the thread may still need joining here. Only once both threads are done can the descriptor
// they write to be closed.
Client::~Client()
{
    stop();
    if (thread_.joinable())
        thread_.join();
    // A stop from inside the event callback leaves the media thread running,
    // and it wakes us through wakeFd_.
    media_->stop();
    if (wakeFd_ >= 0)
        ::close(wakeFd_);
}

// The steady clock does not jump when the system time is set, so deadlines computed from it keep
// their distance.
TimeMs Client::now() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Takes effect from the next event; one being delivered at this moment still goes to the previous
// sink, of which deliver() holds a copy.
void Client::setEventSink(EventSink sink)
{
    std::lock_guard lock(mutex_);
    sink_ = std::move(sink);
}

// Does nothing when already running. Returns -1 when the system refuses a new thread.
int Client::start()
{
    if (running_)
        return 0;
    // A stop from the event callback leaves a finished or finishing thread behind. Assigning a new
    // thread over a joinable one would terminate the program.
    if (thread_.joinable())
        thread_.join();
    media_->start();
    // Set before the thread exists: run() tests it first and would otherwise leave after a single
    // round.
    running_ = true;
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error &) {
        running_ = false;
        return -1;
    }
    return 0;
}

bool Client::onProcessingThread() const
{
    return std::this_thread::get_id() == thread_.get_id();
}

// The exchange lets just one caller go on to the join; later or concurrent calls return at once.
int Client::stop()
{
    if (!running_.exchange(false))
        return 0;
    // Called from the event callback: the thread ends after this round.
    if (onProcessingThread())
        return 0;
    // The thread may be asleep with no time limit, so clearing running_ alone would not end it.
    wake();
    thread_.join();
    // Comes after the join because the thread's last round still takes frames from the media
    // engine.
    media_->stop();
    return 0;
}

// Commands run in the order queued, on the processing thread. The wake follows the unlock so that
// the thread does not wake only to wait for mutex_.
void Client::post(Command command)
{
    {
        std::lock_guard lock(mutex_);
        commands_.push_back(std::move(command));
    }
    wake();
}

// Adds one to the eventfd counter, so wake-ups that come before the thread reads it merge into one
// round. The write result can be ignored: a non-blocking counter too full to add to is already
// readable, and poll returns anyway.
void Client::wake()
{
    const std::uint64_t one = 1;
    (void)!::write(wakeFd_, &one, sizeof one);
}

void Client::run()
{
    // Named, so per-thread figures (top -H, /proc/PID/task) say whose they are.
    pthread_setname_np(pthread_self(), "iax-client");
    // Asleep until a datagram, a command, the media engine or the endpoint's
    // next deadline: an idle phone costs nothing between its registrations.
    while (running_)
        iterate(waitLimitMs());
    // Commands queued before the stop (hang-ups, releases) still go out.
    iterate(0);
}

// Turns the endpoint's next deadline into a poll timeout. With no deadline it is -1, an unlimited
// sleep; one already past gives 0; a deadline of 5020 at time 5000 gives 20. The lock is released
// before the sleep, so a ready frame can be sent meanwhile.
int Client::waitLimitMs()
{
    std::lock_guard round(roundMutex_);
    const TimeMs deadline = endpoint_.nextDeadline();
    if (deadline == protocol::Never)
        return -1;
    return static_cast<int>(std::clamp<TimeMs>(deadline - now(), 0, std::numeric_limits<int>::max()));
}

// One round of work. The sleep happens outside roundMutex_, and everything after it under that
// lock, including the application's callback.
void Client::iterate(int timeoutMs)
{
    pollfd fds[2] = {{socket_.fd(), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    ::poll(fds, 2, timeoutMs);
    // Emptied before the work starts: a wake that arrives during the round leaves the descriptor
    // readable and brings another round, so nothing queued late is missed.
    if (fds[1].revents & POLLIN) {
        std::uint64_t count = 0;
        (void)!::read(wakeFd_, &count, sizeof count);
    }
    std::lock_guard round(roundMutex_);
    // One time for the whole round, so commands, datagrams and timers agree on when it happened.
    const TimeMs t = now();
    runCommands(t);
    // Most wake-ups in a call are the media engine's, with nothing to read:
    // a receive that can only fail is a system call saved 50 times a second.
    if (fds[0].revents != 0)
        receiveDatagrams(t);
    // Timers run after the datagrams are read, so an answer already waiting in the socket is
    // counted before anything is judged overdue.
    endpoint_.tick(t);
    pumpMedia(t);
    flush();
    deliverEvents();
    std::lock_guard lock(statsMutex_);
    // A copy for statistics(), which can then be called from any thread without waiting for a
    // round.
    stats_ = endpoint_.stats();
}

void Client::sendReadyMedia()
{
    // Sent on the thread that encoded it, when no round runs: waking this
    // thread for every frame would cost a wake-up and a hand-off between
    // CPUs 50 times a second. A round that runs sends it itself, unless it
    // already took the media: the wake makes it run another.
    std::unique_lock round(roundMutex_, std::try_to_lock);
    if (!round.owns_lock() || !running_) {
        wake();
        return;
    }
    const TimeMs t = now();
    // Noted before sending: if the deadline is earlier afterwards, the processing thread is
    // sleeping too long and has to work out its timeout again.
    const TimeMs deadline = endpoint_.nextDeadline();
    pumpMedia(t);
    flush();
    // A frame sent reliably (a format change) has its retransmission to keep,
    // and events are delivered from the processing thread only.
    if (endpoint_.nextDeadline() < deadline || endpoint_.hasEvents())
        wake();
}

// Takes the whole queue at once and runs it with mutex_ free, because commands lock it themselves,
// for example through selected(). A command queued by one of these runs in the next round, which
// post() has already woken.
void Client::runCommands(TimeMs t)
{
    std::vector<Command> commands;
    {
        std::lock_guard lock(mutex_);
        commands.swap(commands_);
    }
    for (auto &command : commands)
        command(t);
}

// Reads until the socket has nothing more. The cap of 500 keeps a flood from holding up timers and
// media; what remains keeps the socket readable, so the next poll returns at once.
void Client::receiveDatagrams(TimeMs t)
{
    static thread_local std::uint64_t counter = 0;
    for (int i = 0; i < 500; ++i) {
        NetAddress from;
        const long n = socket_.receiveFrom(buffer_, from);
        if (n < 0)
            return;
        ++receivedCount_;
        // Read once, as another thread may change it between the test and the division. With 3,
        // the third, sixth and ninth datagrams are discarded; with 1, all of them; with 0, none.
        const int every = dropEvery_;
        if (every > 0 && ++counter % static_cast<std::uint64_t>(every) == 0) {
            ++droppedByTest_;
            continue;
        }
        endpoint_.receive(from, std::span(buffer_.data(), static_cast<std::size_t>(n)), t);
    }
}

// Moves encoded frames from the media engine to the endpoint, which turns them into datagrams for
// flush() to send. At most ten frames a call are taken in one go, so no call can hold up the rest.
void Client::pumpMedia(TimeMs t)
{
    OutgoingMedia out;
    for (const int id : mediaCalls_) {
        const bool sendable = endpoint_.canSendMedia(id);
        // Frames of a call that cannot send yet are taken and discarded. Left in place, they would
        // go out late, as old sound, once it can.
        for (int i = 0; i < MaxFramesPerTick && media_->takeOutgoing(id, out); ++i) {
            if (!sendable)
                continue;
            if (out.kind == OutgoingMedia::Kind::ComfortNoise)
                endpoint_.sendComfortNoise(id, out.noiseLevel, t);
            else
                endpoint_.sendVoice(id, out.format, out.durationMs,
                                    std::span(out.payload.data(), std::min(out.size, out.payload.size())), t);
        }
    }
}

// Sends what the endpoint has queued. A datagram dropped for testing has already left the
// endpoint, so to the protocol it looks lost on the network. The sent count covers only those the
// socket accepted.
void Client::flush()
{
    for (const auto &datagram : endpoint_.takeDatagrams()) {
        const int every = dropEvery_;
        if (every > 0 && ++sendCounter_ % static_cast<std::uint64_t>(every) == 0) {
            ++droppedByTest_;
            continue;
        }
        if (socket_.sendTo(datagram.to, datagram.bytes))
            ++sentCount_;
    }
}

// The sink is copied and called with mutex_ free. A callback may call back into this client, and
// selected() or call() would otherwise lock a mutex its own thread holds.
void Client::deliver(const ClientEvent &event)
{
    EventSink sink;
    {
        std::lock_guard lock(mutex_);
        sink = sink_;
    }
    if (sink)
        sink(event);
}

void Client::freeSlot(int slot)
{
    std::lock_guard lock(mutex_);
    if (slotValid(slot))
        slots_[static_cast<std::size_t>(slot)] = Slot::Free;
}

// Passes a call's state to the media engine and then to the application, on the processing thread.
// A state without the Active bit ends the use of the slot.
void Client::deliverCallState(const protocol::CallState &state)
{
    if (!(state.state & protocol::callstate::Active)) {
        // Freed before the application hears of it, so a callback that dials again at once can get
        // this slot.
        freeSlot(state.callId);
        media_->setCallPeer(state.callId, {});
    } else {
        media_->setCallPeer(state.callId, !state.remoteName.empty() ? state.remoteName : state.remote);
        if (state.state & protocol::callstate::Complete)
            media_->callAnswered(state.callId);
    }
    // The selected flag comes from the selection at this moment, not from the one in force when
    // the event was queued.
    deliver(CallStateReport{state, selected() == state.callId});
}

// The failure reaches the application before the text that says why, so the
// text is what a display shows last.
void Client::refuseRegistration(int id, const std::string &why)
{
    // This only queues an event in the endpoint; the deliverEvents call after it sends it out now,
    // ahead of the text.
    endpoint_.reportRegistrationFailure(id, protocol::regreply::Timeout);
    deliverEvents();
    deliverStatusText(-1, why);
}

void Client::deliverStatusText(int callNo, const std::string &text)
{
    deliver(StatusText{callNo, text});
}

// The media engine's part of the protocol's news stays here; the rest goes
// to the application, as do the media engine's own reports.
void Client::deliverEvents()
{
    for (auto &item : endpoint_.takeEvents()) {
        if (const auto *reg = std::get_if<protocol::RegistrationReply>(&item)) {
            deliver(*reg);
        } else if (const auto *state = std::get_if<protocol::CallState>(&item)) {
            deliverCallState(*state);
        } else if (auto *ended = std::get_if<protocol::CallEnded>(&item)) {
            deliver(std::move(*ended));
        } else if (const auto *refused = std::get_if<protocol::TransferRefused>(&item)) {
            deliver(*refused);
        } else if (auto *statistics = std::get_if<protocol::CallStatistics>(&item)) {
            deliver(std::move(*statistics));
        } else if (const auto *lost = std::get_if<protocol::ConnectionLost>(&item)) {
            deliver(*lost);
        } else if (const auto *opened = std::get_if<protocol::MediaOpened>(&item)) {
            // The call is opened in the media engine before its id joins mediaCalls_, from which
            // pumpMedia asks for frames. The selection is repeated because it may have been made
            // before this call had any media.
            media_->openCall(opened->callId, opened->format);
            mediaCalls_.insert(opened->callId);
            media_->selectCall(selected());
        } else if (const auto *closed = std::get_if<protocol::MediaClosed>(&item)) {
            media_->closeCall(closed->callId);
            mediaCalls_.erase(closed->callId);
        } else if (const auto *voice = std::get_if<protocol::Voice>(&item)) {
            media_->receiveVoice(voice->callId, voice->format, voice->timestamp, voice->payload);
        } else if (const auto *noise = std::get_if<protocol::ComfortNoise>(&item)) {
            media_->receiveComfortNoise(noise->callId, noise->level);
        } else if (const auto *dtmf = std::get_if<protocol::Dtmf>(&item)) {
            deliver(*dtmf);
        } else if (auto *text = std::get_if<protocol::Text>(&item)) {
            deliver(std::move(*text));
        }
    }
    AudioLevels levels;
    if (media_->takeLevels(levels.inputDb, levels.outputDb))
        deliver(levels);
    bool available = true;
    if (media_->takeDevicesAvailability(available))
        deliver(DevicesAvailability{available, selected()});
    RecordingEnd ended;
    // Several recordings may have ended since the last round, so this repeats until none is left.
    while (media_->takeRecordingEnd(ended))
        deliver(ended);
}

// Called by the endpoint during a round to give a new incoming call a slot; -1 means all are
// taken. Searching and marking happen under the same lock as in call(), so a dial and an incoming
// call cannot get the same slot.
int Client::allocateIncoming()
{
    int slot = -1;
    bool selectedNow = false;
    {
        std::lock_guard lock(mutex_);
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            if (slots_[i] == Slot::Free) {
                slots_[i] = Slot::Busy;
                slot = static_cast<int>(i);
                break;
            }
        }
        // A ringing call becomes the selected one when nothing else is in progress there.
        if (slot >= 0 && (selected_ < 0 || slots_[static_cast<std::size_t>(selected_)] == Slot::Free)) {
            selected_ = slot;
            selectedNow = true;
        }
    }
    // Done after unlocking, so the media engine is never called with mutex_ held.
    if (selectedNow)
        media_->selectCall(slot);
    return slot;
}

// Tells the media engine which call is selected and, if that changed, reports both calls again so
// the application sees the flag leave one and reach the other. A slot the endpoint has no state
// for is passed over.
void Client::announceSelection(int previous, int current)
{
    media_->selectCall(current);
    if (previous == current)
        return;
    for (const int slot : {previous, current})
        if (const auto state = endpoint_.callState(slot))
            deliverCallState(*state);
}

void Client::setCallerId(std::string name, std::string number)
{
    std::lock_guard lock(mutex_);
    callerName_ = std::move(name);
    callerNumber_ = std::move(number);
}

// Any value other than IAXC_ACCEPT_FROM_ANYONE gives the narrower policy.
void Client::setAcceptFrom(int who)
{
    const auto policy = who == IAXC_ACCEPT_FROM_ANYONE ? protocol::AcceptFrom::Anyone : protocol::AcceptFrom::Servers;
    post([this, policy](TimeMs) { endpoint_.setAcceptFrom(policy); });
}

// Held between one second and a day, so 0 becomes 1000 ms. The multiplication is done in TimeMs.
void Client::setSilenceTimeout(int seconds)
{
    const TimeMs timeout = static_cast<TimeMs>(std::clamp(seconds, 1, 86400)) * 1000;
    post([this, timeout](TimeMs) { endpoint_.setSilenceTimeout(timeout); });
}

// Unlike the silence timeout, zero is let through to the endpoint.
void Client::setStatisticsInterval(int seconds)
{
    const TimeMs interval = static_cast<TimeMs>(std::clamp(seconds, 0, 86400)) * 1000;
    post([this, interval](TimeMs t) { endpoint_.setStatisticsInterval(interval, t); });
}

void Client::setFormats(int preferred, int allowed)
{
    // The 32-bit interface reaches only the codecs below bit 31, as its callers expect.
    setFormatOrder(protocol::formatOrderFrom(static_cast<std::uint32_t>(preferred), static_cast<std::uint32_t>(allowed)));
}

// Cleans the order against what the media engine supports and falls back to the full supported set
// when nothing remains. It is kept twice: formatOrder_ serves the next call() at once, while the
// endpoint gets its copy through a command.
void Client::setFormatOrder(protocol::FormatOrder order)
{
    const std::uint64_t supported = media_->supportedFormats();
    order = protocol::cleanFormatOrder(order, supported);
    if (order.empty())
        order = protocol::formatOrderFrom(0, supported);
    {
        std::lock_guard lock(mutex_);
        formatOrder_ = order;
    }
    post([this, order](TimeMs) { endpoint_.setFormats(order); });
}

// Returns the id before anything is known about the server; -1 only means the host text could not
// be parsed. A failed lookup is reported later under that id.
int Client::registerAt(const std::string &user, const std::string &password, const std::string &host)
{
    const auto where = parseHostPort(host);
    if (!where)
        return -1;
    int id = 0;
    {
        std::lock_guard lock(mutex_);
        id = nextRegistrationId_++;
    }
    post([this, id, user, password, where = *where](TimeMs) {
        // The result is posted rather than used in the resolver's callback, so the endpoint is
        // touched only inside a round, and the time passed on is that of the later round.
        resolver_.resolve(where, [this, id, user, password, host = where.host](std::optional<NetAddress> address) {
            post([this, id, user, password, host, address](TimeMs t) {
                // unregister() may have come during the lookup. Ids are not handed out twice, so
                // entries in this set never block a later registration.
                if (unregistered_.contains(id))
                    return;
                if (!address) {
                    refuseRegistration(id, "cannot find the server " + host);
                    return;
                }
                if (socket_.reachesItself(*address)) {
                    refuseRegistration(id, "no server at " + address->toString());
                    return;
                }
                {
                    std::lock_guard lock(mutex_);
                    // Remembered once the address is known, before the server has replied. A dial
                    // string without a server uses this address and these credentials, and the
                    // latest lookup to finish wins.
                    lastServer_ = Server{*address, user, password};
                }
                endpoint_.startRegistration(id, *address, user, password, t);
            });
        });
    });
    return id;
}

// Accepts the ids handed out so far: after three registrations, 0 to 2. Repeating it for the same
// id still returns 0.
int Client::unregister(int id)
{
    {
        std::lock_guard lock(mutex_);
        if (id < 0 || id >= nextRegistrationId_)
            return -1;
    }
    post([this, id](TimeMs t) {
        // Covers a registration still waiting for its lookup, which the endpoint has not been told
        // of yet.
        unregistered_.insert(id);
        endpoint_.stopRegistration(id, t);
    });
    return 0;
}

namespace {

// An unknown mode counts as Offered, which is also the default of encryption_.
protocol::EncryptionPolicy encryptionPolicy(int mode)
{
    return mode == IAXC_ENCRYPTION_OFF        ? protocol::EncryptionPolicy::Off
           : mode == IAXC_ENCRYPTION_REQUIRED ? protocol::EncryptionPolicy::Required
                                              : protocol::EncryptionPolicy::Offered;
}

} // namespace

int Client::setRegistrationEncryption(int id, int mode)
{
    {
        std::lock_guard lock(mutex_);
        if (id < 0 || id >= nextRegistrationId_)
            return -1;
    }
    post([this, id, policy = encryptionPolicy(mode)](TimeMs) { endpoint_.setRegistrationEncryption(id, policy); });
    return 0;
}

// Stored for calls dialled from now on, whose parameters are copied in call(), and sent to the
// endpoint as well.
void Client::setEncryption(int mode)
{
    const auto policy = encryptionPolicy(mode);
    {
        std::lock_guard lock(mutex_);
        encryption_ = policy;
    }
    post([this, policy](TimeMs) { endpoint_.setEncryption(policy); });
}

// Reserves and selects a slot at once, so the number returned can be used straight away, even in a
// hangup() before the server's name is resolved. Returns -1 when the text cannot be parsed, when
// it names no server and none is remembered, or when no slot is free.
int Client::call(const std::string &dial)
{
    const auto parsed = parseDialString(dial);
    if (!parsed)
        return -1;
    int slot = -1;
    int previous = -1;
    protocol::CallParams params;
    std::optional<NetAddress> known;
    std::uint64_t ticket = 0;
    {
        std::lock_guard lock(mutex_);
        if (!parsed->server && !lastServer_)
            return -1;
        for (std::size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i] == Slot::Free) {
                slot = static_cast<int>(i);
                break;
            }
        if (slot < 0)
            return -1;
        slots_[static_cast<std::size_t>(slot)] = Slot::Busy;
        previous = std::exchange(selected_, slot);
        // Identifies this dial rather than its slot. Say slot 0 is dialled with ticket 5, hung up
        // and dialled again with ticket 6: the late lookup for 5 finds 6 in pendingDials_ and is
        // ignored.
        ticket = nextTicket_++;
        // Copied under the lock, so later changes to the caller id, formats or encryption do not
        // affect this call. A server named in the dial string comes with its own user and
        // password; the remembered ones go only to the remembered server.
        params.calledNumber = parsed->number;
        params.callerName = callerName_;
        params.callerNumber = callerNumber_;
        params.formats = formatOrder_;
        params.encryption = encryption_;
        if (parsed->server) {
            params.username = parsed->user;
            params.password = parsed->password;
        } else {
            params.username = lastServer_->user;
            params.password = lastServer_->password;
            known = lastServer_->address;
        }
    }
    post([this, slot, previous, ticket, params, known, server = parsed->server](TimeMs t) {
        // Needed for a known address too, since placeResolved refuses a slot without a matching
        // ticket.
        pendingDials_[slot] = ticket;
        announceSelection(previous, slot);
        if (known) {
            placeResolved(slot, ticket, known, params, t);
            return;
        }
        resolver_.resolve(*server, [this, slot, ticket, params](std::optional<NetAddress> address) {
            post([this, slot, ticket, params, address](TimeMs when) {
                placeResolved(slot, ticket, address, params, when);
            });
        });
    });
    return slot;
}

// Finishes a dial once its lookup has ended, whether or not it found an address. It runs as part
// of a command, so no hang-up can come between the ticket test and the call being placed.
void Client::placeResolved(int slot, std::uint64_t ticket, std::optional<NetAddress> address,
                           protocol::CallParams params, TimeMs t)
{
    const auto pending = pendingDials_.find(slot);
    if (pending == pendingDials_.end() || pending->second != ticket)
        return; // hung up while the name was being looked up
    // From here on hangup() goes to the endpoint, which knows the call once it is placed.
    pendingDials_.erase(pending);
    if (!address || socket_.reachesItself(*address)) {
        // The endpoint never heard of this call, so its end is reported from here, through the
        // same path that releases slots. The text follows for the same reason as in
        // refuseRegistration.
        deliverCallState({slot, protocol::callstate::Free, 0, params.calledNumber, {}, {}, {}, {}});
        deliverStatusText(slot, address ? "no server at " + address->toString() : "cannot find the server");
        return;
    }
    endpoint_.placeCall(slot, *address, std::move(params), t);
}

// Selects the call at once for selected(), and answers it in the next round. The endpoint is told
// first, so the reports that follow show the call as it stands after answering.
void Client::answer(int slot)
{
    if (!slotValid(slot))
        return;
    int previous = -1;
    {
        std::lock_guard lock(mutex_);
        previous = std::exchange(selected_, slot);
    }
    post([this, slot, previous](TimeMs t) {
        endpoint_.answer(slot, t);
        announceSelection(previous, slot);
    });
}

void Client::reject(int slot)
{
    post([this, slot](TimeMs t) { endpoint_.reject(slot, t); });
}

void Client::rejectBusy(int slot)
{
    post([this, slot](TimeMs t) { endpoint_.reject(slot, t, wire::cause::UserBusy, "Busy"); });
}

// A dial still waiting for its lookup exists only in pendingDials_. Removing it there makes the
// late result void, and the end is reported here; any other call is ended by the endpoint.
void Client::hangup(int slot)
{
    post([this, slot](TimeMs t) {
        if (pendingDials_.erase(slot) != 0) {
            deliverCallState({slot, protocol::callstate::Free, 0, {}, {}, {}, {}, {}});
            return;
        }
        endpoint_.hangup(slot, t);
    });
}

void Client::hangupAll()
{
    post([this](TimeMs t) {
        // The map is emptied in one step before any report goes out, so each lookup that finishes
        // later finds no ticket.
        for (const auto &[slot, ticket] : std::exchange(pendingDials_, {}))
            deliverCallState({slot, protocol::callstate::Free, 0, {}, {}, {}, {}, {}});
        endpoint_.hangupAll(t);
    });
}

// -1 is allowed and selects no call: with four slots the range is -1 to 3. The value changes at
// once, while the media engine and the application learn of it in the next round.
int Client::select(int slot)
{
    if (slot < -1 || slot >= static_cast<int>(slots_.size()))
        return -1;
    int previous = -1;
    {
        std::lock_guard lock(mutex_);
        previous = std::exchange(selected_, slot);
    }
    post([this, slot, previous](TimeMs) { announceSelection(previous, slot); });
    return 0;
}

int Client::selected() const
{
    std::lock_guard lock(mutex_);
    return selected_;
}

// Returning 0 means the slot number is valid and the request is queued, not that a call is there.
int Client::quelch(int slot, bool musicOnHold)
{
    if (!slotValid(slot))
        return -1;
    post([this, slot, musicOnHold](TimeMs t) {
        media_->setCallQuelched(slot, true);
        endpoint_.quelch(slot, musicOnHold, t);
    });
    return 0;
}

int Client::unquelch(int slot)
{
    if (!slotValid(slot))
        return -1;
    post([this, slot](TimeMs t) {
        media_->setCallQuelched(slot, false);
        endpoint_.unquelch(slot, t);
    });
    return 0;
}

void Client::transfer(int slot, const std::string &number)
{
    post([this, slot, number](TimeMs t) { endpoint_.transfer(slot, number, t); });
}

// Joins two different calls, or ends the conference when both are -1. A single -1 or the same slot
// twice is refused.
int Client::conference(int slotA, int slotB)
{
    const bool ending = slotA == -1 && slotB == -1;
    if (!ending && (!slotValid(slotA) || !slotValid(slotB) || slotA == slotB))
        return -1;
    post([this, slotA, slotB](TimeMs) { media_->setConference(slotA, slotB); });
    return 0;
}

void Client::sendDtmf(char digit)
{
    // Fixed when the key is pressed, so a selection made before the command runs does not send the
    // digit to another call. sendText does the same.
    const int slot = selected();
    post([this, slot, digit](TimeMs t) { endpoint_.sendDtmf(slot, digit, t); });
}

void Client::sendText(const std::string &text)
{
    const int slot = selected();
    post([this, slot, text](TimeMs t) { endpoint_.sendText(slot, text, t); });
}

// Combines two sources: the datagram counters are read live, while the protocol's figures are
// those copied at the end of the processing thread's last round. The two may therefore be slightly
// apart. test_dropped counts both directions.
iaxc_statistics Client::statistics() const
{
    iaxc_statistics out{};
    std::lock_guard lock(statsMutex_);
    out.received = static_cast<unsigned long>(receivedCount_);
    out.sent = static_cast<unsigned long>(sentCount_);
    out.malformed = stats_.malformed;
    out.spoofed = stats_.spoofed;
    out.out_of_window = stats_.outOfWindow;
    out.duplicates = stats_.duplicates;
    out.unknown_dialog = stats_.unknownDialog;
    out.meta_dropped = stats_.metaDropped;
    out.retransmitted = stats_.retransmitted;
    out.test_dropped = static_cast<unsigned long>(droppedByTest_);
    out.refused = stats_.refused;
    out.setups_dropped = stats_.setupsDropped;
    out.replies_suppressed = stats_.repliesSuppressed;
    out.undecryptable = stats_.undecryptable;
    return out;
}

} // namespace iax::client
