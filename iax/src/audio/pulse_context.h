// The process's one connection to the desktop's sound server (PulseAudio, or
// PipeWire through its pulse server): a threaded main loop, the context, and
// the server's device list kept current by subscription. Every driver in the
// process shares it, so one thread serves all streams.
//
// Locking is libpulse's: the main loop's lock guards every pa_* call made
// outside its thread, and callbacks run on that thread with the lock held.
// The device list has a mutex of its own so readers never wait for the loop.
#pragma once

#include <pulse/pulseaudio.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "media_port.h"

namespace iax::audio {

struct PulseDevice {
    std::string name;        // the server's name for it, which streams connect to
    std::string description; // what the desktop shows
    bool input = false;      // a source (monitors are left out)
};

struct PulseDeviceList {
    std::vector<PulseDevice> devices; // sinks first, then sources, each in the server's order
    std::string defaultSink;
    std::string defaultSource;
};

class PulseContext {
public:
    // The shared connection, or nullptr when no server answers in time. Never
    // starts a server of its own.
    [[nodiscard]] static std::shared_ptr<PulseContext> connect(const AudioApplication &application);
    ~PulseContext();
    PulseContext(const PulseContext &) = delete;
    PulseContext &operator=(const PulseContext &) = delete;

    [[nodiscard]] PulseDeviceList devices() const;
    // Bumped whenever the device list or the server's defaults change.
    [[nodiscard]] unsigned generation() const { return generation_.load(); }

    // Called on the main loop's thread (lock held) when the connection is
    // ready again after the server went away, and when it is lost; drivers
    // rebuild their streams from it. One listener per driver.
    using ConnectionListener = std::function<void(bool ready)>;
    void addListener(const void *owner, ConnectionListener listener);
    void removeListener(const void *owner);

    // Holds the main loop's lock: pa_* calls on the context and its streams.
    class Lock {
    public:
        explicit Lock(const PulseContext &context);
        ~Lock();
        Lock(const Lock &) = delete;
        Lock &operator=(const Lock &) = delete;

    private:
        pa_threaded_mainloop *loop_;
    };
    // Only under Lock or on the loop's thread; nullptr while disconnected.
    [[nodiscard]] pa_context *context() const { return ready_ ? context_ : nullptr; }
    [[nodiscard]] pa_threaded_mainloop *loop() const { return loop_; }

private:
    explicit PulseContext(const AudioApplication &application);
    bool open(std::chrono::milliseconds timeout);
    void startContext();
    void dropContext();
    void scheduleReconnect();
    void refresh();
    void publish();
    void notify(bool ready);

    static void onState(pa_context *context, void *self);
    static void onEvent(pa_context *context, pa_subscription_event_type_t type, std::uint32_t index, void *self);
    static void onServer(pa_context *context, const pa_server_info *info, void *self);
    static void onSink(pa_context *context, const pa_sink_info *info, int eol, void *self);
    static void onSource(pa_context *context, const pa_source_info *info, int eol, void *self);
    static void onReconnectTimer(pa_mainloop_api *api, pa_time_event *event, const struct timeval *when, void *self);

    AudioApplication application_;
    pa_threaded_mainloop *loop_ = nullptr;
    pa_context *context_ = nullptr;
    bool ready_ = false;
    bool closing_ = false;
    pa_time_event *reconnect_ = nullptr;

    // Loop thread: the listing being gathered and how many replies it awaits.
    PulseDeviceList gathering_;
    std::vector<PulseDevice> gatheredSources_;
    int pendingReplies_ = 0;
    bool refreshAgain_ = false;

    mutable std::mutex listMutex_;
    PulseDeviceList list_;
    std::atomic<unsigned> generation_{0};
    std::atomic<bool> listed_{false};

    std::vector<std::pair<const void *, ConnectionListener>> listeners_;
};

} // namespace iax::audio
