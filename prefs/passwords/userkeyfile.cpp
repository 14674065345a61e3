/*
 * Keeps one random AES key in a file beside the settings. loadOrCreate() makes the file if it is
 * absent and then always goes through load(), so a new key is checked the same way as an old one.
 */
#include "userkeyfile.h"

#include "aesgcm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// write() may take part of the data or be interrupted by a signal, so it is repeated from where it
// stopped. A result of 0 counts as failure, which keeps the loop from spinning.
bool writeAll(int fd, const QByteArray &data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// AlreadyThere is kept apart from Failed because a key written by another process in the meantime
// is just as usable.
enum class Created { Yes, AlreadyThere, Failed };

Created createKeyFile(const QString &file)
{
    QDir().mkpath(QFileInfo(file).path());
    const QByteArray nativePath = QFile::encodeName(file);
    // O_EXCL with mode 0600: the key is never readable by others, not even
    // for a moment, and two processes cannot both write a key.
    const int fd = ::open(nativePath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno == EEXIST ? Created::AlreadyThere : Created::Failed;

    QByteArray key(AesGcm::keySize, '\0');
    // fsync comes before success is reported, so no password is sealed under a key that a crash
    // could still lose.
    const bool ok = RAND_bytes(reinterpret_cast<unsigned char *>(key.data()), int(key.size())) == 1
        && writeAll(fd, key) && ::fsync(fd) == 0;
    OPENSSL_cleanse(key.data(), size_t(key.size()));
    ::close(fd);
    // A partial file would be taken for an existing key on the next attempt and block creation for
    // good, so it is deleted.
    if (!ok) {
        ::unlink(nativePath.constData());
        return Created::Failed;
    }
    return Created::Yes;
}

} // namespace

namespace UserKeyFile {

// Settings in "/home/u/app.conf" give "/home/u/app.key"; just the last suffix is replaced.
QString path()
{
    const QFileInfo settingsFile(QSettings().fileName());
    return settingsFile.path() + QLatin1Char('/') + settingsFile.completeBaseName()
        + QStringLiteral(".key");
}

std::optional<QByteArray> load()
{
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One byte more than a key is asked for, so a longer file shows up as 33 bytes and is rejected
    // instead of being cut to fit.
    QByteArray key = file.read(AesGcm::keySize + 1);
    if (key.size() != AesGcm::keySize) {
        OPENSSL_cleanse(key.data(), size_t(key.size()));
        return std::nullopt;
    }
    return key;
}

std::optional<QByteArray> loadOrCreate()
{
    const QString file = path();
    if (!QFileInfo::exists(file) && createKeyFile(file) == Created::Failed)
        return std::nullopt;
    return load();
}

} // namespace UserKeyFile
