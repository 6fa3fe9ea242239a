/*
 * Uploads stored orders to the server in runs that never overlap, started by a connection change,
 * a session change or a direct request. syncAll guards a run with the syncing flag and leaves the
 * work to runQueue, which posts each row and then marks it synced, marks it failed, or waits and
 * posts it again. The service can be destroyed while a coroutine is suspended, so both coroutines
 * hold a QPointer and test it after an await before they touch members again. The way a run ended
 * tells syncAll whether to refresh the pending count.
 */
#include "core/offline/offline_sync_service.h"

#include "core/api/api_session_notifier.h"
#include "core/api/http_client.h"
#include "core/api/http_error.h"
#include "core/json/json_text.h"
#include "core/offline/is_online_notifier.h"
#include "core/offline/offline_pending_count_notifier.h"
#include "core/offline/offline_queue.h"
#include "core/platform/clock.h"
#include "core/platform/secure_random.h"
#include "core/state/app_scope.h"
#include "core/state/error_text.h"
#include "core/state/start_detached.h"

#include <QDebug>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <optional>

namespace
{

// A reply that says the request carried no valid session: not the order's fault.
bool isUnauthorized(const std::exception_ptr &error)
{
    // Rethrowing is how the type inside an exception_ptr is examined; an error other than
    // HttpError counts as "not a 401".
    try {
        std::rethrow_exception(error);
    } catch (const HttpError &e) {
        return e.kind() == HttpErrorKind::BadResponse && e.hasStatus(401);
    } catch (...) {
        return false;
    }
}

// Why the server refused an order, for last_error.
QString refusalReason(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const HttpError &e) {
        const QString status = e.status() ? QString::number(*e.status()) : QStringLiteral("null");
        const QString body = jsonTextForm(e.body()).value_or(QStringLiteral("null"));
        return QStringLiteral("Server rejected the order with status %1: %2").arg(status, body);
    } catch (...) {
        return errorText(error);
    }
}

// Why a stored row can never be sent, or none; otherwise `body` is the order to post.
std::optional<QString> unsendableReason(const PendingOrder &row, nlohmann::ordered_json *body)
{
    // A row with an open error has no text to parse, so `body` is left untouched; it is meaningful
    // only when no reason is returned.
    if (row.openError)
        return QStringLiteral("The stored order cannot be opened: ") + *row.openError;
    // The parser's message would quote part of the order, which last_error keeps unsealed.
    *body = nlohmann::ordered_json::parse(row.orderData.toStdString(), nullptr,
                                          /*allow_exceptions=*/false);
    if (body->is_discarded())
        return QStringLiteral("The stored order is not JSON.");
    return std::nullopt;
}

