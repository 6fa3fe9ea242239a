/*
 * Carries one payment from opening the dialog to the booked sale. Opening copies the order in and
 * resets the payment state; method and cash edits then work against that copy. Confirming runs a
 * coroutine that checks the cash, stamps the sale, asks for an approval when there is a discount,
 * posts the sale and books it locally. The controller can be destroyed or shown again during a
 * wait, so the coroutine keeps local copies and compares showing numbers before it changes the
 * dialog.
 */
#include "features/pos/presentation/widgets/checkout_controller.h"

#include "core/format/money_text.h"
#include "core/messages/message_bar_notifier.h"
#include "core/platform/clock.h"
#include "core/state/app_scope.h"
#include "core/state/operation.h"
#include "core/state/start_detached.h"
#include "features/orders/models/checkout_payload.h"
#include "features/orders/providers/order_history_notifier.h"
#include "features/pos/providers/active_order_notifier.h"
#include "features/pos/providers/approval_prompt.h"
#include "features/pos/providers/order_tabs_notifier.h"
#include "features/pos/providers/products_notifier.h"

#include <QPointer>
#include <chrono>

using namespace std::chrono_literals;

CheckoutController::CheckoutController(QObject *parent)
    : ScopedController(parent),
      m_quickCash(new RecordListModel<checkoutrules::QuickCashButton>(
          [](const checkoutrules::QuickCashButton &b) { return b.name; }, this)),
      m_checkout(new Operation(QStringLiteral("Failed to checkout"), this))
{
}

CheckoutController::~CheckoutController() = default;

void CheckoutController::begin()
{
    AppScope *s = scope();
    if (!s)
        return;
    beginWith(s->get<ActiveOrderNotifier>().state(), s->get<OrderTabsNotifier>().selectedTabId());
}

void CheckoutController::beginWith(Order order, QString tabId)
{
    // Raised first, so a confirmation still waiting from the previous showing fails isShowing()
    // although m_shown is true again: it holds 1, say, while the counter is now 2.
    ++m_showing;
    m_order = std::move(order);
    m_tabId = std::move(tabId);
    m_method = checkoutrules::initialMethod(m_order);
    // The stamp belongs to the previous order. Since processPayment() compares only the method, a
    // stamp kept here would be posted in place of the new order.
    m_stamped.reset();
    m_quickCash->setRecords(checkoutrules::quickCashButtons(m_order.total()));
    // A confirmation of an earlier showing no longer clears this flag itself once the number has
    // moved on.
    setProcessing(false);
    // Prefills the exact total. Its viewChanged also announces the order and method set above
    // without a signal, so it has to come after them.
    setCash(m_order.total());
    setShown(true);
    Q_EMIT openRequested();
}

void CheckoutController::selectMethod(const QString &method)
{
    if (m_processing || method == m_method)
        return;
    m_method = method;
    Q_EMIT viewChanged();
}

void CheckoutController::typeCash(const QString &text)
{
    // Typing during a running confirmation does not affect it: processPayment() checks and copies
    // the amount before its first wait.
    m_cashReceived = checkoutrules::parseCashText(text);
    // The field keeps what was typed; the controller mirrors it, so a button that writes the
    // same text again changes nothing the field would have to redraw.
    m_cashText = text;
    Q_EMIT viewChanged();
}

void CheckoutController::pressQuickCash(int row)
{
    const auto &buttons = m_quickCash->records();
    if (m_processing || row < 0 || row >= buttons.size())
        return;
    const checkoutrules::QuickCashButton &button = buttons.at(row);
    // With 20 received, a button of 10 that adds gives 30, while one that does not add sets 10.
    setCash(button.adds ? m_cashReceived + button.amount : button.amount);
}

void CheckoutController::setCash(double amount)
{
    m_cashReceived = amount;
    m_cashText = checkoutrules::cashFieldText(amount);
    Q_EMIT viewChanged();
}

void CheckoutController::confirm()
{
    startDetached(processPayment(), QStringLiteral("Failed to checkout"));
}

void CheckoutController::dismiss()
{
    if (!m_shown)
        return;
    // Nothing under way is cancelled here. Its outcome is recognised as stale because isShowing()
    // also needs m_shown, and the next beginWith() changes the number.
    setProcessing(false);
    setShown(false);
}

