/*
 * Backs the history screen: it mirrors the order list of the history notifier, remembers which
 * order was chosen and passes on the offline banner and layout rules. Only the chosen id is
 * stored, never the order itself; the shown order is looked up in the current list on each read,
 * so a reload brings its new values. Cards reach the view through a model fed directly by the
 * notifier, while m_orders serves the selection. Attaching to the scope must come first, as it
 * connects both notifiers.
 */
#include "features/orders/presentation/orders_screen_controller.h"

#include "core/offline/offline_pending_count_notifier.h"
#include "core/offline/offline_sync_service.h"
#include "core/state/app_scope.h"
#include "features/orders/listmodels/order_cards_model.h"
#include "features/orders/models/history_view_rules.h"
#include "features/orders/providers/order_history_notifier.h"

// The cards model exists from construction, so orders() is valid before attaching; it just has no
// source until then.
OrdersScreenController::OrdersScreenController(QObject *parent)
    : ScopedController(parent), m_cards(new OrderCardsModel(this))
{
}

void OrdersScreenController::onAttached(AppScope &scope)
{
    auto &history = scope.get<OrderHistoryNotifier>();
    m_cards->setSourceModel(history.ordersModel());
    connect(&history, &Notifier::stateChanged, this, &OrdersScreenController::refreshOrders);
    connect(&scope.get<OfflinePendingCountNotifier>(), &Notifier::stateChanged, this,
            &OrdersScreenController::pendingChanged);
    // The connections report only later changes, so what the notifiers already hold is read and
    // announced once by hand.
    refreshOrders();
    Q_EMIT pendingChanged();
}

QAbstractItemModel *OrdersScreenController::orders() const
{
    return m_cards;
}

void OrdersScreenController::refreshOrders()
{
    AppScope *s = scope();
    if (!s)
        return;
    // Taken before m_orders is replaced, to compare old with new. The signal tells only of a
    // switch between empty and filled; changes of single cards come through the model.
    const bool wasEmpty = empty();
    m_orders = s->get<OrderHistoryNotifier>().state();
    if (wasEmpty != empty())
        Q_EMIT ordersChanged();
    // The shown order may be a new value under the same id (a reload): always tell.
    Q_EMIT selectionChanged();
}

std::optional<Order> OrdersScreenController::shownOrder() const
{
    if (m_orders.isEmpty())
        return std::nullopt;
    // A chosen id that is no longer listed falls through to the first order. The id is kept, so
    // that order is shown again if a later reload lists it.
    if (m_chosenId) {
        for (const Order &order : m_orders) {
            if (order.id() == *m_chosenId)
                return order;
        }
    }
    return m_orders.first();
}

QString OrdersScreenController::selectedId() const
{
    const auto order = shownOrder();
    return order ? order->id() : QString();
}

// Must follow the same rule as shownOrder(), or the highlighted card and the details would differ.
// With orders A, B, C a chosen C gives 2, a chosen id not in the list gives 0, and an empty list
// gives -1.
int OrdersScreenController::selectedIndex() const
{
    if (m_orders.isEmpty())
        return -1;
    if (m_chosenId) {
        for (qsizetype i = 0; i < m_orders.size(); ++i) {
            if (m_orders.at(i).id() == *m_chosenId)
                return int(i);
        }
    }
    return 0;
}

QVariant OrdersScreenController::selectedOrder() const
{
    const auto order = shownOrder();
    return order ? QVariant::fromValue(*order) : QVariant();
}

QString OrdersScreenController::selectedTitle() const
{
    const auto order = shownOrder();
    return order ? historyrules::receiptTitle(*order) : QString();
}

std::optional<int> OrdersScreenController::pendingCount() const
{
    // Read only once the screen knows its scope (it announces the count then); loading or
    // failed counts as none.
    AppScope *s = attachedScope();
    if (!s)
        return std::nullopt;
    return s->get<OfflinePendingCountNotifier>().state().value();
}

bool OrdersScreenController::bannerShown() const
{
    return historyrules::bannerShown(pendingCount());
}

QString OrdersScreenController::bannerText() const
{
    return historyrules::bannerText(pendingCount());
}

bool OrdersScreenController::isSplit(double bodyWidth) const
{
    return historyrules::isSplitLayout(bodyWidth);
}

void OrdersScreenController::select(const QString &id)
{
    // An unset choice equals no id, so picking the first order is recorded even though it was
    // already shown by default. It then stays shown when a reload puts another order in front.
    if (m_chosenId == id)
        return;
    m_chosenId = id;
    Q_EMIT selectionChanged();
}

void OrdersScreenController::selectRow(int row)
{
    // Rows outside the list, such as -1 for no current row, are ignored and leave the choice as it
    // was.
    if (row >= 0 && row < m_orders.size())
        select(m_orders.at(row).id());
}

double OrdersScreenController::listWidth(double bodyWidth) const
{
    return historyrules::splitListWidth(bodyWidth);
}

void OrdersScreenController::clearSelection()
{
    // With a choice to drop, the screen returns to the first order of the list; without one
    // nothing changes, so no signal is sent.
    if (!m_chosenId)
        return;
    m_chosenId.reset();
    Q_EMIT selectionChanged();
}

void OrdersScreenController::syncNow()
{
    // Does nothing while there is no scope. The banner is not touched here; it follows when the
    // pending count notifier reports a change.
    if (AppScope *s = scope())
        s->get<OfflineSyncService>().requestSync();
}
