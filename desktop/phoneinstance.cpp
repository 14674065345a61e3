/*
 * Settles by a lock file which process is the phone and carries text between processes over a
 * local socket. claim() comes first: the process that gets the lock may run a HandOverServer on
 * socketPath(), and another one uses handOver() to send its text and wait for the answer. Both
 * ends keep to one exchange per connection: a UTF-8 line in, a line back, then the server
 * disconnects. The reply constants are shared by both ends, so they have to change together.
 */
#include "phoneinstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

namespace {

// A link or number is short; anything longer is not from a phone.
constexpr qint64 maxRequestBytes = 4096;
constexpr int requestTimeoutMs = 5000;

// The newline is part of these replies, as handOver() compares the whole line.
const QByteArray takenReply = "ok\n";
const QByteArray queuedReply = "queued\n";
const QByteArray refusedPrefix = "refused: ";

}  // namespace

PhoneInstance::PhoneInstance(const QString &runtimeDir)
    : m_socketPath(QDir(runtimeDir).filePath(QStringLiteral("veskphone.socket")))
    , m_lock(QDir(runtimeDir).filePath(QStringLiteral("veskphone.lock")))
{
    // The lock is stale only when its phone is gone, however long it has
    // been held.
    m_lock.setStaleLockTime(0);
}

QString PhoneInstance::defaultRuntimeDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

bool PhoneInstance::claim()
{
    // Does not wait: a lock held elsewhere gives false at once. Once taken, it is held until
    // m_lock is destroyed, so this object has to live as long as the phone.
    return m_lock.tryLock(0);
}

std::optional<HandOverReply> PhoneInstance::handOver(const QString &callText, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    // The running phone may hold the lock but not listen yet.
    for (;;) {
        socket.connectToServer(m_socketPath);
        if (socket.waitForConnected(int(qMax<qint64>(1, deadline.remainingTime()))))
            break;
        if (deadline.hasExpired())
            return std::nullopt;
        // A missing socket can fail at once, so the pause keeps the loop from spinning. With
        // timeoutMs 250 and instant failures the tries come at about 0, 100, 200 and 300 ms, and
        // the last one gives up.
        QThread::msleep(100);
    }
    // The newline ends the request, so callText must not contain one: the server would read only
    // the part before it.
    socket.write(callText.toUtf8() + '\n');
    QByteArray reply;
    while (!reply.endsWith('\n')) {
        // A reply may arrive in pieces, so the loop gathers until the newline, all within the
        // deadline that connecting has already used up in part.
        if (!socket.bytesAvailable() && !socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            return std::nullopt;
        reply += socket.read(maxRequestBytes);
        if (reply.size() > maxRequestBytes)
            return std::nullopt;
    }
    if (reply == takenReply)
        return HandOverReply{};
    if (reply == queuedReply)
        return HandOverReply{HandOverReply::Outcome::Queued, {}};
    if (reply.startsWith(refusedPrefix))
        return HandOverReply{HandOverReply::Outcome::Refused, QString::fromUtf8(reply.mid(refusedPrefix.size()).trimmed())};
    // A complete line of another form counts as no answer.
    return std::nullopt;
}

HandOverServer::HandOverServer(const QString &socketPath, Handler handler, QObject *parent)
    : QObject(parent), m_socketPath(socketPath), m_handler(std::move(handler)), m_server(new QLocalServer(this))
{
    // Has to be set before listen(), which creates the socket with these rights.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection())
            serve(socket);
    });
}

HandOverServer::~HandOverServer() = default;

bool HandOverServer::listen()
{
    // Only the lock's holder gets here, so a socket file already present is
    // a crashed phone's.
    QLocalServer::removeServer(m_socketPath);
    return m_server->listen(m_socketPath);
}

QString HandOverServer::errorString() const
{
    return m_server->errorString();
}

void HandOverServer::serve(QLocalSocket *socket)
{
    socket->setParent(this);
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // A client that never finishes its line does not keep the socket.
    QTimer::singleShot(requestTimeoutMs, socket, [socket] { socket->abort(); });
    connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > maxRequestBytes)
                socket->abort();
            return;
        }
        // One byte more than the limit leaves room for the newline: 4096 bytes of text still pass,
        // and a longer line comes back without its newline and is dropped.
        QByteArray line = socket->readLine(maxRequestBytes + 1);
        if (!line.endsWith('\n')) {
            socket->abort();
            return;
        }
        line.chop(1);
        const HandOverReply reply = m_handler(QString::fromUtf8(line));
        switch (reply.outcome) {
        case HandOverReply::Outcome::Taken: socket->write(takenReply); break;
        case HandOverReply::Outcome::Queued: socket->write(queuedReply); break;
        // simplified() turns line breaks in the reason into spaces, so the reply stays one line:
        // "no free\nline" is sent as "refused: no free line".
        case HandOverReply::Outcome::Refused: socket->write(refusedPrefix + reply.reason.simplified().toUtf8() + '\n'); break;
        }
        socket->disconnectFromServer();
    });
}
