/*
 * Works out the texts of the receipt summary from plain values, without keeping any state. rows()
 * lists the amounts as the order reports them and computes only the change itself; cashierName()
 * looks the session's user up in the member list.
 */
#include "features/receipt/models/receipt_summary_rules.h"

#include "core/format/money_text.h"

namespace receiptsummary
{
namespace
{

// Trimming serves only the test: a text that passes is returned with its outer blanks.
std::optional<QString> present(const std::optional<QString> &text)
{
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

QString receiptTitle(const Order &order)
{
    return QStringLiteral("Receipt #") + order.id();
}

QList<ReceiptSummaryRow> rows(const Order &order, std::optional<double> cashTendered)
{
    QList<ReceiptSummaryRow> r;
    r.append({QStringLiteral("Order Type:"), enumName(order.orderType()).toUpper()});
    if (order.customerName())
        r.append({QStringLiteral("Customer:"), *order.customerName()});
    // An order without a payment method is shown as "CASH".
    r.append({QStringLiteral("Payment Method:"),
              order.paymentMethod().value_or(QStringLiteral("cash")).toUpper()});
    r.append({QStringLiteral("Subtotal:"), moneyText(order.subtotal())});
    if (order.discountAmount() > 0)
        r.append({QStringLiteral("Discount:"), discountMoneyText(order.discountAmount())});
    r.append({QStringLiteral("Tax (10%):"), moneyText(order.taxAmount())});
    r.append({QStringLiteral("Paid Total:"), moneyText(order.total()), true});
    if (cashTendered) {
        r.append({QStringLiteral("Cash Tendered:"), moneyText(*cashTendered)});
        // 50.00 tendered for a total of 42.50 shows 7.50.
        r.append({QStringLiteral("Change Given:"), moneyText(*cashTendered - order.total())});
    }
    return r;
}

QString cashierName(const QList<Member> &members, const std::optional<ApiSession> &session)
{
    if (session) {
        for (const Member &member : members) {
            if (member.userId() != session->userId())
                continue;
            if (const auto name = present(member.displayName()))
                return *name;
            if (const auto email = present(member.email()))
                return *email;
            // The first member with the user id decides; if both its texts are blank, no later
            // entry is tried.
            break;
        }
    }
    return QStringLiteral("Cashier");
}

} // namespace receiptsummary
