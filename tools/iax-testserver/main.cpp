// iax-testserver: a registrar and test extensions on one UDP port.
//
//   iax-testserver --config FILE [--bind 127.0.0.1] [--port 4569] [--no-calltoken] [--max-refresh S]
//   iax-testserver --help | --version
//
// Prints {"event":"listening","port":N} once bound, then one JSON line per
// event. Reads commands from standard input: "call USER [NUMBER [CALLER_NUMBER [CALLER_NAME]]]",
// "hangup ID", "mailbox USER NEW OLD", "tone ID HZ", "hears ID HZ". Stops on
// SIGINT, SIGTERM or SIGHUP.
#include <poll.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <iostream>

#include "test_server.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int)
{
    stopRequested = 1;
}

iax::protocol::TimeMs now()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

int main(int argc, char **argv)
{
    CLI::App app{"Small IAX2 server for tests: registrar, echo, tone, ring, busy and reject extensions"};
    std::string configPath;
    std::string bindAddress = "127.0.0.1";
    int port = 4569;
    bool noCallToken = false;
    int maxRefresh = 60;
    app.add_option("--config", configPath, "users and extensions")->required();
    app.add_option("--bind", bindAddress, "local address to listen on");
    app.add_option("--port", port, "UDP port (0: any free port)")->check(CLI::Range(0, 65535));
    app.add_flag("--no-calltoken", noCallToken, "do not require call tokens");
    app.add_option("--max-refresh", maxRefresh, "longest registration refresh granted, in seconds")
        ->check(CLI::Range(1, 3600));
    app.set_version_flag("--version", "iax-testserver " VESK_VERSION);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &error) {
        // --help and --version print and succeed; any other failure is one line.
        if (error.get_exit_code() == 0)
            return app.exit(error);
        std::cerr << "iax-testserver: " << error.what() << " (see iax-testserver --help)\n";
        return 1;
    }

    std::string error;
    auto config = vesk::testserver::loadConfig(configPath, error);
    if (!config) {
        std::cerr << "iax-testserver: " << error << "\n";
        return 1;
    }
    const auto local = iax::NetAddress::fromNumeric(bindAddress, static_cast<std::uint16_t>(port));
    auto socket = local ? iax::client::UdpSocket::bindTo(*local) : std::nullopt;
    if (!socket) {
        std::cerr << "iax-testserver: cannot listen on " << bindAddress << ":" << port << "\n";
        return 1;
    }
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    std::signal(SIGHUP, requestStop);
    vesk::testserver::TestServer server(std::move(*config), std::move(*socket), !noCallToken,
                                        static_cast<std::uint16_t>(maxRefresh), std::cout);
    std::cout << nlohmann::json{{"event", "listening"}, {"port", server.port()}}.dump() << std::endl;

    bool readStdin = true;
    std::string pending;
    while (!stopRequested) {
        pollfd fds[2] = {{server.fd(), POLLIN, 0}, {readStdin ? STDIN_FILENO : -1, POLLIN, 0}};
        ::poll(fds, 2, server.waitMs(now()));
        if (readStdin && (fds[1].revents & (POLLIN | POLLHUP))) {
            char chunk[512];
            const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
            if (n <= 0) {
                readStdin = false;
            } else {
                pending.append(chunk, static_cast<std::size_t>(n));
                for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
                    server.command(pending.substr(0, end), now());
                    pending.erase(0, end + 1);
                }
            }
        }
        server.process(now());
    }
    return 0;
}
