/*
 * Checks how an order works out its amounts from cart lines, discount and tax, how it is built
 * from an open tab, and what a partial copy replaces. The amount cases are rows of a table run
 * through one parameterized body, while the other tests build an order or a tab from a Fields
 * aggregate and compare the getters. One two-line cart is shared by several rows and by the tab
 * and copy tests, so changing it moves expected numbers in more than one place. Points in time are
 * fixed values, which keeps the receipt ids reproducible.
 */
#include "features/pos/models/order.h"
#include "features/pos/models/order_tab.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace
{

CartItem line(double price, qint64 quantity)
{
    return CartItem(
        {.product = Product(
             {.id = QStringLiteral("p") + QString::number(price), .price = price, .stock = 99}),
         .quantity = quantity});
}

// One row of the table: the inputs first, then the four amounts expected from them. The name
// becomes part of the test's name, so it has to be unique and may hold only letters, digits and
// underscores.
struct AmountCase {
    const char *name;
    QList<CartItem> items;
    DiscountType type;
    double value;
    double subtotal, discount, tax, total;
};

class OrderAmounts : public testing::TestWithParam<AmountCase>
{
};

// The tax rate is left at the default of Fields, and the expected numbers rely on it being 10 %.
TEST_P(OrderAmounts, AreComputedUnroundedFromTheLines)
{
    const AmountCase &c = GetParam();
    Order::Fields fields;
    fields.items = c.items;
    fields.discountType = c.type;
    fields.discountValue = c.value;
    const Order order(fields);
    EXPECT_DOUBLE_EQ(order.subtotal(), c.subtotal);
    EXPECT_DOUBLE_EQ(order.discountAmount(), c.discount);
    EXPECT_DOUBLE_EQ(order.taxAmount(), c.tax);
    EXPECT_DOUBLE_EQ(order.total(), c.total);
}

// 4.5 x 2 + 1.0 x 1 gives the subtotal of 10.0 that the rows using this cart expect.
const QList<CartItem> kCart{line(4.5, 2), line(1.0, 1)};

// The discount comes off before tax: 10 % of 10.0 leaves 9.0, taxed 0.9, total 9.9. Nothing is
// clamped at zero, so 5 off a 1.0 subtotal gives -4.0, tax -0.4 and total -4.4. The thirds row
// spells its expectations as expressions because 0.1 * 3 is not exactly 0.3 in binary, and
// rounding to cents anywhere would make it fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrderAmounts,
    testing::Values(
        AmountCase{"no_discount", kCart, DiscountType::none, 0, 10.0, 0.0, 1.0, 11.0},
        AmountCase{"percentage", kCart, DiscountType::percentage, 10, 10.0, 1.0, 0.9, 9.9},
        AmountCase{"cash", kCart, DiscountType::cash, 2.5, 10.0, 2.5, 0.75, 8.25},
        AmountCase{"none_ignores_leftover_value", kCart, DiscountType::none, 5, 10.0, 0.0, 1.0,
                   11.0},
        AmountCase{"empty", {}, DiscountType::none, 0, 0.0, 0.0, 0.0, 0.0},
        AmountCase{
            "empty_with_cash_goes_negative", {}, DiscountType::cash, 3, 0.0, 3.0, -0.3, -3.3},
        AmountCase{"cash_above_subtotal_not_clamped",
                   {line(1.0, 1)},
                   DiscountType::cash,
                   5,
                   1.0,
                   5.0,
                   -0.4,
                   -4.4},
        AmountCase{"unrounded_thirds",
                   {line(0.1, 3)},
                   DiscountType::percentage,
                   33,
                   0.1 * 3,
                   0.1 * 3 * 33 / 100,
                   (0.1 * 3 - 0.1 * 3 * 33 / 100) * 0.1,
                   (0.1 * 3 - 0.1 * 3 * 33 / 100) * 1.1}),
    [](const testing::TestParamInfo<AmountCase> &row) { return std::string(row.param.name); });

