// The desktop keyring through QtKeychain (the Secret Service on Linux). QtKeychain
// answers through the event loop; a keyring that never answers (no desktop session, a
// locked keyring waiting for a prompt nobody sees) must not hold the program up, so
// every call is bounded and a silent keyring is given up for the rest of the process.
#include "KeyStore.h"

#include "DataFileKey.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <atomic>
#include <memory>

namespace orlimet {

namespace {

const char* const kService = "Orlimet";
std::atomic<bool> keyringSilent{false};

// Runs the job and waits for its end, at most timeoutMs; false when it did not end in
// time (the job then finishes and deletes itself on its own).
bool runBounded(QKeychain::Job* job, int timeoutMs)
{
    if (!QCoreApplication::instance() || keyringSilent) {
        delete job;
        return false;
    }
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    auto done = std::make_shared<bool>(false);
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [done, &loop] {
        *done = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    if (!*done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!*done)
        keyringSilent = true;
    return *done;
}

} // namespace

KeyringStore::KeyringStore(int timeoutMs)
    : timeoutMs_(timeoutMs)
{
}

std::optional<QByteArray> KeyringStore::load(const QString& dataFile)
{
    auto* job = new QKeychain::ReadPasswordJob(QLatin1String(kService));
    job->setKey(keyIdOf(dataFile));
    // Read the answer inside the finished signal (the job deletes itself right after),
    // into state that outlives a late answer.
    auto key = std::make_shared<std::optional<QByteArray>>();
    QObject::connect(job, &QKeychain::Job::finished, job, [job, key] {
        if (job->error() == QKeychain::NoError)
            *key = DataFileKey::fromHex(job->binaryData());
    });
    if (!runBounded(job, timeoutMs_))
        return std::nullopt;
    return *key;
}

bool KeyringStore::store(const QString& dataFile, const QByteArray& key, QString* error)
{
    auto* job = new QKeychain::WritePasswordJob(QLatin1String(kService));
    job->setKey(keyIdOf(dataFile));
    job->setBinaryData(DataFileKey::hexText(key));
    struct Outcome {
        bool stored = false;
        QString why = QStringLiteral("桌面密钥环没有应答");
    };
    auto outcome = std::make_shared<Outcome>();
    QObject::connect(job, &QKeychain::Job::finished, job, [job, outcome] {
        outcome->stored = job->error() == QKeychain::NoError;
        outcome->why = job->errorString();
    });
    const bool answered = runBounded(job, timeoutMs_);
    if (answered && outcome->stored)
        return true;
    if (error)
        *error = outcome->why;
    return false;
}

} // namespace orlimet
