/*
 * Composes all display texts for one ShiftReport in a single pass, without keeping state. view()
 * fills the summary, the payment rows in fixed order, and then the reconciliation rows and footer,
 * which depend on the optional amounts present. The result is a plain comparable value, which lets
 * ShiftReportController skip an update that changes nothing.
 */
#include "features/reports/models/shift_report_view.h"

#include "core/format/date_time_text.h"
#include "core/format/money_text.h"

#include <cmath>

namespace shiftreport
{

namespace
{

QString dollars(double amount)
{
    return moneyText(amount);
}

PaymentShareRow paymentRow(const ShiftReport &report, const char *method, const char *label,
                           const char *glyph, double amount)
{
    // Computed once for both the text and the bar, so the two cannot disagree.
    const double share = report.shareOf(amount);
    // Designated initializers must follow the declaration order of PaymentShareRow. `active` looks
    // at the amount, not the share: 5 in cash with no revenue has share 0 but is still active.
    return {.method = QString::fromLatin1(method),
            .label = QString::fromUtf8(label),
            .glyph = QString::fromUtf8(glyph),
            .amountText = dollars(amount),
            .shareText = shareText(share),
            .share = share,
            .active = amount > 0};
}

} // namespace

QString shiftIdLine(const QString &shiftId)
{
    return QStringLiteral("Shift ID: ") + shiftId.left(8) + QStringLiteral("...");
}

QString shareText(double share)
{
    // Each share is rounded to a whole percentage by itself, so the rows need not add up to 100:
    // three equal thirds each show 33%.
    return fixedDecimalText(share * 100, 0) + QLatin1Char('%');
}

QString discrepancyText(double amount)
{
    // The sign comes from the branch and zero takes the plus. The negative branch formats the
    // absolute value so that -12.5 gives "-$12.50" with one minus.
    if (amount >= 0)
        return QStringLiteral("+$") + fixedDecimalText(amount, 2);
    return QStringLiteral("-$") + fixedDecimalText(std::abs(amount), 2);
}

ShiftReportView view(const ShiftReport &report)
{
    ShiftReportView v;
    v.shiftIdLine = shiftIdLine(report.shiftId);
    v.generatedText = localDayMonthYearText(report.generatedAt);
    v.revenueText = dollars(report.totalRevenue);
    v.ordersText = QString::number(report.totalOrders);
    v.refundsText = QString::number(report.totalRefunds);
    v.hasRefunds = report.totalRefunds > 0;
    // Material Icons: payments, credit_card, qr_code, more_horiz.
    v.payments = {paymentRow(report, "cash", "Cash", "\uef63", report.cashTotal),
                  paymentRow(report, "card", "Card", "\ue870", report.cardTotal),
                  paymentRow(report, "qr", "QR / Wallet", "\uef6b", report.qrTotal),
                  paymentRow(report, "other", "Other", "\ue5d3", report.otherTotal)};

    // The controller's list model uses the label as the row's key, so labels added here must stay
    // distinct.
    v.reconciliation.append({QStringLiteral("Opening Float"), dollars(report.openingBalance)});
    if (report.closingBalance)
        v.reconciliation.append(
            {QStringLiteral("Expected Closing"), dollars(*report.closingBalance)});
    if (report.actualBalance)
        v.reconciliation.append(
            {QStringLiteral("Actual Cash Counted"), dollars(*report.actualBalance)});
    // Shown whenever the report has a value, even 0; hasDiscrepancy decides only how the row is
    // marked. A difference of -0.01 is listed but not marked discrepant.
    if (report.discrepancy)
        v.reconciliation.append({QStringLiteral("Discrepancy"),
                                 discrepancyText(*report.discrepancy), true,
                                 report.hasDiscrepancy()});
    // The discrepancy is tested first, so it wins over an existing closing balance. With neither,
    // the footer stays None and its text empty.
    if (report.hasDiscrepancy()) {
        v.footer = ShiftReportView::Footer::Discrepant;
        v.footerText = QStringLiteral("Cash discrepancy detected. Please review the drawer count.");
    } else if (report.closingBalance) {
        v.footer = ShiftReportView::Footer::Balanced;
        v.footerText = QStringLiteral("Drawer balanced — no discrepancy.");
    }
    v.refundOrdersText = QString::number(report.totalRefunds);
    v.refundAmountText = discountMoneyText(report.totalRefundAmount);
    return v;
}

} // namespace shiftreport
