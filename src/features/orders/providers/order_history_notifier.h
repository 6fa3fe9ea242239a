#pragma once

#include "core/state/notifier.h"
#include "core/state/record_list_model.h"
#include "features/pos/models/order.h"

#include <QAbstractItemModel>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <chrono>
#include <map>
#include <memory>
#include <optional>

class ApiSessionNotifier;
class ClockTimer;

// The past sales of the store (orderHistoryProvider), in the server's order with sales made here
// put in front, and the posting of a sale.
//
// A session change empties the list and, with a session, reloads it right after. The list also
// reloads when the offline queue has just been emptied (its count went from above 0 to 0). A
// load that ends after the session changed, or after a newer load started, is dropped.
class OrderHistoryNotifier : public StateNotifier<QList<Order>>
{
    Q_OBJECT
    Q_PROPERTY(QAbstractItemModel *orders READ ordersModel CONSTANT)
public:
    static constexpr std::chrono::milliseconds kIdleDelay{5000};

    explicit OrderHistoryNotifier(AppScope &scope);
    ~OrderHistoryNotifier() override;

    // Replaces the list by the server's; failures are logged and keep the list.
    QCoro::Task<> loadHistory();

    // Posts the sale with the approval id (sent as "X-Approval-Request-Id" when given). True only
    // for a 201 reply, after which the customer display shows the sale, returns to idle 5 s
    // later, and the history and catalogue reload in the background. Nothing is sent unless the
    // terminal is known to be online. Never throws.
    QCoro::Task<bool> checkoutOrder(Order order, std::optional<QString> approvalRequestId);

    // Puts `order` in front of the list.
    void addOrder(const Order &order);

    // The list as rows for the history screen (roles: the Order properties and `record`).
    RecordListModel<Order> &model() { return *m_model; }
    QAbstractItemModel *ordersModel() { return m_model; }

protected:
    void build() override;

private:
    void onPendingCountChanged();
    void startIdleTimer();
    bool isCurrent(quint64 epoch, quint64 load) const
    {
        return epoch == m_sessionEpoch && load == m_loadGeneration;
    }

    ApiSessionNotifier &m_session;
    RecordListModel<Order> *m_model;
    std::optional<int> m_lastPendingCount;
    // Counts session changes and rebuilds; a load started under another value is stale.
    quint64 m_sessionEpoch = 0;
    // Counts loads; only the newest may write.
    quint64 m_loadGeneration = 0;
    // The idle messages still due, one per sale (a later sale does not cancel an earlier one).
    std::map<quint64, std::unique_ptr<ClockTimer>> m_idleTimers;
    quint64 m_nextTimerId = 0;
};
