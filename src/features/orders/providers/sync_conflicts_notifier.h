#pragma once

#include "core/state/async_notifier.h"
#include "features/orders/models/sync_conflict.h"

#include <QCoroTask>
#include <QList>
#include <QString>

// syncConflictsProvider: the inventory conflicts the server reports on uploaded sales. Fetched on
// first use, kept until invalidated, and fetched again for a new session. A failed fetch is an
// empty list, never an error.
class SyncConflictsNotifier : public AsyncNotifier<QList<SyncConflict>>
{
    Q_OBJECT
public:
    static constexpr const char *kConflictsPath = "/api/v1/pos/orders/conflicts";

    explicit SyncConflictsNotifier(AppScope &scope);

    // Acknowledges the conflict `id`. True for a 200 reply, after which the conflicts and the
    // order history are fetched again; false for another success status. Failures throw.
    QCoro::Task<bool> resolveSyncConflict(QString id);

protected:
    void build() override;

private:
    QCoro::Task<QList<SyncConflict>> fetch();
};
