/*
 * Checks the rules behind the order history as plain calculations on values, with no back office
 * and no waiting. Small builders make products, orders and conflicts, and the tests pass them to
 * the conflict, history view and refund functions and compare the texts, flags and amounts that
 * come back. Refund counters are never changed in place: each step takes the sale and the current
 * counters and returns a new set, which the test feeds into the next call. One test also puts the
 * card model on top of a list model to check the texts it adds.
 */
#include "core/api/path_segment.h"
#include "core/state/record_list_model.h"
#include "features/orders/listmodels/order_cards_model.h"
#include "features/orders/models/history_view_rules.h"
#include "features/orders/models/partial_refund_rules.h"
#include "features/orders/models/sync_conflict.h"
#include "support/test_support.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using json = nlohmann::ordered_json;

namespace
{

// Fields that are not named keep their defaults, so a test depends only on the id, name and price.
Product product(const char *id, const char *name, double price)
{
    return Product(
        {.id = QString::fromLatin1(id), .name = QString::fromLatin1(name), .price = price});
}

// With the defaults this is a completed sale ORD-1 without discount. The conflict tests rely on
// that id: a conflict for "ORD-1" belongs to such an order and one for "ORD-2" does not.
Order orderOf(QList<CartItem> items, DiscountType type = DiscountType::none, double value = 0,
              QString status = QStringLiteral("completed"), QString id = QStringLiteral("ORD-1"))
{
    Order::Fields f;
    f.id = std::move(id);
    f.items = std::move(items);
    f.discountType = type;
    f.discountValue = value;
    f.status = std::move(status);
    return Order(std::move(f));
}

// Quantities are held as text, which lets a fraction such as 0.5 be shown the way it was read.
// They are fixed here because the lookup under test does not depend on them.
SyncConflict conflict(const char *id, const char *order, bool resolved, const char *product = "p")
{
    SyncConflict c;
    c.id = QString::fromLatin1(id);
    c.orderId = QString::fromLatin1(order);
    c.productId = QString::fromLatin1(product);
    c.requestedQty = QStringLiteral("2");
    c.availableQty = QStringLiteral("0");
    c.resolved = resolved;
    return c;
}

} // namespace

TEST(SyncConflictRules, CardShowsOnlyTheFirstOpenConflictOfASaleUnderReview)
{
    const Order review = orderOf({}, DiscountType::none, 0, QStringLiteral("review_required"));
    const Order completed = orderOf({}, DiscountType::none, 0, QStringLiteral("completed"));
    struct Case {
        const char *name;
        Order order;
        QList<SyncConflict> conflicts;
        // Empty when no card is expected.
        std::optional<QString> shownId;
    };
    const Case cases[] = {
        {"completed sale never shows one", completed, {conflict("c1", "ORD-1", false)}, {}},
        {"no conflict names the sale", review, {conflict("c1", "ORD-2", false)}, {}},
        {"resolved conflict shows none", review, {conflict("c1", "ORD-1", true)}, {}},
        {"first matching one wins",
         review,
         {conflict("c0", "ORD-2", false), conflict("c1", "ORD-1", false),
          conflict("c2", "ORD-1", false)},
         QStringLiteral("c1")},
        {"a resolved first match hides later open ones",
         review,
         {conflict("c1", "ORD-1", true), conflict("c2", "ORD-1", false)},
         {}},
    };
    // The lookup settles on the first conflict naming the sale and only then looks at whether it
    // is resolved. With c1 resolved and c2 open for the same sale, c1 is picked and nothing is
    // shown; c2 is not considered.
    for (const Case &c : cases) {
        const auto shown = conflictrules::conflictFor(c.conflicts, c.order);
        EXPECT_EQ(shown ? shown->id : std::nullopt, c.shownId) << c.name;
    }
}

TEST(SyncConflictRules, ReadsTheReplyAndNeverFails)
{
    EXPECT_TRUE(conflictrules::conflictsFromBody(json()).isEmpty()) << "missing body";
    EXPECT_TRUE(conflictrules::conflictsFromBody(json::object()).isEmpty()) << "not a list";

    // Three entries give two results: the bare 7 is dropped, so read[0] is the second entry and
    // read[1] the third. The third has wrongly typed fields but is still kept, since it is an
    // object.
    const auto read = conflictrules::conflictsFromBody(json::parse(R"([
        7,
        {"id": "cnf_1", "order_id": "ORD-9", "product_id": "prd_006", "requested_qty": 2,
         "available_qty": 0.5, "resolved": false},
        {"id": 12, "order_id": 44, "resolved": "yes"}
    ])"));
    ASSERT_EQ(read.size(), 2) << "what is not an object is skipped";
    EXPECT_EQ(read[0].id, QStringLiteral("cnf_1"));
    EXPECT_EQ(conflictrules::conflictText(read[0]),
              "This offline checkout requested product SKU \"prd_006\" for 2 unit(s), but only "
              "0.5 unit(s) were physically available in inventory balance.");
    EXPECT_EQ(read[1].id, std::nullopt) << "only text is an id";
    // A numeric order id is turned into text, unlike the numeric id above, which is treated as
    // missing.
    EXPECT_EQ(read[1].orderId, "44");
    EXPECT_FALSE(read[1].resolved) << "only JSON true resolves";
}

