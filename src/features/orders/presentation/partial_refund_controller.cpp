/*
 * Runs the partial return of one order, from opening the dialog to the credit note. beginWith
 * stores the order and resets the counters, increase and decrease replace them through
 * setCounters, and submitRefund asks for approval, posts the return through recordReturn and
 * reports the outcome in the message bar. Rows and credit are derived from m_order and m_counters,
 * which therefore have to belong together. m_shown and the number in m_showing identify one
 * opening of the dialog; the coroutine compares them after each wait before it touches the
 * controller again.
 */
#include "features/orders/presentation/partial_refund_controller.h"

#include "core/api/http_client.h"
#include "core/api/path_segment.h"
#include "core/format/money_text.h"
#include "core/messages/message_bar_notifier.h"
#include "core/state/app_scope.h"
#include "core/state/error_text.h"
#include "core/state/operation.h"
#include "core/state/start_detached.h"
#include "core/state/state_error.h"
#include "features/orders/models/sync_conflict.h"
#include "features/orders/providers/order_history_notifier.h"
#include "features/pos/providers/approval_prompt.h"
#include "features/receipt/providers/receipt_service.h"
#include "features/receipt/providers/receipt_settings_notifier.h"

#include <QDebug>
#include <QPointer>
#include <chrono>
#include <functional>

using namespace std::chrono_literals;

PartialRefundController::PartialRefundController(QObject *parent)
    : ScopedController(parent),
      m_rows(new RecordListModel<refundrules::RefundRow, int>(
          [](const refundrules::RefundRow &row) { return row.row; }, this)),
      m_refunding(new Operation(QStringLiteral("Failed to process return"), this))
{
}

void PartialRefundController::begin(const QVariant &order)
{
    if (!order.canConvert<Order>()) {
        qWarning("Partial return: no order given");
        return;
    }
    beginWith(order.value<Order>());
}

void PartialRefundController::beginWith(Order order)
{
    // Tells this opening from earlier ones even though m_shown becomes true again. A submit begun
    // at number 1 and still waiting for approval when the dialog reopens as number 2 fails
    // isShowing(1) and stops.
    ++m_showing;
    m_order = std::move(order);
    // Needs the new m_order in place, because setCounters builds the rows from it.
    setCounters(refundrules::initialCounters(m_order));
    setShown(true);
    Q_EMIT openRequested();
}

void PartialRefundController::dismiss()
{
    // Cancels nothing: a request already sent goes on, and the order and counters stay until the
    // next beginWith.
    setShown(false);
}

void PartialRefundController::increase(int row)
{
    if (!m_refunding->working())
        setCounters(refundrules::increased(m_order, m_counters, row));
}

void PartialRefundController::decrease(int row)
{
    if (!m_refunding->working())
        setCounters(refundrules::decreased(m_order, m_counters, row));
}

void PartialRefundController::setCounters(refundrules::Counters counters)
{
    m_counters = std::move(counters);
    // The rows are rebuilt before the signal, so a listener finds rows, counters and credit in
    // agreement.
    m_rows->setRecords(refundrules::rows(m_order, m_counters));
    Q_EMIT countersChanged();
}

QString PartialRefundController::creditText() const
{
    return moneyText(credit());
}

void PartialRefundController::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    Q_EMIT shownChanged();
}

void PartialRefundController::submit()
{
    startDetached(submitRefund(), QStringLiteral("Failed to process return"));
}

namespace
{

// Posts the return and prints its credit note. True when the server recorded it (200); false
// for another success status or when the dialog went away before the note. Throws failures.
QCoro::Task<bool> recordReturn(AppScope &scope, std::function<bool()> stillShown, Order order,
                               refundrules::Counters counters, QString approvalId)
{
    // The id becomes part of the request path, so one that could not stand as a single segment is
    // refused before anything is sent.
    if (!api::isPathSegment(order.id()))
        throw StateError(QStringLiteral("The sale has no usable id."));
    // Taken from the same order and counters as the request body, so the printed note and the
    // posted return agree.
    const double credit = refundrules::credit(order, counters);
    HttpRequestOptions options;
    options.headers.append({"X-Approval-Request-Id", approvalId.toUtf8()});
    auto posting = scope.get<HttpClient>().sendForReply(
        "POST", QStringLiteral("/api/v1/pos/orders/") + order.id() + QStringLiteral("/refunds"), {},
        refundrules::refundBody(order, counters), std::move(options));
    const HttpReply reply = co_await std::move(posting);
    if (reply.status != 200 || !stillShown())
        co_return false;
    // Detached, so printing the note does not wait for the history.
    startDetached(scope.get<OrderHistoryNotifier>().loadHistory(),
                  QStringLiteral("Failed to load history"));
    // The server has recorded the return by now. A printing failure is only logged, since letting
    // it out would report the whole return as failed.
    try {
        auto printing = scope.get<ReceiptService>().printCreditNote(
            order, refundrules::creditNoteItems(order, counters),
            scope.get<ReceiptSettingsNotifier>().state(), credit);
        co_await std::move(printing);
    } catch (...) {
        qWarning().noquote() << QStringLiteral("Failed to print credit note receipt: ") +
                                    errorText(std::current_exception());
    }
    co_return true;
}

} // namespace

QCoro::Task<> PartialRefundController::submitRefund()
{
    AppScope *s = scope();
    if (!s || !m_shown || m_refunding->working())
        co_return;
    const double credit = this->credit();
    // Tested before the approval, so no supervisor is asked about a return without credit.
    if (credit <= 0) {
        s->get<MessageBarNotifier>().show(QString::fromLatin1(kNothingSelected),
                                          MessageBarState::Tone::Warning, 4s);
        co_return;
    }
    // The counters can still be changed while the approval is pending, as increase and decrease
    // only look at m_refunding. These copies make the approved body and the posted body the same.
    const Order order = m_order;
    const refundrules::Counters counters = m_counters;
    const quint64 showing = m_showing;
    // The controller may be destroyed during a wait; from the first co_await on, members are
    // reached through this pointer after a null check.
    QPointer<PartialRefundController> self(this);

    auto asking = approvalPrompt(*s).requestApproval(
        QString::fromLatin1(kApprovalReason), QStringLiteral("pos.sale.refund"),
        QStringLiteral("pos_order"), order.id(), refundrules::refundBody(order, counters));
    const std::optional<QString> approvalId = co_await std::move(asking);
    // Without an approval id the submit ends here silently, with the dialog and its counters left
    // as they are.
    if (!self || !self->isShowing(showing) || !approvalId)
        co_return;

    AppScope &scope = *self->scope();
    auto stillShown = [self, showing] { return self && self->isShowing(showing); };
    auto running =
        self->m_refunding->run(recordReturn(scope, stillShown, order, counters, *approvalId));
    const bool recorded = co_await std::move(running);
    if (!self || !self->isShowing(showing))
        co_return;
    MessageBarNotifier &bar = scope.get<MessageBarNotifier>();
    if (recorded) {
        // Uses the credit computed before the approval, which matches the copied counters and not
        // whatever the dialog holds now.
        bar.show(QStringLiteral("Successfully refunded ") + moneyText(credit) + QStringLiteral("!"),
                 MessageBarState::Tone::Success);
        self->setShown(false);
        Q_EMIT self->succeeded();
    } else if (self->m_refunding->status() == Operation::Status::Failed &&
               !self->m_refunding->message().isEmpty()) {
        // The dialog stays open with its counters, so the same return can be submitted again.
        bar.show(QStringLiteral("Failed to process return: ") + self->m_refunding->message(),
                 MessageBarState::Tone::Error);
    }
}
