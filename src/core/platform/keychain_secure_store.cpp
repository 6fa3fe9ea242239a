/*
 * Each operation builds one QtKeychain job, awaits it through run() and turns its error code into
 * a value, an empty result or a SecureStoreError. The jobs are owned here rather than by the
 * library, so their error and text can still be read after they finish.
 */
#include "core/platform/keychain_secure_store.h"

#include <QCoroSignal>
#include <memory>
#include <qt6keychain/keychain.h>

namespace
{
// Deletion is deferred because the coroutine can resume inside the job's own finished signal.
struct JobDeleter {
    void operator()(QKeychain::Job *job) const { job->deleteLater(); }
};
template <typename J> using JobPtr = std::unique_ptr<J, JobDeleter>;

template <typename J> JobPtr<J> makeJob(const QString &service, const QString &key)
{
    JobPtr<J> job(new J(service));
    // With auto-delete on, the job would delete itself after finishing, while JobPtr still owns
    // it.
    job->setAutoDelete(false);
    job->setKey(key);
    return job;
}

// Starts the job and waits for it, also when it finishes inside start().
QCoro::Task<> run(QKeychain::Job *job)
{
    bool done = false;
    const auto connection =
        QObject::connect(job, &QKeychain::Job::finished, job, [&done] { done = true; });
    job->start();
    QObject::disconnect(connection);
    // Awaiting a signal that has already fired would never resume, hence the flag.
    if (!done)
        co_await qCoro(job, &QKeychain::Job::finished);
}

QString describe(const QKeychain::Job &job, const char *what)
{
    return QStringLiteral("Secure store %1 failed: %2").arg(QLatin1String(what), job.errorString());
}
} // namespace

KeychainSecureStore::KeychainSecureStore(QString service) : m_service(std::move(service)) {}

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key)
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(m_service, key);
    co_await run(job.get());
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        throw SecureStoreError(describe(*job, "read"));
    co_return job->textData();
}

QCoro::Task<> KeychainSecureStore::write(QString key, QString value)
{
    auto job = makeJob<QKeychain::WritePasswordJob>(m_service, key);
    job->setTextData(value);
    co_await run(job.get());
    if (job->error() != QKeychain::NoError)
        throw SecureStoreError(describe(*job, "write"));
}

QCoro::Task<> KeychainSecureStore::remove(QString key)
{
    auto job = makeJob<QKeychain::DeletePasswordJob>(m_service, key);
    co_await run(job.get());
    // Deleting an absent key counts as success, so remove() can be repeated.
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        throw SecureStoreError(describe(*job, "delete"));
}