// Ids are placed into request paths, where a slash, "?", "#" or "%" could make the request address
// something else. Such ids are refused as a whole. A dot inside a name is fine, but "." and ".."
// alone are not, because URL resolution gives them a meaning of their own.
TEST(SyncConflictRules, AnIdIsUsedInAPathOnlyAsOneSegment)
{
    for (const char *good : {"cnf_0001", "ORD-418230", "a.b", "shf_dtn_0001"})
        EXPECT_TRUE(api::isPathSegment(QString::fromLatin1(good))) << good;
    for (const char *bad : {"", ".", "..", "../../auth/logout", "a/b", "a?b=1", "a#b", "a%2Fb",
                            "shf/../orders", "a\\b", "a\nb"})
        EXPECT_FALSE(api::isPathSegment(QString::fromLatin1(bad))) << bad;
}

TEST(HistoryViewRules, LayoutBannerAndTexts)
{
    // The split layout starts at exactly 720; the limit itself is included.
    EXPECT_FALSE(historyrules::isSplitLayout(719));
    EXPECT_TRUE(historyrules::isSplitLayout(720));

    EXPECT_FALSE(historyrules::bannerShown(std::nullopt)) << "while the count loads";
    EXPECT_FALSE(historyrules::bannerShown(0));
    EXPECT_TRUE(historyrules::bannerShown(3));
    EXPECT_EQ(historyrules::bannerText(3), "You have 3 transaction(s) saved offline. Reconnect to "
                                           "the internet to sync automatically.");

    Order::Fields f;
    f.id = QStringLiteral("ORD-42");
    // The summary counts units, not lines: 2 tees and 1 cap give "3 items" from two lines.
    f.items = {CartItem({.product = product("p1", "Tee", 10), .quantity = 2}),
               CartItem({.product = product("p2", "Cap", 4.5), .quantity = 1})};
    f.orderType = OrderType::dineIn;
    // Stored with its own offset: shown as it is, never in local time.
    f.createdAt = QDateTime(QDate(2026, 3, 4), QTime(9, 5, 7, 120), QTimeZone(3 * 3600));
    const Order order(f);
    // The texts keep the stored 09:05 at UTC+3 on a machine in any time zone. Seconds appear only
    // in the long form, and the 120 ms are dropped.
    EXPECT_EQ(historyrules::receiptTitle(order), "Receipt #ORD-42");
    EXPECT_EQ(historyrules::cardSummary(order), QString::fromUtf8("3 items • DINEIN"));
    EXPECT_EQ(historyrules::cardTime(order), "09:05");
    EXPECT_EQ(historyrules::dateTimeText(order), "2026-03-04 09:05:07");
    // No customer name or payment method has been set so far, so these two lines check the
    // fallback texts.
    EXPECT_EQ(historyrules::customerText(order), "Walk-in Customer");
    EXPECT_EQ(historyrules::paymentText(order), "CASH");

    f.customerName = QStringLiteral("Ana Ruiz");
    f.paymentMethod = QStringLiteral("qr");
    // Order(f) copies the fields, so the same f can be changed and used again.
    EXPECT_EQ(historyrules::customerText(Order(f)), "Ana Ruiz");
    EXPECT_EQ(historyrules::paymentText(Order(f)), "QR");
}

TEST(HistoryViewRules, LineOptionsShowOnlyWhatIsSet)
{
    const Product tee = product("p1", "Tee", 12.5);
    // The four lines cover colour alone, size alone, both, and neither. With both set, size comes
    // first and two spaces separate them.
    const Order order = orderOf({
        CartItem({.product = tee, .quantity = 2, .selectedColor = QStringLiteral("Red")}),
        CartItem({.product = tee, .quantity = 1, .selectedSize = QStringLiteral("M")}),
        CartItem({.product = tee,
                  .quantity = 1,
                  .selectedSize = QStringLiteral("L"),
                  .selectedColor = QStringLiteral("Blue")}),
        CartItem({.product = tee, .quantity = 3}),
    });
    const auto lines = historyrules::detailLines(order);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].options, "Color: Red");
    EXPECT_EQ(lines[1].options, "Size: M");
    EXPECT_EQ(lines[2].options, "Size: L  Color: Blue");
    EXPECT_FALSE(lines[3].hasOptions());
    EXPECT_EQ(lines[0].quantityText, "2 x $12.50");
    // The line amount is quantity times unit price, 2 x 12.50, before tax.
    EXPECT_EQ(lines[0].amountText, "$25.00");
}

