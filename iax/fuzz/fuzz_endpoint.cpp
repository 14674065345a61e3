// Sequences of hostile datagrams against a phone and a server endpoint: the
// input is split into datagrams at 0xFE 0xFE; time moves between them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "iaxc.h"
#include "server_endpoint.h"

// Both endpoints get the same datagrams from one peer address, while the phone already has a
// registration and an outgoing call under way. Options follow from the input's length rather than
// its bytes, so every byte stays available for datagrams. Queued output is taken and discarded
// after each step.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace iax;
    using namespace iax::protocol;
    server::ServerOptions serverOptions;
    // The two low bits of the length choose the options: size 6 gives no call token and
    // AcceptFrom::Anyone.
    serverOptions.requireCallToken = (size & 1) != 0;
    serverOptions.secretFor = [](const std::string &user) -> std::optional<std::string> {
        return user == "bob" ? std::optional<std::string>("bobpw") : std::nullopt;
    };
    EndpointOptions phoneOptions;
    phoneOptions.acceptFrom = (size & 2) != 0 ? AcceptFrom::Anyone : AcceptFrom::Servers;
    Endpoint phone(phoneOptions);
    server::ServerEndpoint server(serverOptions);
    int slots = 0;
    for (Endpoint *e : {&phone, static_cast<Endpoint *>(&server)}) {
        e->setFormats({IAXC_FORMAT_OPUS, IAXC_FORMAT_G722, IAXC_FORMAT_SPEEX16, IAXC_FORMAT_ULAW, IAXC_FORMAT_GSM});
        // Both endpoints draw on one counter: slots 0 to 3 are handed out once, then -1.
        e->setIncomingCallAllocator([&slots] { return slots < 4 ? slots++ : -1; });
    }
    const auto peer = *NetAddress::fromNumeric("127.0.0.1", 4569);
    TimeMs now = 1000;
    phone.startRegistration(1, peer, "bob", "bobpw", now);
    phone.placeCall(100, peer, {}, now);

    std::vector<std::span<const std::uint8_t>> datagrams;
    std::size_t start = 0;
    for (std::size_t i = 0; i + 1 < size; ++i) {
        if (data[i] == 0xFE && data[i + 1] == 0xFE) {
            // The spans point into the input without copying.
            datagrams.emplace_back(data + start, i - start);
            start = i + 2;
            // Skips the second marker byte, so FE FE FE splits once and the third FE opens the
            // next datagram.
            ++i;
        }
    }
    // Since start never exceeds size, the tail may be empty but its length cannot wrap.
    datagrams.emplace_back(data + start, size - start);

    for (const auto datagram : datagrams) {
        phone.receive(peer, datagram, now);
        server.receive(peer, datagram, now);
        now += 700;
        phone.tick(now);
        server.tick(now);
        phone.sendVoice(100, 4, 160, datagram, now);
        (void)phone.takeDatagrams();
        (void)phone.takeEvents();
        (void)server.takeDatagrams();
        (void)server.takeEvents();
    }
    return 0;
}
