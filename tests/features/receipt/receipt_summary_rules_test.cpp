/*
 * Checks which labelled rows an order and an optional cash amount give, and which name stands for
 * the cashier. Both tests are tables: each row holds the inputs and the expected text, and its
 * name is printed when it fails. Orders come from the shared helpers with a fixed id, so the
 * expected title is fixed too.
 */
#include "features/receipt/models/receipt_summary_rules.h"
#include "receipt_test_orders.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace receipt_test;

namespace
{

// Flattens each row to one string, so that order, wording and emphasis are compared together and a
// failure prints readable text.
QStringList texts(const QList<ReceiptSummaryRow> &rows)
{
    QStringList out;
    for (const ReceiptSummaryRow &row : rows)
        out.append(row.label + QLatin1Char(' ') + row.value + (row.emphasised ? "  [large]" : ""));
    return out;
}

} // namespace

TEST(ReceiptSummaryRules, Rows)
{
    const QList<CartItem> lines{line(QStringLiteral("Espresso"), 3.5, 2),
                                line(QStringLiteral("Croissant"), 2.2, 3)}; // 13.60
    // The discount comes off before tax: 13.60 - 3.60 = 10.00, plus 1.00 tax gives 11.00. With
    // 20.00 in cash on 14.96 the change is 5.04; without a cash amount both cash rows are left
    // out, and a zero discount gets no row. A customer of nullopt drops the row, while an empty
    // name keeps it.
    struct Row {
        const char *name;
        Order order;
        std::optional<double> cash;
        QStringList expected;
    } rows[] = {
        {"cash_with_change",
         order(lines, std::nullopt, DiscountType::none, 0, QStringLiteral("cash")),
         20.0,
         {"Order Type: TAKEAWAY", "Payment Method: CASH", "Subtotal: $13.60", "Tax (10%): $1.36",
          "Paid Total: $14.96  [large]", "Cash Tendered: $20.00", "Change Given: $5.04"}},
        {"card_dine_in_with_customer_and_discount",
         order(lines, QStringLiteral("Ann Lee"), DiscountType::cash, 3.6, QStringLiteral("card"),
               QDateTime(), OrderType::dineIn),
         std::nullopt,
         {"Order Type: DINEIN", "Customer: Ann Lee", "Payment Method: CARD", "Subtotal: $13.60",
          "Discount: -$3.60", "Tax (10%): $1.00", "Paid Total: $11.00  [large]"}},
        {"qr_delivery_zero_percent_discount",
         order(lines, std::nullopt, DiscountType::percentage, 0, QStringLiteral("qr"), QDateTime(),
               OrderType::delivery),
         std::nullopt,
         {"Order Type: DELIVERY", "Payment Method: QR", "Subtotal: $13.60", "Tax (10%): $1.36",
          "Paid Total: $14.96  [large]"}},
        {"no_method_reads_cash_exact_cash",
         order(lines, QString(), DiscountType::none, 0, std::nullopt),
         14.96,
         {"Order Type: TAKEAWAY", "Customer: ", "Payment Method: CASH", "Subtotal: $13.60",
          "Tax (10%): $1.36", "Paid Total: $14.96  [large]", "Cash Tendered: $14.96",
          "Change Given: $0.00"}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(texts(receiptsummary::rows(row.order, row.cash)), row.expected) << row.name;
    EXPECT_EQ(receiptsummary::receiptTitle(order(lines)), QStringLiteral("Receipt #ORD-123456"));
}

TEST(ReceiptSummaryRules, CashierName)
{
    // Name and email are optional so that a missing value can be told from a blank one.
    const auto member = [](const char *id, std::optional<QString> name,
                           std::optional<QString> email) {
        return Member({.userId = QString::fromLatin1(id),
                       .email = std::move(email),
                       .displayName = std::move(name)});
    };
    // Two spaces count as no name, so u-4 falls back to the email. u-1 appears twice and the first
    // entry must win.
    const QList<Member> members{
        member("u-1", QStringLiteral("Maria Lopez"), QStringLiteral("maria@shop.test")),
        member("u-2", std::nullopt, QStringLiteral("sam@shop.test")),
        member("u-3", std::nullopt, std::nullopt),
        member("u-4", QStringLiteral("  "), QStringLiteral("blank@shop.test")),
        member("u-1", QStringLiteral("Second entry"), std::nullopt),
    };
    const auto session = [](const char *id) {
        return std::optional<ApiSession>(
            ApiSession(QStringLiteral("token"), QString::fromLatin1(id), QStringLiteral("t-1")));
    };
    // The order of choice is name, email, then the fixed word Cashier, which also covers an id
    // with no member and a missing session.
    struct Row {
        const char *name;
        std::optional<ApiSession> session;
        QString expected;
    } rows[] = {
        {"name", session("u-1"), QStringLiteral("Maria Lopez")},
        {"email_without_name", session("u-2"), QStringLiteral("sam@shop.test")},
        {"neither", session("u-3"), QStringLiteral("Cashier")},
        {"blank_name", session("u-4"), QStringLiteral("blank@shop.test")},
        {"no_match", session("u-9"), QStringLiteral("Cashier")},
        {"no_session", std::nullopt, QStringLiteral("Cashier")},
    };
    for (const Row &row : rows)
        EXPECT_EQ(receiptsummary::cashierName(members, row.session), row.expected) << row.name;
}
