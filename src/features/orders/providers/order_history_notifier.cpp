/*
 * Keeps the list of past sales in step with the server and posts new sales. A session change, an
 * emptied offline queue and a completed sale all lead to loadHistory, which replaces the whole
 * list. Each load remembers the session epoch and its own load number, and its reply is used only
 * while both are current. State changes are mirrored into m_model for the views. checkoutOrder
 * awaits only the server's reply; the display's return to idle and the reloads follow on their
 * own.
 */
#include "features/orders/providers/order_history_notifier.h"

#include "core/api/api_session_notifier.h"
#include "core/api/http_client.h"
#include "core/json/json_read_error.h"
#include "core/offline/is_online_notifier.h"
#include "core/offline/offline_pending_count_notifier.h"
#include "core/platform/clock.h"
#include "core/state/app_scope.h"
#include "core/state/error_text.h"
#include "core/state/run_soon.h"
#include "core/state/start_detached.h"
#include "features/customer_display/models/customer_display_message.h"
#include "features/customer_display/providers/customer_display_server.h"
#include "features/orders/models/checkout_payload.h"
#include "features/orders/models/history_order.h"
#include "features/pos/providers/products_notifier.h"

#include <QDebug>
#include <QPointer>

using Json = nlohmann::ordered_json;

namespace
{

const QString kOrdersPath = QStringLiteral("/api/v1/pos/orders");

} // namespace

OrderHistoryNotifier::OrderHistoryNotifier(AppScope &scope)
    : StateNotifier(scope), m_session(scope.get<ApiSessionNotifier>()),
      m_model(new RecordListModel<Order>([](const Order &order) { return order.id(); }, this))
{
    watch(m_session);
    // The only place that fills the model, so every change of the list has to go through setState
    // to reach the rows.
    connect(this, &Notifier::stateChanged, this, [this] { m_model->setRecords(state()); });
    auto &pending = scope.get<OfflinePendingCountNotifier>();
    // The starting value for onPendingCountChanged, which needs a previous count to recognise a
    // drop to zero.
    m_lastPendingCount = pending.state().value();
    connect(&pending, &Notifier::stateChanged, this, &OrderHistoryNotifier::onPendingCountChanged);
}

// Defined here because the header only declares ClockTimer, and destroying the unique_ptr handles
// needs the complete type.
OrderHistoryNotifier::~OrderHistoryNotifier() = default;

void OrderHistoryNotifier::build()
{
    // Raised before anything else, so replies still under way for the former session no longer
    // pass isCurrent and cannot refill the list cleared below.
    const quint64 epoch = ++m_sessionEpoch;
    setState({});
    if (!m_session.hasSession())
        return;
    // With two quick changes, say epochs 1 and 2, the first callback finds 1 != 2 and does
    // nothing, so only the second one loads.
    runSoon(this, [this, epoch] {
        // A later change scheduled a load of its own.
        if (epoch == m_sessionEpoch)
            startDetached(loadHistory(), QStringLiteral("Failed to load history"));
    });
}

void OrderHistoryNotifier::onPendingCountChanged()
{
    const std::optional<int> previous = m_lastPendingCount;
    const std::optional<int> next = scope().get<OfflinePendingCountNotifier>().state().value();
    // Stored on every change, also when there is no value. Counts 3, 1, 0 reload once, at the last
    // step; 3, none, 0 do not reload, because the step to 0 has no previous count.
    m_lastPendingCount = next;
    // The queue has just been emptied; a change from or to no value says nothing.
    if (previous && *previous > 0 && next && *next == 0)
        startDetached(loadHistory(), QStringLiteral("Failed to load history"));
}

QCoro::Task<> OrderHistoryNotifier::loadHistory()
{
    QPointer<OrderHistoryNotifier> self(this);
    const quint64 epoch = m_sessionEpoch;
    // The epoch is only read, but the load number is raised, so a newer load in the same session
    // displaces this one. If loads 4 and 5 are both out and 4 answers last, its reply is dropped.
    const quint64 load = ++m_loadGeneration;
    AppScope &scope = this->scope();
    try {
        auto request = scope.get<HttpClient>().sendForReply("GET", kOrdersPath, {}, nullptr, {});
        const HttpReply reply = co_await std::move(request);
        // Comes before the body is examined, so a stale reply neither replaces the list nor logs a
        // warning about its content.
        if (!self || !self->isCurrent(epoch, load))
            co_return;
        // An empty body is an empty history; one that is not JSON is a failed read.
        if (reply.bodyNotJson)
            throw JsonReadError(QStringLiteral("The order history is not JSON"));
        QList<Order> orders = ordersFromHistoryBody(reply.body, scope.get<Clock>().now());
        self->setState(std::move(orders));
    } catch (...) {
        // A load that no longer serves this list (a new session, a newer load, the register
        // closing) fails quietly.
        if (self && self->isCurrent(epoch, load))
            qWarning().noquote() << QStringLiteral("Failed to load history: ") +
                                        errorText(std::current_exception());
    }
}

QCoro::Task<bool> OrderHistoryNotifier::checkoutOrder(Order order,
                                                      std::optional<QString> approvalRequestId)
{
    // Exactly true: no report yet counts as offline.
    if (!scope().get<IsOnlineNotifier>().isOnline())
        co_return false;

    QPointer<OrderHistoryNotifier> self(this);
    AppScope &scope = this->scope();
    try {
        HttpRequestOptions options;
        if (approvalRequestId)
            options.headers.append({"X-Approval-Request-Id", approvalRequestId->toUtf8()});
        auto sending = scope.get<HttpClient>().sendForReply(
            "POST", kOrdersPath, {}, orderToCheckoutPayload(order), std::move(options));
        const HttpReply reply = co_await std::move(sending);
        if (reply.status != 201)
            co_return false;
        if (!self)
            co_return true; // the sale is made; only the follow-ups are gone with the register
        scope.get<CustomerDisplayServer>().broadcast(customerdisplay::completedMessage(order));
        self->startIdleTimer();
        // Both reloads are detached: the caller learns that the sale was made without waiting for
        // them, and their failures do not change the result.
        startDetached(self->loadHistory(), QStringLiteral("Failed to load history"));
        startDetached(scope.get<ProductsNotifier>().loadFromBackend(),
                      QStringLiteral("Failed to reload products"));
        co_return true;
    } catch (...) {
        qWarning().noquote() << QStringLiteral("Failed to checkout: ") +
                                    errorText(std::current_exception());
    }
    co_return false;
}

void OrderHistoryNotifier::startIdleTimer()
{
    const quint64 id = ++m_nextTimerId;
    // Each sale gets its own entry under a fresh id. Sales completed at 0 s and 3 s send the idle
    // message at 5 s and at 8 s.
    m_idleTimers[id] = scope().get<Clock>().startTimer(kIdleDelay, false, [this, id] {
        scope().get<CustomerDisplayServer>().broadcast(customerdisplay::idleMessage());
        // The handle goes after its callback has returned.
        runSoon(this, [this, id] { m_idleTimers.erase(id); });
    });
}

void OrderHistoryNotifier::addOrder(const Order &order)
{
    // A new list is built and handed to setState so that listeners and the model are told. The
    // order's id is not compared with those present; the next successful load replaces the entire
    // list, this entry included.
    QList<Order> next;
    next.reserve(state().size() + 1);
    next.append(order);
    next.append(state());
    setState(std::move(next));
}
