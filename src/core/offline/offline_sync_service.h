#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <exception>

class AppScope;

// offlineSyncServiceProvider: uploads the orders waiting in the offline queue, strictly one at a
// time and oldest first, each time the terminal comes online or the cashier asks. An accepted
// order leaves the queue, a refused one is marked failed with the reason, a temporary failure is
// retried for the same order after a growing, jittered wait.
class OfflineSyncService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isSyncing READ isSyncing NOTIFY isSyncingChanged)
public:
    static constexpr const char *kOrdersPath = "/api/v1/pos/orders";
    static constexpr int kFirstDelaySeconds = 2;
    static constexpr int kMaxDelaySeconds = 60;

    explicit OfflineSyncService(AppScope &scope);

    bool isSyncing() const { return m_isSyncing; }

    // One run over the queue; returns at once while another run is going. Fails (with nothing
    // sent) only when the queue cannot be read. A row that cannot be opened or is not JSON is
    // marked failed with the reason and the run goes on.
    QCoro::Task<> syncAll();
    // Starts syncAll() without waiting for it; a failure is logged.
    Q_INVOKABLE void requestSync();

    // Whether a failed upload is worth retrying: anything but an HTTP client error, time-outs,
    // connection errors, 408 and 5xx replies.
    static bool isTransientError(const std::exception_ptr &error);
    // The wait before a retry: `delaySeconds` ± 0.5 s by `random` (uniform in [0, 1)), truncated
    // to whole milliseconds and kept within 1-60 s.
    static std::chrono::milliseconds retryWait(int delaySeconds, double random);

Q_SIGNALS:
    void isSyncingChanged();
    // Right before each upload attempt of an order.
    void uploadStarting(const QString &receiptId);

private:
    enum class RunEnd { Complete, Stopped, Abandoned };

    static QCoro::Task<RunEnd> runQueue(QPointer<OfflineSyncService> self);
    void setSyncing(bool syncing);
    // Online with a session that carries a store: an order sent without a store is refused.
    bool canUpload() const;
    bool hasStoreSession() const;

    AppScope &m_scope;
    bool m_isSyncing = false;
};
