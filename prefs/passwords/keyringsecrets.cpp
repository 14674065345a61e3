/*
 * Wraps QtKeychain's asynchronous jobs as blocking calls. write(), read() and remove() each check
 * that the store may be asked, build a job and pass it to runJob(), which waits and records a
 * failure in a process-wide flag. Once that flag is set, later calls return at once.
 */
#include "keyringsecrets.h"

#include <qt6keychain/keychain.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace {

constexpr int answerTimeoutMs = 5000;

// Never reset, so a keyring that recovers is used again after a restart.
bool keyringGaveUp = false;

QString serviceName()
{
    return QCoreApplication::organizationName() + QLatin1Char('/')
        + QCoreApplication::applicationName();
}

// The local event loop needs an application object, so calls made before it exists or after it is
// gone are refused.
bool keyringReachable()
{
    return !keyringGaveUp && QCoreApplication::instance() != nullptr;
}

// The defaults describe a job that never answered: error is not NoError, so a timed-out write
// counts as failed.
struct Answer {
    bool finished = false;
    QKeychain::Error error = QKeychain::OtherError;
    QString secret;
};

// The job deletes itself once it finishes, even if that happens after the
// wait was given up; the connection dies with the loop, so a late answer
// touches nothing of ours.
Answer runJob(QKeychain::Job *job)
{
    Answer answer;
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&answer, &loop](QKeychain::Job *done) {
        answer.finished = true;
        answer.error = done->error();
        if (auto *reading = qobject_cast<QKeychain::ReadPasswordJob *>(done))
            answer.secret = reading->textData();
        loop.quit();
    });
    // With the loop as context, the timer cannot fire once the loop is gone.
    QTimer::singleShot(answerTimeoutMs, &loop, &QEventLoop::quit);
    job->setAutoDelete(true);
    job->start();
    // A job that finished inside start() has already called quit(), which has no effect on a loop
    // not yet running; entering it would wait out the full limit. User input is held back during
    // the wait, so a click cannot start another action midway.
    if (!answer.finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!answer.finished || (answer.error != QKeychain::NoError
                             && answer.error != QKeychain::EntryNotFound)) {
        keyringGaveUp = true;
    }
    return answer;
}

} // namespace

namespace KeyringSecrets {

bool write(const QString &key, const QString &secret)
{
    if (!keyringReachable())
        return false;
    auto *job = new QKeychain::WritePasswordJob(serviceName());
    job->setKey(key);
    job->setTextData(secret);
    return runJob(job).error == QKeychain::NoError;
}

std::optional<QString> read(const QString &key)
{
    if (!keyringReachable())
        return std::nullopt;
    auto *job = new QKeychain::ReadPasswordJob(serviceName());
    job->setKey(key);
    // An absent entry also returns nothing, but leaves the keyring in use for later calls.
    Answer answer = runJob(job);
    if (!answer.finished || answer.error != QKeychain::NoError)
        return std::nullopt;
    return answer.secret;
}

void remove(const QString &key)
{
    if (!keyringReachable())
        return;
    auto *job = new QKeychain::DeletePasswordJob(serviceName());
    job->setKey(key);
    runJob(job);
}

} // namespace KeyringSecrets