QCoro::Task<> CheckoutController::processPayment()
{
    AppScope *s = scope();
    if (!s || !m_shown || m_processing)
        co_return;
    MessageBarNotifier &bar = s->get<MessageBarNotifier>();
    // Checked before processing is set, so the cashier can correct the amount and confirm again at
    // once. Other methods ignore the cash field.
    if (m_method == QLatin1String("cash") &&
        checkoutrules::isCashShort(m_cashReceived, m_order.total())) {
        bar.show(QString::fromLatin1(kInsufficientCash), MessageBarState::Tone::Error, 4s);
        co_return;
    }
    // Set before the first co_await, so a second press during any wait stops at the guard above.
    setProcessing(true);
    const quint64 showing = m_showing;
    // A retry posts the sale already stamped, unless the method changed since.
    if (!m_stamped || m_stamped->paymentMethod() != m_method)
        m_stamped =
            m_order.copyWith({.createdAt = s->get<Clock>().now(), .paymentMethod = m_method});
    // Approval, posting and bookkeeping all use this one copy, because beginWith() may replace the
    // members during a wait. Switching from cash to card and back before a retry still reuses the
    // stamp, as only the stamped method is compared.
    const Order sale = *m_stamped;
    const QString method = m_method;
    const double cash = m_cashReceived;
    QPointer<CheckoutController> self(this);

    std::optional<QString> approvalId;
    if (sale.discountAmount() > 0) {
        auto asking = approvalPrompt(*s).requestApproval(
            QString::fromLatin1(kApprovalReason), QStringLiteral("pos.discount.apply"),
            QStringLiteral("pos_order"), std::nullopt, orderToCheckoutPayload(sale));
        approvalId = co_await std::move(asking);
        if (!self)
            co_return;
        // Without an approval nothing is posted, but the stamp stays for the next confirmation.
        // The flag is cleared only for the same showing, as it may by now belong to a newer one.
        if (!approvalId) {
            if (self->isShowing(showing))
                self->setProcessing(false);
            co_return;
        }
    }

    // The scope outlives the dialog; read again after the wait for the approval.
    s = self->scope();
    auto posting =
        self->m_checkout->run(s->get<OrderHistoryNotifier>().checkoutOrder(sale, approvalId));
    const bool accepted = co_await std::move(posting);
    if (!self || !self->isShowing(showing))
        co_return;
    AppScope &after = *self->scope();
    // The dialog stays open and m_stamped is kept, so confirming again with the same method posts
    // the identical sale.
    if (!accepted) {
        self->setProcessing(false);
        after.get<MessageBarNotifier>().show(QString::fromLatin1(kNotAccepted),
                                             MessageBarState::Tone::Error, 4s);
        co_return;
    }

    ProductsNotifier &products = after.get<ProductsNotifier>();
    for (const CartItem &line : sale.items())
        products.updateStock(line.product().id(), line.quantity());
    after.get<OrderHistoryNotifier>().addOrder(sale);
    // m_tabId is still the tab of this sale, because the isShowing() check above ruled out another
    // beginWith().
    after.get<OrderTabsNotifier>().closeTab(self->m_tabId);
    // The state is settled before the signals go out, so a view that answers closeRequested with
    // dismiss() finds the dialog already not shown.
    self->setProcessing(false);
    self->setShown(false);
    Q_EMIT self->closeRequested();
    Q_EMIT self->saleCompleted(QVariant::fromValue(sale),
                               method == QLatin1String("cash") ? QVariant(cash) : QVariant());
}

checkoutrules::ChangeBox CheckoutController::changeBox() const
{
    return checkoutrules::changeBox(m_cashReceived, m_order.total());
}

QString CheckoutController::grandTotalText() const
{
    return moneyText(m_order.total());
}

QString CheckoutController::qrAmountText() const
{
    return QStringLiteral("Amount: ") + moneyText(m_order.total());
}

void CheckoutController::setProcessing(bool processing)
{
    if (processing == m_processing)
        return;
    m_processing = processing;
    Q_EMIT processingChanged();
}

void CheckoutController::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    Q_EMIT shownChanged();
}
