/*
 * Keeps one libpulse connection per process and an up-to-date copy of the server's device list.
 * connect() opens it and waits for the first listing; after that everything is driven by callbacks
 * on the loop's thread. A ready context subscribes to changes, each change leads to refresh(), and
 * the last of its replies calls publish(), which swaps in the new list. When a connection that has
 * listed once is lost, a timer tries again until the server is back, and listeners hear of both
 * turns.
 */
#include "pulse_context.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace iax::audio {

namespace {

using namespace std::chrono_literals;

// A server that is there answers within milliseconds; one that is wedged
// must not hold up the phone's start for long.
constexpr auto kConnectTimeout = 2s;
// After the server went away: how often to look for it again. Sound is back
// within a second of the server's return.
constexpr pa_usec_t kReconnectInterval = 500 * PA_USEC_PER_MSEC;

std::mutex sharedMutex;
// Weak, so the connection ends with its last holder; the next connect() then opens a new one.
std::weak_ptr<PulseContext> shared;

} // namespace

std::shared_ptr<PulseContext> PulseContext::connect(const AudioApplication &application)
{
    // Held through open(), so a second caller waits for the first attempt and shares its result
    // instead of opening another connection. The application details of later callers are not used
    // while a connection exists.
    std::lock_guard lock(sharedMutex);
    if (auto existing = shared.lock())
        return existing;
    std::shared_ptr<PulseContext> created(new PulseContext(application));
    if (!created->open(kConnectTimeout))
        return nullptr;
    shared = created;
    return created;
}

PulseContext::PulseContext(const AudioApplication &application) : application_(application) {}

PulseContext::~PulseContext()
{
    if (loop_ == nullptr)
        return;
    {
        Lock lock(*this);
        closing_ = true;
        // A pending timer points at this object, so it must be gone before the object is.
        if (reconnect_ != nullptr) {
            pa_threaded_mainloop_get_api(loop_)->time_free(reconnect_);
            reconnect_ = nullptr;
        }
        dropContext();
    }
    // Stopping waits for the loop's thread to end, and that thread may need the lock; hence the
    // block above releases it first.
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
}

PulseContext::Lock::Lock(const PulseContext &context) : loop_(context.loop_)
{
    // libpulse forbids this on the loop's own thread: callbacks already hold the lock and must not
    // create a Lock.
    pa_threaded_mainloop_lock(loop_);
}

PulseContext::Lock::~Lock()
{
    pa_threaded_mainloop_unlock(loop_);
}

bool PulseContext::open(std::chrono::milliseconds timeout)
{
    loop_ = pa_threaded_mainloop_new();
    if (loop_ == nullptr)
        return false;
    pa_threaded_mainloop_set_name(loop_, "iax-pulse");
    {
        Lock lock(*this);
        startContext();
    }
    if (pa_threaded_mainloop_start(loop_) < 0)
        return false;
    // Ready means connected and listed: the first devices() has a list.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Looks every 5 ms, at most about 400 times in 2 s. The lock is released before each sleep so
    // that the loop's thread can run the callbacks being waited for.
    while (std::chrono::steady_clock::now() < deadline) {
        {
            Lock lock(*this);
            if (context_ == nullptr)
                return false; // refused: no server here
            if (listed_)
                return true;
        }
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

void PulseContext::startContext()
{
    pa_proplist *props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, application_.name.c_str());
    if (!application_.id.empty())
        pa_proplist_sets(props, PA_PROP_APPLICATION_ID, application_.id.c_str());
    if (!application_.iconName.empty())
        pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, application_.iconName.c_str());
    context_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), application_.name.c_str(), props);
    pa_proplist_free(props);
    if (context_ == nullptr)
        return;
    pa_context_set_state_callback(context_, &PulseContext::onState, this);
    // No autospawn: a desktop without a server uses the fallback driver
    // instead of getting a server started behind its back.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        dropContext();
}

void PulseContext::dropContext()
{
    if (context_ == nullptr)
        return;
    // Callbacks go first: disconnecting changes the state, which would otherwise call onState()
    // and drop the context a second time.
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_set_subscribe_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
    ready_ = false;
    // Replies still owed by the old context will not come. A count left above zero would make
    // refresh() on the next context wait for them forever.
    pendingReplies_ = 0;
    refreshAgain_ = false;
}

void PulseContext::scheduleReconnect()
{
    if (closing_ || reconnect_ != nullptr)
        return;
    timeval when{};
    // The timer takes an absolute time: now plus 500,000 microseconds.
    pa_timeval_add(pa_gettimeofday(&when), kReconnectInterval);
    reconnect_ = pa_threaded_mainloop_get_api(loop_)->time_new(pa_threaded_mainloop_get_api(loop_), &when,
                                                              &PulseContext::onReconnectTimer, this);
}

void PulseContext::onReconnectTimer(pa_mainloop_api *api, pa_time_event *event, const struct timeval *, void *self)
{
    auto *me = static_cast<PulseContext *>(self);
    api->time_free(event);
    // Cleared before the attempt, because scheduleReconnect() does nothing while a timer is set,
    // and a failure inside startContext() may need a new one.
    me->reconnect_ = nullptr;
    me->startContext();
    if (me->context_ == nullptr)
        me->scheduleReconnect();
}

