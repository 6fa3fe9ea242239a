/*
 * Reads the conflicts the server reports and acknowledges them one at a time. build hands the
 * fetch coroutine to the base class, and watching the session makes it run again for a new one.
 * resolveSyncConflict posts the acknowledgement, then invalidates this list and reloads the order
 * history.
 */
#include "features/orders/providers/sync_conflicts_notifier.h"

#include "core/api/api_session_notifier.h"
#include "core/api/http_client.h"
#include "core/state/app_scope.h"
#include "core/state/error_text.h"
#include "core/state/start_detached.h"
#include "features/orders/providers/order_history_notifier.h"

#include <QDebug>
#include <QPointer>

SyncConflictsNotifier::SyncConflictsNotifier(AppScope &scope) : AsyncNotifier(scope)
{
    watch(scope.get<ApiSessionNotifier>());
}

void SyncConflictsNotifier::build()
{
    load(fetch());
}

QCoro::Task<QList<SyncConflict>> SyncConflictsNotifier::fetch()
{
    AppScope &scope = this->scope();
    try {
        auto request = scope.get<HttpClient>().sendForReply(
            "GET", QString::fromLatin1(kConflictsPath), {}, nullptr, {});
        const HttpReply reply = co_await std::move(request);
        co_return conflictrules::conflictsFromBody(reply.body);
    } catch (...) {
        // The history shows no conflict card rather than an error.
        qWarning().noquote() << QStringLiteral("Failed to load sync conflicts: ") +
                                    ::errorText(std::current_exception());
    }
    // Reached only after a caught failure, so load receives an ordinary empty result.
    co_return QList<SyncConflict>{};
}

QCoro::Task<bool> SyncConflictsNotifier::resolveSyncConflict(QString id)
{
    QPointer<SyncConflictsNotifier> self(this);
    AppScope &scope = this->scope();
    auto request = scope.get<HttpClient>().sendForReply(
        "POST",
        QString::fromLatin1(kConflictsPath) + QLatin1Char('/') + id + QStringLiteral("/resolve"),
        {}, nullptr, {});
    // Not wrapped in a try, unlike fetch: a failure goes to the caller, and neither list is
    // refreshed.
    const HttpReply reply = co_await std::move(request);
    if (reply.status != 200)
        co_return false;
    // The notifier may be gone after the wait; the history reload below goes through the scope and
    // does not depend on it.
    if (self)
        self->invalidate();
    // Fetched again with the list kept on screen until the new one arrives.
    startDetached(scope.get<OrderHistoryNotifier>().loadHistory(),
                  QStringLiteral("Failed to load history"));
    co_return true;
}
