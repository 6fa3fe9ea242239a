/*
 * Checks the promotion rules as direct function calls, with no scope, notifier or server involved.
 * JSON literals are parsed and read into promotions, an order is turned into the request body, and
 * two lookups decide who may give a discount and which promotion is active. Reading is lenient
 * about the amount but strict about the shape of the reply and its texts, where it throws
 * JsonReadError. Most cases are table rows whose name is printed on failure, so a new case usually
 * needs just a new row.
 */
#include "core/json/json_read_error.h"
#include "features/auth/providers/auth_replies.h"
#include "features/pos/models/order.h"
#include "features/pos/models/promotion.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using nlohmann::ordered_json;

namespace
{

// An amount may be a number or numeric text, with blanks around it allowed; an absent or unusable
// one counts as 0 and does not throw, so a promotion without a clear amount still appears in the
// list.
TEST(PromotionReading, DiscountAmountTable)
{
    struct Case {
        const char *name;
        const char *json;
        double amount;
    };
    const Case cases[] = {
        {"number", R"({"promotion_id":"p","promotion_name":"n","discount_amount":3.5})", 3.5},
        {"integer", R"({"promotion_id":"p","promotion_name":"n","discount_amount":4})", 4},
        {"text 5.25", R"({"promotion_id":"p","promotion_name":"n","discount_amount":"5.25"})",
         5.25},
        {"text with blanks", R"({"promotion_id":"p","promotion_name":"n","discount_amount":" 2 "})",
         2},
        {"absent", R"({"promotion_id":"p","promotion_name":"n"})", 0},
        {"null", R"({"promotion_id":"p","promotion_name":"n","discount_amount":null})", 0},
        {"letters", R"({"promotion_id":"p","promotion_name":"n","discount_amount":"abc"})", 0},
        {"boolean", R"({"promotion_id":"p","promotion_name":"n","discount_amount":true})", 0},
        {"object", R"({"promotion_id":"p","promotion_name":"n","discount_amount":{"v":1}})", 0},
        {"description text kept out",
         R"({"promotion_id":"p","promotion_name":"n","discount_amount":1,"description":"d"})", 1},
        {"description null",
         R"({"promotion_id":"p","promotion_name":"n","discount_amount":1,"description":null})", 1},
    };
    for (const Case &c : cases) {
        const AppliedPromotion promotion = AppliedPromotion::fromJson(ordered_json::parse(c.json));
        // Exact comparison works here because 3.5, 5.25 and the whole numbers have exact double
        // values.
        EXPECT_EQ(promotion.discountAmount(), c.amount) << c.name;
        // Id and name must come through in each row, including those whose amount is unusable.
        EXPECT_EQ(promotion.promotionId(), QStringLiteral("p")) << c.name;
        EXPECT_EQ(promotion.promotionName(), QStringLiteral("n")) << c.name;
    }
}

TEST(PromotionReading, ReplyShapes)
{
    // A default-constructed ordered_json is JSON null, the same value that parsing the text "null"
    // gives.
    EXPECT_TRUE(promotions::readEvaluation(ordered_json()).isEmpty()) << "null is no promotions";
    EXPECT_TRUE(promotions::readEvaluation(ordered_json::array()).isEmpty());
    const auto two = promotions::readEvaluation(ordered_json::parse(
        R"([{"promotion_id":"b","promotion_name":"B","discount_amount":1},
            {"promotion_id":"a","promotion_name":"A","discount_amount":2}])"));
    ASSERT_EQ(two.size(), 2);
    // "b" comes before "a" in the reply, so sorting by id would show up here.
    EXPECT_EQ(two[0].promotionId(), QStringLiteral("b")) << "server order is kept";
    EXPECT_EQ(two[1].promotionId(), QStringLiteral("a"));

    // One bad element refuses the whole reply, not just that element. Id and name must be present
    // and be text; a description may be absent or null, but a number is refused.
    const char *refused[] = {
        R"({"promotion_id":"p","promotion_name":"n"})", // an object instead of a list
        R"("text")",
        R"([1])",
        R"([{"promotion_name":"n"}])",
        R"([{"promotion_id":7,"promotion_name":"n"}])",
        R"([{"promotion_id":"p","promotion_name":null}])",
        R"([{"promotion_id":"p","promotion_name":"n","description":5}])",
    };
    for (const char *json : refused)
        EXPECT_THROW((void)promotions::readEvaluation(ordered_json::parse(json)), JsonReadError)
            << json;
}

// The body is compared byte for byte: ordered_json keeps keys in insertion order and dump()
// without arguments writes no blanks, so reordering the fields would fail the test.
TEST(PromotionEvaluation, BodyBytes)
{
    const Product tee({.id = "prd_001", .price = 12, .category = "Apparel", .stock = 9});
    const Product coffee({.id = "prd_7", .price = 0.1, .category = "Coffee", .stock = 9});
    // A third has no finite decimal form, so this line shows how many digits the price text
    // carries; the empty category must still be sent as an empty string.
    const Product odd({.id = "prd_8", .price = 1.0 / 3, .category = "", .stock = 9});
    Order::Fields fields;
    fields.items = {CartItem({.product = tee, .quantity = 2}),
                    CartItem({.product = coffee, .quantity = 3}),
                    CartItem({.product = odd, .quantity = 1})};
    // A discount does not change the order total that is sent.
    fields.discountType = DiscountType::cash;
    // The total is the plain sum of price times quantity: 24 + 0.3 + 0.333... = 24.633...; taking
    // off the 5 would give 19.633... instead.
    fields.discountValue = 5;
    const Order order(fields);
    EXPECT_EQ(promotions::evaluationBody(order).dump(),
              R"({"items":[)"
              R"({"product_id":"prd_001","category":"Apparel","price":"12.0","quantity":2},)"
              R"({"product_id":"prd_7","category":"Coffee","price":"0.1","quantity":3},)"
              R"({"product_id":"prd_8","category":"","price":"0.3333333333333333","quantity":1}],)"
              R"("order_total":"24.633333333333333"})");
}

// Goes through the real reader, so the table below also covers how odd permission shapes are read,
// not just the final decision.
Member member(const char *json)
{
    return auth::readMember(ordered_json::parse(json));
}

// The exact roles "owner" and "admin" are enough by themselves. Any other role needs
// "pos.discount" in a permissions list, or a flag spelled pos.discount or pos_discount that is the
// boolean true.
TEST(DiscountPermission, Table)
{
    struct Case {
        const char *name;
        // Empty stands for no session; the result is then false even if the member list holds an
        // owner.
        std::optional<QString> userId;
        QList<Member> members;
        bool allowed;
    };
    const QString me = QStringLiteral("usr_1");
    // The last row lists usr_1 twice, first as member and then as owner: the search stops at the
    // first entry, so the later owner role does not count.
    const Case cases[] = {
        {"no session", std::nullopt, {member(R"({"user_id":"usr_1","role":"owner"})")}, false},
        {"not among the members", me, {member(R"({"user_id":"usr_2","role":"owner"})")}, false},
        {"owner", me, {member(R"({"user_id":"usr_1","role":"owner"})")}, true},
        {"admin", me, {member(R"({"user_id":"usr_1","role":"admin"})")}, true},
        {"role compared exactly", me, {member(R"({"user_id":"usr_1","role":"Owner"})")}, false},
        {"member with the permission",
         me,
         {member(R"({"user_id":"usr_1","role":"member","permissions":["x","pos.discount"]})")},
         true},
        {"member without it",
         me,
         {member(R"({"user_id":"usr_1","role":"member","permissions":["pos.refund"]})")},
         false},
        {"permissions not a list",
         me,
         {member(R"({"user_id":"usr_1","role":"member","permissions":"pos.discount"})")},
         false},
        {"dotted flag true",
         me,
         {member(R"({"user_id":"usr_1","role":"member","pos.discount":true})")},
         true},
        {"underscored flag true",
         me,
         {member(R"({"user_id":"usr_1","role":"cashier","pos_discount":true})")},
         true},
        {"flag as text is not true",
         me,
         {member(R"({"user_id":"usr_1","role":"member","pos_discount":"true"})")},
         false},
        {"flag false",
         me,
         {member(R"({"user_id":"usr_1","role":"member","pos.discount":false})")},
         false},
        {"first entry of the user decides",
         me,
         {member(R"({"user_id":"usr_1","role":"member"})"),
          member(R"({"user_id":"usr_1","role":"owner"})")},
         false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(promotions::hasDiscountPermission(c.userId, c.members), c.allowed) << c.name;
}

// The picked id is looked up in the given list; with no pick, an unknown id or an empty list the
// result is empty, with no fallback to the first promotion.
TEST(ActivePromotion, PickedAmongLatest)
{
    const QList<AppliedPromotion> list{
        AppliedPromotion({.promotionId = "a", .promotionName = "A", .discountAmount = 1}),
        AppliedPromotion({.promotionId = "b", .promotionName = "B", .discountAmount = 2}),
    };
    EXPECT_EQ(promotions::activePromotion(std::nullopt, list), std::nullopt);
    // Compares the whole promotion, so name and amount must match as well as the id.
    EXPECT_EQ(promotions::activePromotion(QStringLiteral("b"), list), list[1]);
    EXPECT_EQ(promotions::activePromotion(QStringLiteral("c"), list), std::nullopt);
    EXPECT_EQ(promotions::activePromotion(QStringLiteral("a"), {}), std::nullopt);
}

} // namespace
