/*
 * Chooses where a password is kept and encodes that choice in a prefix of the stored text.
 * protect() tries the OS store and falls back to sealing with the user key file; reveal() follows
 * the prefix back, whatever the current choice is. Key and plain-text buffers are wiped after use.
 */
#include "passwordvault.h"

#include "aesgcm.h"
#include "keyringsecrets.h"
#include "userkeyfile.h"

#include <QByteArray>

#include <openssl/crypto.h>

namespace {

const QString keyringTag = QStringLiteral("vesk-keyring:");
const QString sealedTag = QStringLiteral("vesk-aes256gcm:");

// The comparison is exact: "File" does not force the key file.
bool fileStoreForced()
{
    return qEnvironmentVariable("VESK_PASSWORD_STORE") == QLatin1String("file");
}

// OPENSSL_cleanse is not optimised away as a plain memset may be. data() detaches a shared array,
// so just an unshared one is really cleared.
void wipe(QByteArray &secret)
{
    OPENSSL_cleanse(secret.data(), size_t(secret.size()));
}

// The account id is bound in as associated data, so a sealed password copied
// into another account's group does not open there.
QString sealWithUserKey(const QString &accountId, const QString &password)
{
    std::optional<QByteArray> key = UserKeyFile::loadOrCreate();
    if (!key)
        return {};
    QByteArray plain = password.toUtf8();
    std::optional<QByteArray> sealed = AesGcm::seal(*key, plain, accountId.toUtf8());
    wipe(plain);
    wipe(*key);
    if (!sealed)
        return {};
    return sealedTag + QString::fromLatin1(sealed->toBase64());
}

PasswordVault::Revealed openWithUserKey(const QString &accountId, QStringView encoded)
{
    // Decoding is strict: one stray character fails the whole value instead of being skipped.
    const auto decoded = QByteArray::fromBase64Encoding(encoded.toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    // load() rather than loadOrCreate(): a newly made key could not open anything sealed earlier.
    std::optional<QByteArray> key = UserKeyFile::load();
    if (!key)
        return {};
    std::optional<QByteArray> plain = AesGcm::open(*key, *decoded, accountId.toUtf8());
    wipe(*key);
    if (!plain)
        return {};
    PasswordVault::Revealed revealed{QString::fromUtf8(*plain), true};
    wipe(*plain);
    return revealed;
}

} // namespace

// A sealed password lives in the settings text itself, so there is nothing to remove outside it
// when the file is forced.
void PasswordVault::forget(const QString &accountId)
{
    if (!fileStoreForced())
        KeyringSecrets::remove(accountId);
}

QString PasswordVault::protect(const QString &accountId, const QString &password)
{
    // Clearing a password also drops the copy an earlier save left in the OS store.
    if (password.isEmpty()) {
        forget(accountId);
        return {};
    }
    if (!fileStoreForced() && KeyringSecrets::write(accountId, password))
        return keyringTag + accountId;
    return sealWithUserKey(accountId, password);
}

PasswordVault::Revealed PasswordVault::reveal(const QString &accountId, const QString &stored)
{
    if (stored.startsWith(keyringTag)) {
        // The key comes from the stored text, not from accountId, so the entry is looked up under
        // the name it was written with.
        std::optional<QString> secret = KeyringSecrets::read(stored.mid(keyringTag.size()));
        if (!secret)
            return {};
        return {*secret, true};
    }
    if (stored.startsWith(sealedTag))
        return openWithUserKey(accountId, QStringView(stored).mid(sealedTag.size()));
    return {stored, true};
}