void PulseContext::onState(pa_context *context, void *self)
{
    auto *me = static_cast<PulseContext *>(self);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        me->ready_ = true;
        // Subscribed before the first listing, so a change during it is noticed and causes another
        // listing.
        pa_context_set_subscribe_callback(context, &PulseContext::onEvent, me);
        if (pa_operation *op = pa_context_subscribe(
                context,
                static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE |
                                                    PA_SUBSCRIPTION_MASK_SERVER),
                nullptr, nullptr))
            pa_operation_unref(op);
        me->refresh();
        me->notify(true);
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED: {
        // Read before dropContext() clears it. A failed retry was never ready, so listeners hear
        // of a loss once, not at every attempt.
        const bool wasReady = me->ready_;
        me->dropContext();
        if (wasReady)
            me->notify(false);
        // Only a server that answered once is waited for: at start, no
        // answer means the fallback driver.
        if (me->listed_)
            me->scheduleReconnect();
        break;
    }
    default: break;
    }
}

void PulseContext::onEvent(pa_context *, pa_subscription_event_type_t, std::uint32_t, void *self)
{
    static_cast<PulseContext *>(self)->refresh();
}

void PulseContext::refresh()
{
    if (context_ == nullptr)
        return;
    if (pendingReplies_ > 0) {
        refreshAgain_ = true; // a listing is under way: one more after it, with what changed since
        return;
    }
    gathering_ = {};
    gatheredSources_.clear();
    // One each for server, sinks and sources. A request that could not be sent is taken off at
    // once: with one refused, two replies complete the listing. Replies arrive on this same
    // thread, so none can come in before the count is right.
    pendingReplies_ = 3;
    for (pa_operation *op : {pa_context_get_server_info(context_, &PulseContext::onServer, this),
                             pa_context_get_sink_info_list(context_, &PulseContext::onSink, this),
                             pa_context_get_source_info_list(context_, &PulseContext::onSource, this)}) {
        if (op != nullptr)
            pa_operation_unref(op);
        else
            --pendingReplies_;
    }
    if (pendingReplies_ == 0)
        publish();
}

void PulseContext::onServer(pa_context *, const pa_server_info *info, void *self)
{
    auto *me = static_cast<PulseContext *>(self);
    if (info != nullptr) {
        me->gathering_.defaultSink = info->default_sink_name != nullptr ? info->default_sink_name : "";
        me->gathering_.defaultSource = info->default_source_name != nullptr ? info->default_source_name : "";
    }
    if (--me->pendingReplies_ == 0)
        me->publish();
}

void PulseContext::onSink(pa_context *, const pa_sink_info *info, int eol, void *self)
{
    auto *me = static_cast<PulseContext *>(self);
    if (eol == 0 && info != nullptr) {
        me->gathering_.devices.push_back({info->name, info->description != nullptr ? info->description : info->name,
                                          false});
        return;
    }
    // The end of the list and an error both land here, and each counts as the one reply.
    if (--me->pendingReplies_ == 0)
        me->publish();
}

void PulseContext::onSource(pa_context *, const pa_source_info *info, int eol, void *self)
{
    auto *me = static_cast<PulseContext *>(self);
    if (eol == 0 && info != nullptr) {
        // A monitor records what a speaker plays: never a microphone.
        if (info->monitor_of_sink == PA_INVALID_INDEX)
            me->gatheredSources_.push_back(
                {info->name, info->description != nullptr ? info->description : info->name, true});
        return;
    }
    if (--me->pendingReplies_ == 0)
        me->publish();
}

void PulseContext::publish()
{
    // Sources were gathered apart so that sinks come first whichever reply ends first.
    gathering_.devices.insert(gathering_.devices.end(), gatheredSources_.begin(), gatheredSources_.end());
    {
        std::lock_guard lock(listMutex_);
        list_ = std::move(gathering_);
    }
    gathering_ = {};
    gatheredSources_.clear();
    // Rises with each finished listing, even one equal to the last. The list is stored before this
    // and listed_, so whoever sees either change finds the new list.
    ++generation_;
    listed_ = true;
    // However many changes came in meanwhile, one more listing covers them. The count is zero
    // here, so refresh() starts at once.
    if (std::exchange(refreshAgain_, false))
        refresh();
}

PulseDeviceList PulseContext::devices() const
{
    std::lock_guard lock(listMutex_);
    return list_;
}

void PulseContext::addListener(const void *owner, ConnectionListener listener)
{
    Lock lock(*this);
    listeners_.emplace_back(owner, std::move(listener));
}

void PulseContext::removeListener(const void *owner)
{
    Lock lock(*this);
    std::erase_if(listeners_, [owner](const auto &entry) { return entry.first == owner; });
}

void PulseContext::notify(bool ready)
{
    // A listener must not add or remove listeners: that takes the Lock on the loop's thread and
    // would change the vector being walked.
    for (auto &[owner, listener] : listeners_)
        listener(ready);
}

} // namespace iax::audio
