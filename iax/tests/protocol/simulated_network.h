// Two protocol endpoints joined by a simulated network with a fake clock:
// loss, duplication and time are under the test's control.
#pragma once

#include <functional>
#include <vector>

#include "server_endpoint.h"

namespace iax::protocol::testing {

// Nothing travels until pump() or advance() runs. Events collect here for the whole test and are
// not cleared between steps.
struct SimulatedNetwork {
    Endpoint client;
    server::ServerEndpoint server;
    NetAddress clientAddress = *NetAddress::fromNumeric("127.0.0.1", 4569);
    // Used as the source when the client receives. pump() does not look at a datagram's
    // destination: whatever the client sends goes to the server.
    NetAddress serverAddress = *NetAddress::fromNumeric("127.0.0.1", 4570);
    TimeMs now = 1000000;
    // Return true to lose the datagram.
    std::function<bool(const Datagram &, bool fromClient)> lose;
    std::vector<Event> clientEvents;
    std::vector<Event> serverEvents;
    int delivered = 0;

    SimulatedNetwork(EndpointOptions clientOptions, server::ServerOptions serverOptions)
        : client(std::move(clientOptions)), server(std::move(serverOptions))
    {
    }

    // Delivers until both sides fall silent, without moving the clock. Both queues are emptied
    // before anything is delivered, so an answer travels in the next round. Events are taken
    // before the exit check, which picks up those raised by the last delivery. The round limit
    // keeps two endpoints that answer each other forever from hanging the test.
    void pump()
    {
        for (int round = 0; round < 1000; ++round) {
            auto fromClient = client.takeDatagrams();
            auto fromServer = server.takeDatagrams();
            for (auto &e : client.takeEvents())
                clientEvents.push_back(std::move(e));
            for (auto &e : server.takeEvents())
                serverEvents.push_back(std::move(e));
            if (fromClient.empty() && fromServer.empty())
                return;
            for (const auto &d : fromClient)
                if (!lose || !lose(d, true)) {
                    ++delivered;
                    server.receive(clientAddress, d.bytes, now);
                }
            for (const auto &d : fromServer)
                if (!lose || !lose(d, false)) {
                    ++delivered;
                    client.receive(serverAddress, d.bytes, now);
                }
        }
    }

    // The clock moves before the ticks, so timers see the new time and their output is delivered
    // at it. The duration is rounded up to whole steps: 25 with a step of 10 moves 30. The step
    // must be positive or the loop does not end.
    void advance(TimeMs duration, TimeMs step = 10)
    {
        for (TimeMs t = 0; t < duration; t += step) {
            now += step;
            client.tick(now);
            server.tick(now);
            pump();
        }
    }

    template <typename T>
    std::vector<T> clientOf() const
    {
        return of<T>(clientEvents);
    }
    template <typename T>
    std::vector<T> serverOf() const
    {
        return of<T>(serverEvents);
    }
    // Picks the events holding a T and copies them in their original order.
    template <typename T>
    static std::vector<T> of(const std::vector<Event> &events)
    {
        std::vector<T> out;
        for (const auto &e : events)
            if (const auto *t = std::get_if<T>(&e))
                out.push_back(*t);
        return out;
    }
};

inline server::ServerOptions serverOptions(bool tokens = true)
{
    server::ServerOptions o;
    // A fixed seed, the same on every run.
    o.endpoint.seed = 7;
    o.requireCallToken = tokens;
    o.secretFor = [](const std::string &user) -> std::optional<std::string> {
        if (user == "bob")
            return "bobpw";
        return std::nullopt;
    };
    return o;
}

} // namespace iax::protocol::testing