// Seconds as a decimal number, ".0" for whole values: 2347 ms is "2.347", 60000 ms is "60.0".
QString secondsText(std::chrono::milliseconds wait)
{
    QString text =
        QString::number(double(wait.count()) / 1000.0, 'g', QLocale::FloatingPointShortest);
    // The test for "e" keeps the suffix off exponent forms, where "1e+06.0" would not be a number.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

OfflineSyncService::OfflineSyncService(AppScope &scope) : m_scope(scope)
{
    // Every report of "online" starts a run; one going already absorbs it.
    IsOnlineNotifier &online = scope.get<IsOnlineNotifier>();
    connect(&online, &Notifier::stateChanged, this, [this, &online] {
        if (online.flag() == true)
            requestSync();
    });
    // Uploads need a session in a store (an e-mail sign-in with several stores has none until
    // the store is confirmed); queued orders wait for one and go once it arrives.
    ApiSessionNotifier &session = scope.get<ApiSessionNotifier>();
    connect(&session, &Notifier::stateChanged, this, [this, &online] {
        if (hasStoreSession() && online.isOnline())
            requestSync();
    });
}

void OfflineSyncService::setSyncing(bool syncing)
{
    if (m_isSyncing == syncing)
        return;
    m_isSyncing = syncing;
    Q_EMIT isSyncingChanged();
}

bool OfflineSyncService::hasStoreSession() const
{
    const std::optional<ApiSession> &session = m_scope.get<ApiSessionNotifier>().state();
    return session && session->storeId();
}

// Asked again before each row and each attempt, because connection and session can both change
// while a run is suspended.
bool OfflineSyncService::canUpload() const
{
    return m_scope.get<IsOnlineNotifier>().isOnline() && hasStoreSession();
}

void OfflineSyncService::requestSync()
{
    startDetached(syncAll(), QStringLiteral("Failed to sync offline orders"));
}

QCoro::Task<> OfflineSyncService::syncAll()
{
    // No await lies between this test and setting the flag, so a second call on the same thread
    // cannot start a parallel run.
    if (m_isSyncing)
        co_return;
    setSyncing(true);
    QPointer<OfflineSyncService> self(this);
    std::exception_ptr failure;
    RunEnd end = RunEnd::Stopped;
    try {
        auto run = runQueue(self);
        end = co_await std::move(run);
    } catch (...) {
        failure = std::current_exception();
    }
    // With the service gone, neither the flag nor m_scope may be touched, so a captured failure is
    // dropped as well.
    if (!self || end == RunEnd::Abandoned)
        co_return;
    // Only a run that went through every row refreshes the count.
    if (!failure && end == RunEnd::Complete)
        m_scope.get<OfflinePendingCountNotifier>().invalidate();
    // Cleared before the rethrow; otherwise one failed run would block the later ones.
    setSyncing(false);
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<OfflineSyncService::RunEnd>
OfflineSyncService::runQueue(QPointer<OfflineSyncService> self)
{
    OfflineQueue &queue = self->m_scope.get<OfflineQueue>();
    auto reading = queue.getPending();
    const QList<PendingOrder> rows = co_await std::move(reading);
    if (!self)
        co_return RunEnd::Abandoned;
    // Ending as Stopped leaves the pending count alone, since an empty queue changed nothing.
    if (rows.isEmpty())
        co_return RunEnd::Stopped;

    HttpClient &client = self->m_scope.get<HttpClient>();
    // The delay belongs to the run, not to the row: it goes back to the first value only after an
    // accepted order, so a row that follows a refused one inherits the grown delay.
    int delaySeconds = kFirstDelaySeconds;
    for (const PendingOrder &row : rows) {
        const QString receiptId = row.receiptId;
        // Tested before the row is judged, so even an unsendable row stays pending while uploads
        // are not possible.
        if (!self->canUpload())
            co_return RunEnd::Stopped; // the rest waits for the next run
        nlohmann::ordered_json body;
        if (const std::optional<QString> reason = unsendableReason(row, &body)) {
            // Marked, not deleted: the text stays for whoever can still read it. The rest of
            // the queue goes on.
            qWarning().noquote()
                << QStringLiteral("Failed to sync offline order %1: %2").arg(receiptId, *reason);
            auto marking = queue.markFailed(receiptId, *reason);
            co_await std::move(marking);
            if (!self)
                co_return RunEnd::Abandoned;
            continue;
        }

        for (;;) {
            // Repeated inside the loop because connection or store may have been lost during the
            // retry wait; the row has not been marked, so it is still pending for the next run.
            if (!self->canUpload())
                co_return RunEnd::Stopped; // the rest waits for the next run

            std::exception_ptr error;
            try {
                Q_EMIT self->uploadStarting(receiptId);
                auto posting =
                    client.sendForReply("POST", QString::fromLatin1(kOrdersPath), {}, body, {});
                const int status = (co_await std::move(posting)).status;
                if (!self)
                    co_return RunEnd::Abandoned;
                // A reply with another status that did not throw, such as 204, counts as a refusal
                // and marks the row failed.
                if (status == 200 || status == 201) {
                    auto marking = queue.markSynced(receiptId);
                    co_await std::move(marking);
                    delaySeconds = kFirstDelaySeconds;
                } else {
                    const QString reason =
                        QStringLiteral("Server rejected the order with status %1").arg(status);
                    qWarning().noquote() << QStringLiteral("Server rejected offline order %1: %2")
                                                .arg(receiptId, reason);
                    auto marking = queue.markFailed(receiptId, reason);
                    co_await std::move(marking);
                }
                if (!self)
                    co_return RunEnd::Abandoned;
                break; // next row
            } catch (...) {
                // C++ forbids co_await inside a catch handler, so the error is only stored here
                // and handled below, where the code can wait or mark the row.
                error = std::current_exception();
            }
            if (!self)
                co_return RunEnd::Abandoned;

            qWarning().noquote() << QStringLiteral("Failed to sync offline order %1: %2")
                                        .arg(receiptId, errorText(error));
            // Must come before the final markFailed: a 401 is not transient by isTransientError,
            // so without this exit a lapsed session would mark a good order failed.
            if (isUnauthorized(error))
                co_return RunEnd::Stopped; // the order waits for a valid session
            if (isTransientError(error)) {
                const std::chrono::milliseconds wait =
                    retryWait(delaySeconds, self->m_scope.get<SecureRandom>().nextDouble());
                qWarning().noquote()
                    << QStringLiteral("Transient sync error. Retrying order %1 in %2s...")
                           .arg(receiptId, secondsText(wait));
                auto sleeping = self->m_scope.get<Clock>().sleepFor(wait);
                co_await std::move(sleeping);
                if (!self)
                    co_return RunEnd::Abandoned;
                // Doubling with a cap gives base delays of 2, 4, 8, 16, 32, 60 and then 60 s
                // again; there is no limit on the number of attempts.
                delaySeconds = std::min(delaySeconds * 2, kMaxDelaySeconds);
                continue; // the same row again
            }
            // What arrives here is an HttpError that is neither a 401 nor transient, for example a
            // 422, and its status and body go into the stored reason.
            auto marking = queue.markFailed(receiptId, refusalReason(error));
            co_await std::move(marking);
            if (!self)
                co_return RunEnd::Abandoned;
            break;
        }
    }
    // Complete means that no row was left waiting, not that each was accepted: rows marked failed
    // count as handled.
    co_return RunEnd::Complete;
}

// The kind decides first, then the status: a 503 or 408 is transient, a 404 is not, and an
// HttpError of another kind without a status is not. Errors of any other type are taken as
// transient, so the order is retried instead of being marked failed.
bool OfflineSyncService::isTransientError(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const HttpError &e) {
        switch (e.kind()) {
        case HttpErrorKind::Timeout:
        case HttpErrorKind::ConnectionError:
            return true;
        default:
            break;
        }
        const std::optional<int> status = e.status();
        return status && (*status == 408 || *status >= 500);
    } catch (...) {
        return true;
    }
}

std::chrono::milliseconds OfflineSyncService::retryWait(int delaySeconds, double random)
{
    // For a delay of 2 and a random value of 0.847 this is 2000 + 347 = 2347 ms. At a delay of 60
    // and 0.9 it is 60400, which the clamp cuts to 60000.
    const double jittered = delaySeconds * 1000.0 + (random * 1000.0 - 500.0);
    const auto ms = static_cast<qint64>(std::trunc(jittered));
    return std::chrono::milliseconds(std::clamp<qint64>(ms, 1000, 60000));
}
