#include "features/orders/models/checkout_payload.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

// Golden files hold the exact body a sale is posted with (the HTTP client's compact encoding).
// Run with VIDIVO_UPDATE_GOLDEN=1 to rewrite them after a deliberate change, then review the diff.

using json = nlohmann::ordered_json;

namespace
{

QString goldenDir()
{
    return qEnvironmentVariable("VIDIVO_SOURCE_DIR") +
           QStringLiteral("/tests/features/orders/golden/");
}

// The body as the HTTP client writes it.
QByteArray wire(const json &body)
{
    return QByteArray::fromStdString(body.dump(-1, ' ', false, json::error_handler_t::replace));
}

void expectGolden(const QString &name, const QByteArray &actual)
{
    const QString path = goldenDir() + name + QStringLiteral(".json");
    if (qEnvironmentVariableIntValue("VIDIVO_UPDATE_GOLDEN") == 1) {
        QDir().mkpath(goldenDir());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(actual + '\n');
        return;
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_EQ(actual.toStdString(), file.readAll().chopped(1).toStdString()) << name.toStdString();
}

CartItem line(const char *id, const char *name, double price, qint64 quantity,
              std::optional<QString> size = {}, std::optional<QString> color = {},
              std::optional<QString> notes = {})
{
    return CartItem({.product = Product({.id = QString::fromUtf8(id),
                                         .name = QString::fromUtf8(name),
                                         .sku = QStringLiteral("SKU-") + QString::fromUtf8(id),
                                         .price = price,
                                         .stock = 50}),
                     .quantity = quantity,
                     .selectedSize = std::move(size),
                     .selectedColor = std::move(color),
                     .selectedThirdOption = QStringLiteral("never sent"),
                     .notes = std::move(notes)});
}

Order::Fields baseFields(QList<CartItem> items)
{
    Order::Fields f;
    f.id = QStringLiteral("ORD-600123");
    f.items = std::move(items);
    f.createdAt = QDateTime(QDate(2026, 1, 15), QTime(10, 0, 0));
    return f;
}

} // namespace

TEST(CheckoutPayload, GoldenBodies)
{
    // A walk-in sale without a payment method: nulls written, "cash" as the method, prices as
    // four-decimal texts (3 → "3.0000"), amounts as doubles ("subtotal":28.0).
    Order::Fields walkIn = baseFields({line("p1", "Espresso", 3, 1), line("p2", "Bagel", 12.5, 2)});

    // A member's dine-in card sale with a percentage discount and options; 4.35 is the double
    // 4.3499999999999996 and still prints "4.3500".
    Order::Fields member = baseFields({line("p3", "Linen Shirt", 4.35, 3, QStringLiteral("M"),
                                            QStringLiteral("Blue"), QStringLiteral("gift wrap")),
                                       line("p4", "Socks", 0.125, 1)});
    member.customerName = QStringLiteral("Mia Member");
    member.customerId = QStringLiteral("cus_7");
    member.customerGroupId = QStringLiteral("grp_vip");
    member.discountType = DiscountType::percentage;
    member.discountValue = 10;
    member.orderType = OrderType::dineIn;
    member.tableNumber = QStringLiteral("4");
    member.paymentMethod = QStringLiteral("card");

    // A QR sale with a cash discount above the subtotal (negative tax and total), names that
    // need escaping, and a left-over value under no discount elsewhere.
    Order::Fields escapes = baseFields(
        {line("p5", "Caf\u00e9 cr\u00e8me \"grande\"", 1.1, 1), line("p6", "Tab\there", 0, 2)});
    escapes.discountType = DiscountType::cash;
    escapes.discountValue = 2.5;
    escapes.orderType = OrderType::delivery;
    escapes.paymentMethod = QStringLiteral("qr");

    Order::Fields leftover = baseFields({line("p7", "Water", 1, 3)});
    leftover.discountValue = 5; // none: the value is sent, the amount is 0

    expectGolden(QStringLiteral("walk_in_cash"), wire(orderToCheckoutPayload(Order(walkIn))));
    expectGolden(QStringLiteral("member_dine_in_card"),
                 wire(orderToCheckoutPayload(Order(member))));
    expectGolden(QStringLiteral("escapes_negative_total_qr"),
                 wire(orderToCheckoutPayload(Order(escapes))));
    expectGolden(QStringLiteral("leftover_discount_value"),
                 wire(orderToCheckoutPayload(Order(leftover))));
}

TEST(CheckoutPayload, MembersAndKinds)
{
    const json body = orderToCheckoutPayload(Order(baseFields({line("p1", "Tea", 3, 2)})));
    std::vector<std::string> keys;
    for (const auto &[key, value] : body.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"receipt_id", "customer_name", "customer_id",
                                              "customer_group_id", "discount_type",
                                              "discount_value", "discount_amount", "tax_rate",
                                              "tax_amount", "subtotal", "total", "order_type",
                                              "table_number", "payment_method", "items"}));
    const json &item = body["items"][0];
    std::vector<std::string> itemKeys;
    for (const auto &[key, value] : item.items())
        itemKeys.push_back(key);
    EXPECT_EQ(itemKeys, (std::vector<std::string>{"product_id", "sku", "name", "price", "quantity",
                                                  "selected_size", "selected_color", "notes"}));
    EXPECT_TRUE(item["price"].is_string()) << "the one amount sent as text";
    EXPECT_EQ(item["price"], "3.0000");
    EXPECT_TRUE(item["quantity"].is_number_integer());
    EXPECT_TRUE(body["discount_value"].is_number_float());
    EXPECT_TRUE(body["customer_name"].is_null()) << "written as null, not left out";
    EXPECT_EQ(body["payment_method"], "cash");
}