TEST(Order, ReceiptIdDropsTheFirstSevenDigitsOfTheMilliseconds)
{
    // Thirteen digits: without the leading 1765600, 123456 remains.
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(1765600123456LL, Qt::UTC);
    EXPECT_EQ(Order::receiptIdAt(at), QStringLiteral("ORD-123456"));
    // Local time names the same instant, so the id must not depend on the time zone of the value
    // passed in.
    EXPECT_EQ(Order::receiptIdAt(at.toLocalTime()), QStringLiteral("ORD-123456"));
}

TEST(Order, FromTabSharesTheLinesAndCopiesTheCustomer)
{
    OrderTab::Fields tabFields;
    tabFields.id = QStringLiteral("table-tab-3");
    tabFields.name = QStringLiteral("3");
    tabFields.cartItems = kCart;
    tabFields.selectedCustomer = Customer({.id = QStringLiteral("c9"),
                                           .tenantId = QStringLiteral("t1"),
                                           .groupId = QStringLiteral("g2"),
                                           .name = QStringLiteral("Ann")});
    tabFields.discountType = DiscountType::cash;
    tabFields.discountValue = 1;
    tabFields.orderType = OrderType::dineIn;
    tabFields.tableNumber = QStringLiteral("3");
    tabFields.paymentMethod = QStringLiteral("qr");
    // Without a time spec the value is in local time, which the timeSpec check below relies on.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1765600123456LL);

    const Order order = Order::fromTab(OrderTab(tabFields), now);
    // The id comes from the time passed in, not from the tab's own id.
    EXPECT_EQ(order.id(), QStringLiteral("ORD-123456"));
    EXPECT_EQ(order.items(), kCart) << "the same lines, by identity";
    EXPECT_EQ(order.customerName(), QStringLiteral("Ann"));
    EXPECT_EQ(order.customerId(), QStringLiteral("c9"));
    EXPECT_EQ(order.customerGroupId(), QStringLiteral("g2"));
    EXPECT_EQ(order.discountType(), DiscountType::cash);
    EXPECT_EQ(order.orderType(), OrderType::dineIn);
    EXPECT_EQ(order.tableNumber(), QStringLiteral("3"));
    EXPECT_EQ(order.paymentMethod(), QStringLiteral("qr"));
    EXPECT_EQ(order.createdAt(), now);
    EXPECT_EQ(order.createdAt().timeSpec(), Qt::LocalTime);
    EXPECT_DOUBLE_EQ(order.taxRate(), 0.1);
    EXPECT_EQ(order.status(), QStringLiteral("completed"));

    // A fresh tab has no customer, so the three customer fields must be absent rather than empty
    // strings, and the payment method falls back to cash.
    const Order walkIn =
        Order::fromTab(OrderTab::fresh(QStringLiteral("tab-1"), QStringLiteral("Tab 1")), now);
    EXPECT_EQ(walkIn.customerName(), std::nullopt);
    EXPECT_EQ(walkIn.customerId(), std::nullopt);
    EXPECT_EQ(walkIn.customerGroupId(), std::nullopt);
    EXPECT_EQ(walkIn.paymentMethod(), QStringLiteral("cash"));
}

TEST(Order, CopyWithStampsTimeAndMethodOnly)
{
    Order::Fields fields;
    fields.id = QStringLiteral("ORD-000001");
    fields.items = kCart;
    fields.paymentMethod = QStringLiteral("cash");
    fields.createdAt = QDateTime(QDate(2026, 1, 1), QTime(9, 0));
    const Order order(fields);

    const QDateTime paidAt(QDate(2026, 1, 1), QTime(9, 5));
    const Order paid =
        order.copyWith({.createdAt = paidAt, .paymentMethod = QStringLiteral("card")});
    EXPECT_EQ(paid.createdAt(), paidAt);
    EXPECT_EQ(paid.paymentMethod(), QStringLiteral("card"));
    EXPECT_EQ(paid.id(), order.id());
    EXPECT_EQ(paid.items(), order.items());
    EXPECT_DOUBLE_EQ(paid.total(), order.total());
    // A field left out of the argument keeps its old value, so an empty argument yields an equal
    // order, and setting the method alone leaves the time as it was.
    EXPECT_EQ(order.copyWith({}), order);
    EXPECT_EQ(order.copyWith({.paymentMethod = QStringLiteral("qr")}).createdAt(),
              order.createdAt());
}

} // namespace
