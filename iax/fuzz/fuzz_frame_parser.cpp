// Every datagram the network could deliver goes through the frame and IE parser.
#include <cstddef>
#include <cstdint>

#include "wire/frame.h"
#include "wire/information_elements.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace iax::wire;
    const std::span<const std::uint8_t> bytes(data, size);
    const Datagram datagram = parseDatagram(bytes);
    if (const auto *full = std::get_if<FullFrame>(&datagram)) {
        if (const auto ies = IeList::parse(full->payload)) {
            for (const auto &element : ies->elements()) {
                const auto id = static_cast<Ie>(element.id);
                (void)ies->string(id);
                (void)ies->u8(id);
                (void)ies->u16(id);
                (void)ies->u32(id);
                (void)ies->versioned64(id);
            }
        }
        // What parses must encode back to the same header.
        const auto again = encodeFullFrame(*full, full->payload);
        if (!again.empty() && again.size() != size)
            __builtin_trap();
    }
    return 0;
}
