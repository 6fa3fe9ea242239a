/*
 * Pins down how order history JSON becomes Order objects, one order at a time and as a whole list.
 * Two kinds of input are told apart: unusable order fields and prices fall back to a default,
 * while a wrongly typed quantity, item or list makes the reading throw. The tests feed JSON text
 * through the reader with a fixed current time and compare the resulting fields.
 */
#include "core/json/json_read_error.h"
#include "features/orders/models/history_order.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using json = nlohmann::ordered_json;

namespace
{

// Passed in as the current time, so a date that falls back to now can be compared exactly.
const QDateTime kNow(QDate(2026, 1, 15), QTime(10, 0, 0));

Order read(const char *text)
{
    return orderFromHistoryJson(json::parse(text), kNow);
}

} // namespace

TEST(HistoryReading, OrderFields)
{
    struct Row {
        const char *name;
        const char *json;
        std::function<void(const Order &)> check;
    };
    // A row passes only if reading does not throw, so the odd values here, such as a bogus
    // discount kind or an unparsable date, also show that one bad order field does not lose the
    // order.
    const Row rows[] = {
        {"receipt id wins", R"({"receipt_id":"ORD-1","id":"ord_9"})",
         [](const Order &o) { EXPECT_EQ(o.id(), "ORD-1"); }},
        {"numeric id without receipt id", R"({"id":42})",
         [](const Order &o) { EXPECT_EQ(o.id(), "42"); }},
        {"null receipt id falls back", R"({"receipt_id":null,"id":"ord_3"})",
         [](const Order &o) { EXPECT_EQ(o.id(), "ord_3"); }},
        {"neither id", R"({})", [](const Order &o) { EXPECT_EQ(o.id(), ""); }},
        {"dine_in is dine-in", R"({"order_type":"dine_in"})",
         [](const Order &o) { EXPECT_EQ(o.orderType(), OrderType::dineIn); }},
        {"dineIn is read as takeaway", R"({"order_type":"dineIn"})",
         [](const Order &o) { EXPECT_EQ(o.orderType(), OrderType::takeaway); }},
        {"delivery is read as takeaway", R"({"order_type":"delivery"})",
         [](const Order &o) { EXPECT_EQ(o.orderType(), OrderType::takeaway); }},
        {"discount kinds", R"({"discount_type":"cash","discount_value":"2.50"})",
         [](const Order &o) {
             EXPECT_EQ(o.discountType(), DiscountType::cash);
             // The amount arrives as the text "2.50" and is read as the number 2.5.
             EXPECT_EQ(o.discountValue(), 2.5);
         }},
        {"unknown discount kind, unreadable value",
         R"({"discount_type":"bogus","discount_value":"ten"})",
         [](const Order &o) {
             EXPECT_EQ(o.discountType(), DiscountType::none);
             EXPECT_EQ(o.discountValue(), 0);
         }},
        {"texts in their text form",
         R"({"customer_name":"Ann","table_number":7,"payment_method":"qr","status":"refunded"})",
         [](const Order &o) {
             EXPECT_EQ(o.customerName(), QStringLiteral("Ann"));
             // The JSON holds the number 7; the table number is a text, so it is converted rather
             // than dropped.
             EXPECT_EQ(o.tableNumber(), QStringLiteral("7"));
             EXPECT_EQ(o.paymentMethod(), QStringLiteral("qr"));
             EXPECT_EQ(o.status(), "refunded");
             EXPECT_FALSE(o.customerId()) << "not read";
         }},
        {"defaults", R"({"customer_name":null})",
         [](const Order &o) {
             EXPECT_FALSE(o.customerName());
             EXPECT_FALSE(o.paymentMethod());
             EXPECT_EQ(o.status(), "completed");
             EXPECT_EQ(o.createdAt(), kNow);
             // The JSON has no tax rate, so this is the reader's default of 10 %, which the
             // order's amounts then depend on.
             EXPECT_EQ(o.taxRate(), 0.1);
             EXPECT_TRUE(o.items().isEmpty());
         }},
        {"created_at keeps its zone", R"({"created_at":"2026-01-10T08:30:00.000Z"})",
         [](const Order &o) {
             EXPECT_EQ(o.createdAt(), QDateTime(QDate(2026, 1, 10), QTime(8, 30), Qt::UTC));
             // Comparing two QDateTime values compares the instants only, so the kept UTC zone
             // needs its own check.
             EXPECT_EQ(o.createdAt().timeSpec(), Qt::UTC);
         }},
        {"created_at with a blank and an offset", R"({"created_at":"2026-01-10 08:30:00+02:00"})",
         [](const Order &o) {
             // 08:30 at two hours ahead of UTC is 06:30 UTC; the blank in place of the T must not
             // stop the parsing.
             EXPECT_EQ(o.createdAt().toUTC(), QDateTime(QDate(2026, 1, 10), QTime(6, 30), Qt::UTC));
         }},
        {"unparsable created_at is now", R"({"created_at":"yesterday"})",
         [](const Order &o) { EXPECT_EQ(o.createdAt(), kNow); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        row.check(read(row.json));
    }
}

TEST(HistoryReading, ItemFields)
{
    // Three items: one complete, one with almost nothing, and one with a numeric id and price and
    // a null quantity.
    const Order o = read(R"({"items":[
        {"product_id":"p1","name":"Tea","sku":"T-1","price":"3.5000","quantity":2,
         "selected_size":"L","selected_color":null,"notes":"hot"},
        {"price":"n/a"},
        {"product_id":17,"price":4.25,"quantity":null}]})");
    ASSERT_EQ(o.items().size(), 3);
    const CartItem &tea = o.items()[0];
    EXPECT_EQ(tea.product().id(), "p1");
    EXPECT_EQ(tea.product().name(), "Tea");
    EXPECT_EQ(tea.product().sku(), "T-1");
    // Sent as the text "3.5000"; the third item's plain number 4.25 is accepted as well.
    EXPECT_EQ(tea.product().price(), 3.5);
    EXPECT_EQ(tea.quantity(), 2);
    EXPECT_EQ(tea.selectedSize(), QStringLiteral("L"));
    EXPECT_FALSE(tea.selectedColor());
    EXPECT_EQ(tea.notes(), QStringLiteral("hot"));
    EXPECT_FALSE(tea.selectedThirdOption());
    // Stock, threshold and cost are not in the JSON; these are the values the reader fills in for
    // a product known only from history.
    EXPECT_EQ(tea.product().stock(), 99);
    EXPECT_EQ(tea.product().lowStockThreshold(), 5);
    EXPECT_EQ(tea.product().costPrice(), 0);

    const CartItem &bare = o.items()[1];
    EXPECT_EQ(bare.product().id(), "");
    EXPECT_EQ(bare.product().price(), 0) << "not a number";
    EXPECT_EQ(bare.quantity(), 1) << "absent";

    EXPECT_EQ(o.items()[2].product().id(), "17");
    EXPECT_EQ(o.items()[2].product().price(), 4.25);
    EXPECT_EQ(o.items()[2].quantity(), 1) << "null counts as absent";
    // Uses the fallbacks too: 3.5 × 2, plus 0 × 1 for the unreadable price, plus 4.25 × 1 for the
    // null quantity, gives 11.25.
    EXPECT_EQ(o.subtotal(), 3.5 * 2 + 0 + 4.25);
}

