/*
 * Turns a host and port into a socket address on one worker thread. resolve() queues a job, and
 * run() takes the jobs in order and hands each result to the job's callback. mutex_ guards the
 * queue and the stop flag, and wake_ signals a change to either.
 */
#include "resolver.h"

#include <netdb.h>

#include <memory>

namespace iax::client {

namespace {

std::optional<NetAddress> lookUp(const HostPort &where, bool allowIpv6)
{
    if (auto numeric = NetAddress::fromNumeric(where.host, where.port))
        return numeric;
    addrinfo hints{};
    hints.ai_family = allowIpv6 ? AF_UNSPEC : AF_INET;
    // Without a socket type, getaddrinfo would list an address once for each type.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo *found = nullptr;
    const std::string port = std::to_string(where.port);
    if (::getaddrinfo(where.host.c_str(), port.c_str(), &hints, &found) != 0 || !found)
        return std::nullopt;
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> owner(found, ::freeaddrinfo);
    for (const addrinfo *a = found; a; a = a->ai_next) {
        const NetAddress address = NetAddress::fromSockaddr(a->ai_addr, a->ai_addrlen);
        if (address.valid())
            return address;
    }
    return std::nullopt;
}

} // namespace

Resolver::Resolver(bool allowIpv6) : allowIpv6_(allowIpv6), worker_([this] { run(); })
{
}

Resolver::~Resolver()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void Resolver::resolve(HostPort where, Done done)
{
    {
        std::lock_guard lock(mutex_);
        queue_.emplace_back(std::move(where), std::move(done));
    }
    wake_.notify_one();
}

void Resolver::run()
{
    for (;;) {
        std::pair<HostPort, Done> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Stopping is tested before the queue, so jobs still waiting are dropped and their
            // callbacks do not run.
            if (stopping_)
                return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        // The lock is released by now, so resolve() does not wait for a lookup and a callback may
        // call it.
        job.second(lookUp(job.first, allowIpv6_));
    }
}

} // namespace iax::client
