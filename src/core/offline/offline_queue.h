#pragma once

#include "core/offline/database_worker.h"
#include "core/offline/pending_order.h"
#include "core/offline/shared_attempt.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

class AppScope;

// The local database pos_offline.db: the queue of orders still to upload (sealed) and the cached
// catalogue. Opened once per process on first use; every statement runs on the database thread.
class OfflineQueue
{
public:
    static constexpr int kSchemaVersion = 3;
    static QString fileName() { return QStringLiteral("pos_offline.db"); }

    explicit OfflineQueue(AppScope &scope);
    ~OfflineQueue();

    // Opens, upgrades and seals the database on first use; callers that arrive while that runs
    // share it. A failed opening is forgotten, so the next call tries again.
    QCoro::Task<> database();

    // Rows with status "pending", oldest first, with their order texts opened. A row that cannot
    // be opened (another device's key, a changed or malformed envelope) comes back with its
    // error; the call fails as a whole only when no row could be opened (no usable device key,
    // the cipher unavailable).
    QCoro::Task<QList<PendingOrder>> getPending();
    // Deletes the row.
    QCoro::Task<> markSynced(QString receiptId);
    // Marks the row "failed" with the message (none leaves last_error null).
    QCoro::Task<> markFailed(QString receiptId, std::optional<QString> message);
    // Every row, pending and failed alike.
    QCoro::Task<int> getPendingCount();

    // Writes the products (objects with id, sku, name, price, stock, category_id, image_url),
    // replacing rows with the same id, in one transaction: a bad entry writes nothing.
    QCoro::Task<> cacheProducts(nlohmann::ordered_json products);
    // Writes the categories (objects with id and name) the same way.
    QCoro::Task<> cacheCategories(nlohmann::ordered_json categories);
    // Every cached product row, keys as the column names.
    QCoro::Task<nlohmann::ordered_json> getCachedProducts();

    // The database thread (for tools and tests that need a statement of their own).
    DatabaseWorker &worker() { return m_worker; }

private:
    QCoro::Task<> openDatabase();

    AppScope &m_scope;
    DatabaseWorker m_worker;
    SharedAttempt<void> m_opening;
};