TEST(OrderCardsModelTest, AddsTheCardTextsToTheHistoryRows)
{
    // The list model is given a function that returns each record's id, which it uses to tell
    // records apart.
    RecordListModel<Order> history([](const Order &o) { return o.id(); });
    OrderCardsModel cards;
    // The source is attached while still empty, so the row has to reach the cards through the
    // source model's change signals.
    cards.setSourceModel(&history);
    Order::Fields f;
    f.id = QStringLiteral("ORD-7");
    f.items = {CartItem({.product = product("p1", "Tee", 10), .quantity = 2})};
    f.createdAt = QDateTime(QDate(2026, 1, 2), QTime(23, 59), QTimeZone::utc());
    history.setRecords({Order(f)});

    ASSERT_EQ(cards.rowCount(), 1);
    const auto roles = cards.roleNames();
    // Finds the role number from its name, as a QML delegate would address it. For an unknown name
    // QHash::key() returns 0, the display role, and the text comparison then has to catch it.
    const auto text = [&](const char *role) {
        return cards.data(cards.index(0, 0), roles.key(role)).toString();
    };
    EXPECT_EQ(text("titleText"), "Receipt #ORD-7");
    // 2 x 10.00 plus 10 % tax.
    EXPECT_EQ(text("totalText"), "$22.00");
    EXPECT_EQ(text("summaryText"), QString::fromUtf8("2 items • TAKEAWAY"));
    EXPECT_EQ(text("timeText"), "23:59");
    EXPECT_TRUE(roles.values().contains("record")) << "the history's own roles stay";
}

TEST(PartialRefundRules, CreditTakesTheDiscountShareOffAndAddsTax)
{
    const Product ten = product("p1", "Tee", 10);
    struct Case {
        const char *name;
        DiscountType type;
        double value;
        int returned;
        double credit;
    };
    const Case cases[] = {
        {"no discount, one of two", DiscountType::none, 0, 1, 11.00},
        {"cash discount 5 of 20", DiscountType::cash, 5, 1, 8.25},
        {"10 % discount, both", DiscountType::percentage, 10, 2, 19.80},
        {"nothing returned", DiscountType::cash, 5, 0, 0},
    };
    for (const Case &c : cases) {
        const Order sale = orderOf({CartItem({.product = ten, .quantity = 2})}, c.type, c.value);
        refundrules::Counters counters = refundrules::initialCounters(sale);
        // Raises the counter one step at a time, as the plus button does, so the per-row limit
        // applies here too.
        for (int i = 0; i < c.returned; ++i)
            counters = refundrules::increased(sale, counters, 0);
        // The amounts are binary floating-point numbers, so they are compared with a small
        // tolerance.
        EXPECT_NEAR(refundrules::credit(sale, counters), c.credit, 1e-9) << c.name;
    }
}

// Counters are keyed by product id, while the upper limit comes from the quantity of the row being
// pressed. Here p1 is on row 0 with 1 unit and on row 1 with 2 units.
TEST(PartialRefundRules, LinesOfOneProductShareOneCounter)
{
    const Product tee = product("p1", "Tee", 10);
    const Order sale = orderOf({CartItem({.product = tee, .quantity = 1}),
                                CartItem({.product = tee, .quantity = 2}),
                                CartItem({.product = product("p2", "Cap", 4), .quantity = 1})});
    refundrules::Counters counters = refundrules::initialCounters(sale);
    EXPECT_FALSE(refundrules::canDecrease(sale, counters, 0)) << "minus is off at 0";
    // A step that is not allowed returns the counters unchanged instead of failing, so callers
    // need not check first.
    EXPECT_EQ(refundrules::decreased(sale, counters, 0), counters);

    counters = refundrules::increased(sale, counters, 0);
    EXPECT_EQ(counters.value("p1"), 1);
    EXPECT_FALSE(refundrules::canIncrease(sale, counters, 0)) << "the first row stops at 1";
    EXPECT_TRUE(refundrules::canIncrease(sale, counters, 1));
    EXPECT_EQ(refundrules::increased(sale, counters, 0), counters);

    // Row 0 is already at its limit, but row 1 allows 2, so the shared counter can still rise from
    // 1 to 2.
    counters = refundrules::increased(sale, counters, 1);
    EXPECT_EQ(counters.value("p1"), 2);
    EXPECT_FALSE(refundrules::canIncrease(sale, counters, 1)) << "the second row stops at 2";
    const auto rows = refundrules::rows(sale, counters);
    EXPECT_EQ(rows[0].counterText, "2") << "both rows show the shared counter";
    EXPECT_EQ(rows[1].counterText, "2");
    EXPECT_EQ(rows[0].purchasedText, "Purchased: 1 x $10.00");

    // The counter counts once per line: 2 x 10 for each of the two lines, plus tax.
    EXPECT_NEAR(refundrules::credit(sale, counters), 44.0, 1e-9);
    // The expected text is parsed and dumped again, so that layout does not matter but key order
    // and number types do: a quantity is written as 2 and a price as 10.0. The cap has a counter
    // of 0 and is left out.
    EXPECT_EQ(refundrules::refundBody(sale, counters).dump(),
              json::parse(R"({"refunded_amount": 44.0, "items": [
                  {"product_id": "p1", "quantity": 2, "price": 10.0},
                  {"product_id": "p1", "quantity": 2, "price": 10.0}]})")
                  .dump());
    const auto notes = refundrules::creditNoteItems(sale, counters);
    ASSERT_EQ(notes.size(), 2) << "the cap is not returned";
    EXPECT_EQ(notes[0], (CreditNoteItem{QStringLiteral("Tee"), 2, 10.0}));
}
