/*
 * Backs the details view of one sale. Setting the order refills the line model, announces the
 * texts, which are computed on each read, and then looks up the sale's conflict. The conflict is
 * derived from the order and the conflicts notifier, so it is recomputed when either changes.
 * Acknowledging and reprinting run as coroutines through an Operation each, which blocks a second
 * start while the first is working and holds the failure message for the message bar.
 */
#include "features/orders/presentation/order_details_controller.h"

#include "core/api/api_session_notifier.h"
#include "core/api/path_segment.h"
#include "core/format/money_text.h"
#include "core/messages/message_bar_notifier.h"
#include "core/state/app_scope.h"
#include "core/state/operation.h"
#include "core/state/start_detached.h"
#include "core/state/state_error.h"
#include "features/auth/providers/cached_members_notifier.h"
#include "features/orders/providers/sync_conflicts_notifier.h"
#include "features/receipt/models/receipt_summary_rules.h"
#include "features/receipt/providers/receipt_service.h"
#include "features/receipt/providers/receipt_settings_notifier.h"

#include <QPointer>
#include <chrono>

using namespace std::chrono_literals;

// The line model is keyed by DetailLine::row, since product names may repeat. The model and both
// operations are children of the controller and are destroyed with it.
OrderDetailsController::OrderDetailsController(QObject *parent)
    : ScopedController(parent),
      m_lines(new RecordListModel<historyrules::DetailLine, int>(
          [](const historyrules::DetailLine &line) { return line.row; }, this)),
      m_resolving(new Operation(QStringLiteral("Failed to resolve conflict"), this)),
      m_reprinting(new Operation(QStringLiteral("Failed to reprint the receipt"), this))
{
}

void OrderDetailsController::onAttached(AppScope &scope)
{
    // An order may have been set before the scope was available; its conflict could not be looked
    // up then, so this does it now.
    Q_UNUSED(scope)
    refreshConflict();
}

QVariant OrderDetailsController::orderValue() const
{
    return m_order ? QVariant::fromValue(*m_order) : QVariant();
}

void OrderDetailsController::setOrder(const QVariant &order)
{
    // A value that is not an Order, such as undefined from QML, clears the details.
    setOrder(order.canConvert<Order>() ? std::optional(order.value<Order>()) : std::nullopt);
}

void OrderDetailsController::setOrder(std::optional<Order> order)
{
    // Setting an equal order again neither resets the line model nor emits signals.
    if (order == m_order)
        return;
    m_order = std::move(order);
    // The lines are replaced before the signal, so a handler of orderChanged finds lines that
    // belong to the new order.
    m_lines->setRecords(m_order ? historyrules::detailLines(*m_order)
                                : QList<historyrules::DetailLine>{});
    Q_EMIT orderChanged();
    refreshConflict();
}

// Runs on attaching, on a new order and on each state change of the conflicts notifier. It starts
// from no conflict, so an order that is cleared or not waiting for review also removes the card.
void OrderDetailsController::refreshConflict()
{
    std::optional<SyncConflict> next;
    const bool reviewed = m_order && m_order->status() == QLatin1String("review_required");
    // The scope is asked for only when the sale waits for review, so viewing other sales never
    // creates the conflicts notifier from here.
    AppScope *s = reviewed ? scope() : nullptr;
    // The pointer is kept after the first use, which also ensures that the signal is connected
    // only once.
    if (s && !m_conflicts) {
        m_conflicts = &s->get<SyncConflictsNotifier>();
        connect(m_conflicts, &Notifier::stateChanged, this,
                &OrderDetailsController::refreshConflict);
    }
    // While the notifier holds no list, next stays empty and no card is shown.
    if (reviewed && m_conflicts && m_conflicts->state().value())
        next = conflictrules::conflictFor(*m_conflicts->state().value(), *m_order);
    m_conflict = std::move(next);
    // Emitted even when the conflict is the same, because conflictLoading shares this signal and
    // may have changed alone.
    Q_EMIT conflictChanged();
}

QString OrderDetailsController::idText() const
{
    return m_order ? QStringLiteral("ID: ") + m_order->id() : QString();
}

QString OrderDetailsController::dateTimeText() const
{
    return m_order ? historyrules::dateTimeText(*m_order) : QString();
}

QString OrderDetailsController::orderTypeText() const
{
    return m_order ? historyrules::orderTypeText(*m_order) : QString();
}

QString OrderDetailsController::customerText() const
{
    return m_order ? historyrules::customerText(*m_order) : QString();
}

