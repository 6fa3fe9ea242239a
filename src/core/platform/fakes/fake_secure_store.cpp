/*
 * Answers secure-store calls from a map after one pass through the event loop. The failure
 * switches are read after that wait, so a test can still flip them once a call has begun.
 */
#include "core/platform/fakes/fake_secure_store.h"

#include <QCoroTimer>
#include <QTimer>

namespace
{
QCoro::Task<> nextTurn()
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(0);
    // The timer lives in the coroutine frame, so it survives the suspension.
    co_await timer;
}
} // namespace

QCoro::Task<std::optional<QString>> FakeSecureStore::read(QString key)
{
    ++reads;
    co_await nextTurn();
    if (failReads)
        throw SecureStoreError(QStringLiteral("Secure store read failed: unavailable"));
    const auto it = values.constFind(key);
    if (it == values.cend())
        co_return std::nullopt;
    co_return *it;
}

QCoro::Task<> FakeSecureStore::write(QString key, QString value)
{
    ++writes;
    co_await nextTurn();
    if (failWrites)
        throw SecureStoreError(QStringLiteral("Secure store write failed: unavailable"));
    values.insert(key, value);
}

QCoro::Task<> FakeSecureStore::remove(QString key)
{
    co_await nextTurn();
    // Deletes share the write switch but are not counted in `writes`.
    if (failWrites)
        throw SecureStoreError(QStringLiteral("Secure store delete failed: unavailable"));
    values.remove(key);
}