TEST(HistoryReading, FailuresOfTheWholeList)
{
    struct Row {
        const char *name;
        const char *body;
    };
    // One bad item fails the whole call: in the first row, order 1 is fine but is not returned
    // either. Quantity is read strictly, unlike price: 2.0 is a floating-point number in JSON
    // terms and is refused, as is the text "2".
    const Row failing[] = {
        {"quantity 2.0", R"([{"id":1},{"id":2,"items":[{"quantity":2.0}]}])"},
        {"quantity as text", R"([{"items":[{"quantity":"2"}]}])"},
        {"item not an object", R"([{"items":["tea"]}])"},
        {"items not a list", R"([{"items":{"tea":1}}])"},
        {"body not a list", R"({"orders":[]})"},
    };
    for (const Row &row : failing) {
        SCOPED_TRACE(row.name);
        EXPECT_THROW((void)ordersFromHistoryBody(json::parse(row.body), kNow), JsonReadError);
    }

    // A null body counts as an empty history, whereas an object in place of the list throws, as
    // the last row above shows.
    EXPECT_TRUE(ordersFromHistoryBody(json(nullptr), kNow).isEmpty()) << "no body, no orders";
    const QList<Order> kept =
        ordersFromHistoryBody(json::parse(R"([{"id":"b"},7,"x",null,{"id":"a"}])"), kNow);
    // Of five elements, the 7, the "x" and the null are dropped without an error; the strictness
    // above applies inside an order, not to stray elements of the list.
    ASSERT_EQ(kept.size(), 2) << "elements that are not objects are skipped";
    // "b" stays ahead of "a", so the list is not sorted by id.
    EXPECT_EQ(kept[0].id(), "b") << "server order";
    EXPECT_EQ(kept[1].id(), "a");
}