QString OrderDetailsController::paymentText() const
{
    return m_order ? historyrules::paymentText(*m_order) : QString();
}

QString OrderDetailsController::subtotalText() const
{
    return m_order ? moneyText(m_order->subtotal()) : QString();
}

bool OrderDetailsController::discountShown() const
{
    // A discount of 0 hides the row, although discountText() would still give a text for it.
    return m_order && m_order->discountAmount() > 0;
}

QString OrderDetailsController::discountText() const
{
    return m_order ? discountMoneyText(m_order->discountAmount()) : QString();
}

QString OrderDetailsController::taxText() const
{
    return m_order ? moneyText(m_order->taxAmount()) : QString();
}

QString OrderDetailsController::totalText() const
{
    return m_order ? moneyText(m_order->total()) : QString();
}

bool OrderDetailsController::conflictLoading() const
{
    // Only the first fetch shows a bar; a refetch keeps the last list on screen.
    return m_order && m_order->status() == QLatin1String("review_required") && m_conflicts &&
           m_conflicts->isLoading() && !m_conflicts->hasValue();
}

QString OrderDetailsController::conflictText() const
{
    return m_conflict ? conflictrules::conflictText(*m_conflict) : QString();
}

void OrderDetailsController::acknowledgeConflict()
{
    startDetached(resolveSyncConflict(), QStringLiteral("Failed to resolve conflict"));
}

namespace
{

// Takes the id by value, so the coroutine keeps its own copy when a refresh replaces m_conflict
// during the request. The check throws inside the coroutine, so the error travels with the task to
// whoever awaits it instead of escaping from the call.
QCoro::Task<bool> resolveWith(SyncConflictsNotifier *conflicts, std::optional<QString> id)
{
    if (!id || !api::isPathSegment(*id))
        throw StateError(QStringLiteral("The conflict has no usable id."));
    co_return co_await conflicts->resolveSyncConflict(*id);
}

} // namespace

QCoro::Task<> OrderDetailsController::resolveSyncConflict()
{
    AppScope *s = scope();
    // Without a scope or a shown conflict there is nothing to resolve, and a second press during a
    // running request is dropped.
    if (!s || !m_conflict || m_resolving->working())
        co_return;
    // The controller may be destroyed during the wait. The QPointer then turns null, so after
    // co_await members are reached only through it.
    QPointer<OrderDetailsController> self(this);
    auto running = m_resolving->run(resolveWith(&s->get<SyncConflictsNotifier>(), m_conflict->id));
    const bool resolved = co_await std::move(running);
    if (!self)
        co_return;
    MessageBarNotifier &bar = self->scope()->get<MessageBarNotifier>();
    // Any other outcome, such as a failure with an empty message, shows nothing in the bar.
    if (resolved)
        bar.show(QString::fromLatin1(kResolved), MessageBarState::Tone::Success, 4s);
    else if (self->m_resolving->status() == Operation::Status::Failed &&
             !self->m_resolving->message().isEmpty())
        bar.show(QStringLiteral("Failed to resolve conflict: ") + self->m_resolving->message(),
                 MessageBarState::Tone::Error);
}

void OrderDetailsController::reprintReceipt()
{
    (void)reprintNow(); // the operation reports the outcome
}

// Gives true only when the receipt was printed; a missing scope or order, or a reprint already
// running, gives false without any message.
QCoro::Task<bool> OrderDetailsController::reprintNow()
{
    AppScope *s = scope();
    if (!s || !m_order || m_reprinting->working())
        co_return false;
    s->get<MessageBarNotifier>().show(QString::fromLatin1(kReprinting), MessageBarState::Tone::Info,
                                      4s);
    // The cashier name comes from the members and session as they are at the press, before the
    // wait, so later changes to them do not alter this name.
    const QString cashier = receiptsummary::cashierName(s->get<CachedMembersNotifier>().state(),
                                                        s->get<ApiSessionNotifier>().state());
    QPointer<OrderDetailsController> self(this);
    auto task = s->get<ReceiptService>().printReceipt(cashier, *m_order,
                                                      s->get<ReceiptSettingsNotifier>().state());
    auto run = m_reprinting->run(std::move(task));
    const bool printed = co_await std::move(run);
    // The message needs the living controller, but the result is a local value and is returned
    // even when the view has gone.
    if (self && !printed)
        self->scope()->get<MessageBarNotifier>().show(
            QStringLiteral("Failed to print the receipt: ") + self->m_reprinting->message(),
            MessageBarState::Tone::Error);
    co_return printed;
}
