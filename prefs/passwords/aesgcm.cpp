/*
 * Encrypts and decrypts short byte strings with OpenSSL's AES-256-GCM. seal() lays nonce,
 * ciphertext and tag into one array, and open() cuts the same layout apart and returns the text
 * once the tag has verified. Both yield nothing on any failure, without saying which step failed.
 */
#include "aesgcm.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace {

constexpr int nonceSize = 12;
constexpr int tagSize = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// May hold null when OpenSSL cannot allocate; callers test that first in their chain of
// conditions.
CipherContext newContext()
{
    return CipherContext(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
}

const unsigned char *bytes(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

// The writable overload detaches a shared array before handing out its pointer, so other copies
// are not changed.
unsigned char *bytes(QByteArray &data)
{
    return reinterpret_cast<unsigned char *>(data.data());
}

} // namespace

namespace AesGcm {

std::optional<QByteArray> seal(const QByteArray &key, const QByteArray &plain,
                               const QByteArray &associated)
{
    if (key.size() != keySize)
        return std::nullopt;
    // GCM ciphertext is as long as the plain text, so the size is known up front: 8 bytes of text
    // give 12 + 8 + 16 = 36.
    QByteArray out(nonceSize + plain.size() + tagSize, '\0');
    // A nonce must not repeat under the same key, or GCM loses its protection; hence a fresh
    // random one per call.
    if (RAND_bytes(bytes(out), nonceSize) != 1)
        return std::nullopt;

    CipherContext ctx = newContext();
    int len = 0;
    unsigned char *cipherText = bytes(out) + nonceSize;
    // The order is fixed: cipher, nonce length, then key and nonce, since the length must be known
    // before the nonce is read. An update without an output buffer feeds the associated data,
    // which has to precede the text. The tag exists once the final step is done.
    if (!ctx
        || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, nonceSize, nullptr) != 1
        || EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, bytes(key), bytes(out)) != 1
        || EVP_EncryptUpdate(ctx.get(), nullptr, &len, bytes(associated), int(associated.size())) != 1
        || EVP_EncryptUpdate(ctx.get(), cipherText, &len, bytes(plain), int(plain.size())) != 1
        || EVP_EncryptFinal_ex(ctx.get(), cipherText + len, &len) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, tagSize,
                               cipherText + plain.size()) != 1) {
        return std::nullopt;
    }
    return out;
}

std::optional<QByteArray> open(const QByteArray &key, const QByteArray &sealed,
                               const QByteArray &associated)
{
    // The shortest valid input is 28 bytes, an empty text with its nonce and tag. This also keeps
    // cipherSize from going negative.
    if (key.size() != keySize || sealed.size() < nonceSize + tagSize)
        return std::nullopt;
    const qsizetype cipherSize = sealed.size() - nonceSize - tagSize;
    const unsigned char *nonce = bytes(sealed);
    const unsigned char *cipherText = nonce + nonceSize;
    // A copy of its own, because the control call takes a non-const pointer.
    QByteArray tag = sealed.right(tagSize);
    QByteArray plain(cipherSize, '\0');

    CipherContext ctx = newContext();
    int len = 0;
    // The final step compares the tag. Until it succeeds the decrypted bytes are unverified, so a
    // wrong key, changed data or different associated data gives nothing rather than a garbled
    // text.
    if (!ctx
        || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, nonceSize, nullptr) != 1
        || EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, bytes(key), nonce) != 1
        || EVP_DecryptUpdate(ctx.get(), nullptr, &len, bytes(associated), int(associated.size())) != 1
        || EVP_DecryptUpdate(ctx.get(), bytes(plain), &len, cipherText, int(cipherSize)) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, tagSize, bytes(tag)) != 1
        || EVP_DecryptFinal_ex(ctx.get(), bytes(plain) + len, &len) != 1) {
        return std::nullopt;
    }
    return plain;
}

} // namespace AesGcm
