/*
 * Holds one finished sale for the summary view and lets it be printed or shared. setSale() fills
 * the rows and keeps the order and cashier name that the two actions later hand to the receipt
 * service. Each action runs its task through its own Operation, which tracks progress and outcome.
 * Until a sale is set, the title is empty and both actions return false.
 */
#include "features/receipt/presentation/receipt_summary_controller.h"

#include "core/api/api_session_notifier.h"
#include "core/state/app_scope.h"
#include "core/state/operation.h"
#include "features/auth/providers/cached_members_notifier.h"
#include "features/receipt/providers/receipt_service.h"
#include "features/receipt/providers/receipt_settings_notifier.h"

#include <QPointer>

ReceiptSummaryController::ReceiptSummaryController(QObject *parent)
    : ScopedController(parent), m_rows(new RecordListModel<ReceiptSummaryRow>(
                                    [](const ReceiptSummaryRow &row) { return row.label; }, this)),
      m_printing(new Operation(QStringLiteral("Failed to print the receipt"), this)),
      m_sharing(new Operation(QStringLiteral("Failed to share the receipt"), this))
{
}

QString ReceiptSummaryController::title() const
{
    return m_order ? receiptsummary::receiptTitle(*m_order) : QString();
}

void ReceiptSummaryController::setSale(const QVariant &order, const QVariant &cashTendered)
{
    // A value of another type leaves the previous sale in place and emits nothing.
    if (!order.canConvert<Order>()) {
        qWarning("Receipt summary: no order given");
        return;
    }
    std::optional<double> cash;
    if (cashTendered.isValid() && !cashTendered.isNull())
        cash = cashTendered.toDouble();
    setSale(order.value<Order>(), cash);
}

void ReceiptSummaryController::setSale(Order order, std::optional<double> cashTendered)
{
    // The rows are built before the order is moved from.
    m_rows->setRecords(receiptsummary::rows(order, cashTendered));
    m_order = std::move(order);
    // Without a scope the name keeps its earlier value.
    if (AppScope *s = scope())
        m_cashierName = receiptsummary::cashierName(s->get<CachedMembersNotifier>().state(),
                                                    s->get<ApiSessionNotifier>().state());
    Q_EMIT saleChanged();
}

QCoro::Task<bool> ReceiptSummaryController::printNow()
{
    AppScope *s = scope();
    // A second call while a print is running ends here, before another service task is created.
    if (!s || !m_order || m_printing->working())
        co_return false;
    // The settings are read at each call, so a changed printer mode applies to the next print.
    auto task = s->get<ReceiptService>().printReceipt(m_cashierName, *m_order,
                                                      s->get<ReceiptSettingsNotifier>().state());
    auto run = m_printing->run(std::move(task));
    co_return co_await std::move(run);
}

QCoro::Task<bool> ReceiptSummaryController::shareNow()
{
    // Checks only its own operation, so sharing can start while a print is still running.
    AppScope *s = scope();
    if (!s || !m_order || m_sharing->working())
        co_return false;
    auto task = s->get<ReceiptService>().shareReceipt(m_cashierName, *m_order,
                                                      s->get<ReceiptSettingsNotifier>().state());
    auto run = m_sharing->run(std::move(task));
    co_return co_await std::move(run);
}

void ReceiptSummaryController::printReceipt()
{
    (void)printNow(); // the operation reports the outcome
}

void ReceiptSummaryController::shareReceipt()
{
    (void)shareNow();
}
