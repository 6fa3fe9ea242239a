/*
 * Builds a priced order from a register tab and derives its money amounts from the order's lines.
 * No amount is stored: discountAmount() starts from subtotal(), and taxAmount() and total() start
 * from both, so a change to either one moves every later figure.
 */
#include "features/pos/models/order.h"

#include "features/pos/models/order_tab.h"

Order Order::fromTab(const OrderTab &tab, const QDateTime &now)
{
    Fields f;
    f.id = receiptIdAt(now);
    f.items = tab.cartItems();
    // Without a customer all three customer fields stay unset. The status isn't taken from the tab
    // and keeps its default, "completed".
    if (const auto &customer = tab.selectedCustomer()) {
        f.customerName = customer->name();
        f.customerId = customer->id();
        f.customerGroupId = customer->groupId();
    }
    f.discountType = tab.discountType();
    f.discountValue = tab.discountValue();
    f.orderType = tab.orderType();
    f.tableNumber = tab.tableNumber();
    f.paymentMethod = tab.paymentMethod();
    // Same instant as the id's, only expressed in local time.
    f.createdAt = now.toLocalTime();
    return Order(std::move(f));
}

QString Order::receiptIdAt(const QDateTime &now)
{
    // At 1700000123456 ms the first seven digits go and the id is "ORD-123456".
    return QStringLiteral("ORD-") + QString::number(now.toMSecsSinceEpoch()).mid(7);
}

double Order::subtotal() const
{
    double sum = 0;
    for (const CartItem &item : m.items)
        sum += item.lineAmount();
    return sum;
}

double Order::discountAmount() const
{
    switch (m.discountType) {
    case DiscountType::percentage:
        return subtotal() * m.discountValue / 100;
    case DiscountType::cash:
        return m.discountValue;
    case DiscountType::none:
        break;
    }
    return 0;
}

double Order::taxAmount() const
{
    return (subtotal() - discountAmount()) * kTaxRate;
}

double Order::total() const
{
    // Lines of 200 with a 10 percent discount: 200 - 20 = 180, tax 18, total 198.
    return (subtotal() - discountAmount()) + taxAmount();
}

Order Order::copyWith(const Changes &changes) const
{
    Fields next = m;
    if (changes.createdAt)
        next.createdAt = *changes.createdAt;
    if (changes.paymentMethod)
        next.paymentMethod = changes.paymentMethod;
    return Order(std::move(next));
}
