/*
 * Builds order values for the receipt tests: line() makes one cart item, order() wraps items in a
 * sale, and goldenSale() combines the two. The fixed id and the fixed default date keep the
 * expected texts the same on every run.
 */
#pragma once

#include "features/pos/models/order.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// Orders for the receipt tests, built the way the golden files of the ESC/POS receipts were.
namespace receipt_test
{

inline CartItem line(const QString &name, double price, qint64 quantity)
{
    return CartItem(
        {.product = Product({.id = name, .name = name, .price = price, .stock = 999999}),
         .quantity = quantity});
}

// Arguments are positional, so a caller that sets the order type must also pass a date;
// QDateTime() then gives an invalid one, not the default.
inline Order order(QList<CartItem> items, std::optional<QString> customer = {},
                   DiscountType discountType = DiscountType::none, double discountValue = 0,
                   std::optional<QString> paymentMethod = {},
                   QDateTime createdAt = QDateTime(QDate(2026, 1, 15), QTime(9, 5, 7)),
                   OrderType orderType = OrderType::takeaway)
{
    Order::Fields fields;
    fields.id = QStringLiteral("ORD-123456");
    fields.items = std::move(items);
    fields.customerName = std::move(customer);
    fields.discountType = discountType;
    fields.discountValue = discountValue;
    fields.paymentMethod = std::move(paymentMethod);
    fields.createdAt = std::move(createdAt);
    fields.orderType = orderType;
    return Order(fields);
}

// The sale of the golden file sale_full.bin (cashier "Maria Lopez", tagline kTagline).
inline Order goldenSale()
{
    // 7.00 + 6.75 + 4.10 = 17.85, and 10 percent of that is 1.785, which falls between two cents,
    // so the totals depend on rounding.
    return order({line(QStringLiteral("Espresso"), 3.5, 2),
                  line(QStringLiteral("Croissant"), 2.25, 3),
                  line(QStringLiteral("Orange juice"), 4.1, 1)},
                 QStringLiteral("Ann Lee"), DiscountType::percentage, 10, QStringLiteral("card"));
}

inline const QString kCashier = QStringLiteral("Maria Lopez");
inline const QString kTagline = QStringLiteral("Thank you for shopping with us!");

} // namespace receipt_test
