// Name lookups on a worker thread, so no caller ever waits for DNS.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "common/net_address.h"
#include "dial_string.h"

namespace iax::client {

class Resolver {
public:
    using Done = std::function<void(std::optional<NetAddress>)>;

    explicit Resolver(bool allowIpv6);
    ~Resolver();
    Resolver(const Resolver &) = delete;
    Resolver &operator=(const Resolver &) = delete;

    // `done` runs on the worker thread.
    void resolve(HostPort where, Done done);

private:
    void run();

    bool allowIpv6_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::pair<HostPort, Done>> queue_;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace iax::client
