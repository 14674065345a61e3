// Every datagram of an encrypted call goes through decryption before the parser.
#include <cstddef>
#include <cstdint>

#include "crypto/frame_encryption.h"
#include "wire/frame.h"
#include "wire/information_elements.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace iax;
    static const crypto::CallKey key{0x9C, 0xE5, 0x2C, 0x22, 0x93, 0x30, 0xE0, 0xF5,
                                     0xB8, 0xC2, 0x3D, 0xAD, 0x9B, 0x89, 0x1B, 0x30};
    const auto plain = crypto::decryptFrame(key, std::span(data, size));
    if (!plain)
        return 0;
    const wire::Datagram datagram = wire::parseDatagram(*plain);
    if (const auto *full = std::get_if<wire::FullFrame>(&datagram))
        (void)wire::IeList::parse(full->payload);
    // What decrypts must encrypt and decrypt back to itself.
    const std::array<std::uint8_t, crypto::PadFillerSize> filler{};
    const auto again = crypto::encryptFrame(key, *plain, filler);
    if (again.empty() || crypto::decryptFrame(key, again) != plain)
        __builtin_trap();
    return 0;
}
