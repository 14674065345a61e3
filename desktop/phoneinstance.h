#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QLocalServer;
class QLocalSocket;

// What the running phone did with a hand-over.
struct HandOverReply {
    enum class Outcome {
        Taken,    // dialled, or only brought to the front when there was nothing to dial
        Queued,   // start-up waits for the user (the first-start settings dialog): dialled once it closes
        Refused,  // `reason` says why (no free line, a link it cannot read, ...)
    };
    Outcome outcome = Outcome::Taken;
    QString reason;
    bool operator==(const HandOverReply &) const = default;
};

// One phone per user session. The first phone holds a lock file in the
// user's runtime folder and listens on a local socket beside it, reachable
// by the same user only; a later start hands its link or number over and
// leaves. A lock or socket left by a phone that crashed does not count.
class PhoneInstance
{
public:
    // `runtimeDir`: the user's runtime folder ($XDG_RUNTIME_DIR).
    explicit PhoneInstance(const QString &runtimeDir);

    static QString defaultRuntimeDir();

    // True when this process is now the session's phone.
    bool claim();

    // Gives `callText` (a link, a number, or empty to only raise the window)
    // to the running phone. Its reply; none when no phone answered within
    // `timeoutMs`.
    std::optional<HandOverReply> handOver(const QString &callText, int timeoutMs) const;

    QString socketPath() const { return m_socketPath; }

private:
    QString m_socketPath;
    QLockFile m_lock;
};

// The running phone's end of the socket. Each request is one line of text;
// the handler's reply goes back before the line closes.
class HandOverServer : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<HandOverReply(const QString &callText)>;

    HandOverServer(const QString &socketPath, Handler handler, QObject *parent = nullptr);
    ~HandOverServer() override;

    // Replaces a socket file left by a crashed phone; false when listening fails.
    bool listen();
    QString errorString() const;

private:
    void serve(QLocalSocket *socket);

    QString m_socketPath;
    Handler m_handler;
    QLocalServer *m_server;
};
