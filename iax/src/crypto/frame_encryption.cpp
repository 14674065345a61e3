/*
 * Encrypts and decrypts single datagrams: the clear head is copied as it is, and the pad with the
 * rest of the frame passes through one CBC helper that both directions share. Nothing is
 * remembered between calls, so a lost or reordered datagram does not affect the next. Failures
 * come back as an empty result, never as a partly processed frame.
 */
#include "frame_encryption.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

#include "wire/frame.h"
#include "wire/md5_response.h"

namespace iax::crypto {

namespace {

constexpr std::size_t Block = 16;
constexpr std::size_t FullClearHead = 4;
constexpr std::size_t MiniClearHead = 2;

// AES-128-CBC with a zero IV and no padding of its own, over whole blocks.
bool runCbc(bool encrypt, const CallKey &key, std::span<const std::uint8_t> in, std::uint8_t *out)
{
    // Frees the context on every way out. A failed allocation leaves it null, which is the first
    // thing the chain below tests.
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        EVP_CIPHER_CTX_free);
    const std::array<std::uint8_t, Block> iv{};
    int written = 0;
    int tail = 0;
    // The order matters: the cipher's own padding must be off before the final step, or encrypting
    // would add a block that `out` has no room for. The caller provides in.size() bytes at `out`.
    return ctx && in.size() % Block == 0 &&
           EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) == 1 &&
           EVP_CIPHER_CTX_set_padding(ctx.get(), 0) == 1 &&
           EVP_CipherUpdate(ctx.get(), out, &written, in.data(), static_cast<int>(in.size())) == 1 &&
           EVP_CipherFinal_ex(ctx.get(), out + written, &tail) == 1 &&
           static_cast<std::size_t>(written + tail) == in.size();
}

bool isFull(std::span<const std::uint8_t> frame)
{
    // The top bit of the first byte marks a full frame. Empty input counts as a mini frame, so
    // callers check the size themselves.
    return !frame.empty() && (frame[0] & 0x80) != 0;
}

} // namespace

std::optional<CallKey> deriveCallKey(std::span<const std::uint8_t> challenge, std::string_view secret)
{
    return wire::md5Digest(challenge, secret);
}

std::optional<CallKey> randomCallKey()
{
    CallKey key{};
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1)
        return std::nullopt;
    return key;
}

std::size_t clearHeadSize(std::span<const std::uint8_t> frame)
{
    return isFull(frame) ? FullClearHead : MiniClearHead;
}

std::vector<std::uint8_t> encryptFrame(const CallKey &key, std::span<const std::uint8_t> frame,
                                       std::span<const std::uint8_t, PadFillerSize> filler)
{
    const std::size_t head = clearHeadSize(frame);
    if (frame.size() < (isFull(frame) ? wire::FullHeaderSize : wire::MiniHeaderSize))
        return {};
    const auto protectedBytes = frame.subspan(head);
    // Fills the total up to whole blocks: 28 protected bytes leave 12 over, so firstPad is 4 and
    // the pad 20, giving 48 bytes. With nothing left over firstPad is 16, which the mask turns
    // into 0, so the pad is 16 and not 32.
    const std::size_t firstPad = Block - protectedBytes.size() % Block;
    const std::size_t pad = Block + (firstPad & 0x0F);

    std::vector<std::uint8_t> plain(filler.begin(), filler.begin() + static_cast<std::ptrdiff_t>(pad));
    // The pad is at least one block, so byte 15 always lies inside it. A pad of 20 is stored as 4,
    // and the filler keeps the high nibble.
    plain[15] = static_cast<std::uint8_t>((plain[15] & 0xF0) | (pad & 0x0F));
    plain.insert(plain.end(), protectedBytes.begin(), protectedBytes.end());

    std::vector<std::uint8_t> out(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(head));
    out.resize(head + plain.size());
    if (!runCbc(true, key, plain, out.data() + head))
        return {};
    return out;
}

std::vector<std::uint8_t> encryptFrame(const CallKey &key, std::span<const std::uint8_t> frame)
{
    std::array<std::uint8_t, PadFillerSize> filler{};
    // The random bytes fill the first cipher block, so equal frames come out different in spite of
    // the fixed IV. Without them nothing is encrypted, rather than zeros being used as filler.
    if (RAND_bytes(filler.data(), static_cast<int>(filler.size())) != 1)
        return {};
    return encryptFrame(key, frame, filler);
}

std::optional<std::vector<std::uint8_t>> decryptFrame(const CallKey &key, std::span<const std::uint8_t> datagram)
{
    const bool full = isFull(datagram);
    const std::size_t head = clearHeadSize(datagram);
    if (datagram.size() < head)
        return std::nullopt;
    const auto cipher = datagram.subspan(head);
    // The pad alone takes a block or more and frame bytes must follow it, so a single block cannot
    // hold a frame.
    if (cipher.size() < 2 * Block || cipher.size() % Block != 0)
        return std::nullopt;
    std::vector<std::uint8_t> plain(cipher.size());
    if (!runCbc(false, key, cipher, plain.data()))
        return std::nullopt;
    // A stored nibble of 4 gives a pad of 20, leaving 28 of 48 bytes. A wrong key can yield any
    // nibble, so the check below makes sure that the rest of the header still fits behind the pad.
    const std::size_t pad = Block + (plain[15] & 0x0F);
    const std::size_t minimum = full ? wire::FullHeaderSize - FullClearHead : wire::MiniHeaderSize - MiniClearHead;
    if (plain.size() < pad + minimum)
        return std::nullopt;
    std::vector<std::uint8_t> out(datagram.begin(), datagram.begin() + static_cast<std::ptrdiff_t>(head));
    out.insert(out.end(), plain.begin() + static_cast<std::ptrdiff_t>(pad), plain.end());
    return out;
}

} // namespace iax::crypto
