/*
 * Checks that two PhoneInstance objects on one directory cannot both hold the claim, and that text
 * handed over by one reaches the other's handler, whose reply comes back. The instances live in
 * this one process and meet through lock and socket files in a temporary directory. HandOverServer
 * answers from the test thread's event loop, so the blocking client call runs on a second thread
 * while the test thread keeps processing events.
 */
#include "phoneinstance.h"

#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <atomic>
#include <optional>
#include <thread>

// The lock and the socket that keep one phone per session.
class PhoneInstanceTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test. emplace() destroys the previous directory before making a new one, so
    // no lock or socket carries over.
    void init() { QVERIFY(dir.emplace().isValid()); }
    void oneClaimPerSession();
    void aHandOverReachesTheRunningPhone();
    void theSocketIsTheUsersOnly();
    void aCrashedPhoneBlocksNothing();
    void nobodyAnswering();

private:
    std::optional<QTemporaryDir> dir;
};

namespace {

// Runs this thread's event loop until `done` or the time is up.
void waitFor(const std::atomic<bool> &done, int timeoutMs)
{
    for (int waited = 0; !done && waited < timeoutMs; waited += 20)
        QTest::qWait(20);
}

// The client blocks while the server needs this thread's event loop.
std::optional<HandOverReply> handOverFromAnotherThread(const PhoneInstance &instance, const QString &text)
{
    // Written by the client thread and read only after join(), so it needs no lock of its own.
    std::optional<HandOverReply> answer;
    std::atomic<bool> done = false;
    std::thread client([&] {
        answer = instance.handOver(text, 10000);
        done = true;
    });
    // Longer than the client's own 10000 ms, so a client without an answer gives up first and
    // join() has little left to wait for.
    waitFor(done, 15000);
    // Needed even when the wait ran out: the thread uses these locals by reference, and destroying
    // a joinable std::thread ends the program.
    client.join();
    return answer;
}

}  // namespace

void PhoneInstanceTest::oneClaimPerSession()
{
    PhoneInstance first(dir->path());
    PhoneInstance second(dir->path());
    QVERIFY(first.claim());
    QVERIFY(!second.claim());
}

void PhoneInstanceTest::aHandOverReachesTheRunningPhone()
{
    PhoneInstance running(dir->path());
    QVERIFY(running.claim());
    QStringList received;
    HandOverServer server(running.socketPath(), [&received](const QString &text) {
        received << text;
        if (text.contains(QLatin1Char(' ')))
            return HandOverReply{HandOverReply::Outcome::Refused, QStringLiteral("no blanks\nin a number")};
        if (text == QLatin1String("later"))
            return HandOverReply{HandOverReply::Outcome::Queued, {}};
        return HandOverReply{};
    });
    QVERIFY2(server.listen(), qPrintable(server.errorString()));

    // Makes no claim: handing over takes only the same directory path.
    const PhoneInstance later(dir->path());
    QCOMPARE(handOverFromAnotherThread(later, QStringLiteral("iax:pbx.example.com/600")), HandOverReply{});
    QCOMPARE(handOverFromAnotherThread(later, QString()), HandOverReply{});
    QCOMPARE(handOverFromAnotherThread(later, QStringLiteral("later")),
             HandOverReply({HandOverReply::Outcome::Queued, {}}));
    // A reason is one line on the wire, whatever the handler wrote.
    QCOMPARE(handOverFromAnotherThread(later, QStringLiteral("6 0")),
             HandOverReply({HandOverReply::Outcome::Refused, QStringLiteral("no blanks in a number")}));
    // The null QString sent second compares equal to "", so an empty hand-over must reach the
    // handler too, in its place in the order.
    QCOMPARE(received, QStringList({"iax:pbx.example.com/600", "", "later", "6 0"}));
}

void PhoneInstanceTest::theSocketIsTheUsersOnly()
{
    PhoneInstance running(dir->path());
    QVERIFY(running.claim());
    HandOverServer server(running.socketPath(), [](const QString &) { return HandOverReply{}; });
    QVERIFY(server.listen());
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(running.socketPath()).constData(), &info), 0);
    QVERIFY(S_ISSOCK(info.st_mode));
    // Keeps the group and other bits only: 0600 gives 0 and passes, 0660 leaves 0060 and fails.
    QCOMPARE(info.st_mode & (S_IRWXG | S_IRWXO), 0u);
}

void PhoneInstanceTest::aCrashedPhoneBlocksNothing()
{
    // The lock and the socket file of a phone that was killed: a lock file as
    // Qt writes it, naming a process that is gone.
    QByteArray lockText;
    {
        QLockFile written(dir->filePath(QStringLiteral("veskphone.lock")));
        QVERIFY(written.tryLock(0));
        // Read while the lock is held, because QLockFile removes its file when it goes out of
        // scope.
        QFile file(dir->filePath(QStringLiteral("veskphone.lock")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        lockText = file.readAll();
    }
    QProcess gone;
    gone.start(QStringLiteral("true"));
    QVERIFY(gone.waitForStarted());
    // Taken before waitForFinished(), since QProcess reports 0 once the process has ended.
    const qint64 gonePid = gone.processId();
    QVERIFY(gone.waitForFinished());
    QFile lock(dir->filePath(QStringLiteral("veskphone.lock")));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    // The first line of a Qt lock file is the process ID, so only that is swapped and everything
    // from the first newline on stays.
    lock.write(QByteArray::number(gonePid) + lockText.mid(lockText.indexOf('\n')));
    lock.close();
    QFile stale(dir->filePath(QStringLiteral("veskphone.socket")));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();

    PhoneInstance next(dir->path());
    QVERIFY(next.claim());
    HandOverServer server(next.socketPath(), [](const QString &) { return HandOverReply{}; });
    QVERIFY2(server.listen(), qPrintable(server.errorString()));
    QCOMPARE(handOverFromAnotherThread(PhoneInstance(dir->path()), QStringLiteral("600")), HandOverReply{});
}

void PhoneInstanceTest::nobodyAnswering()
{
    const PhoneInstance instance(dir->path());
    // No server needs this thread's event loop here, so the call may block it for its 300 ms.
    QCOMPARE(instance.handOver(QStringLiteral("600"), 300), std::nullopt);
}

QTEST_MAIN(PhoneInstanceTest)
#include "phoneinstance_test.moc"
