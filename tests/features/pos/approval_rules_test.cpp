/*
 * Pins down two sets of rules by calling them directly: the JSON exchanged for a supervisor's
 * approval, and how items enter a cart by tap or by scan. The cart functions take a state and
 * return a new one, so the tests feed the result of one call into the next.
 */
#include "features/pos/models/approval_request.h"
#include "features/pos/models/order_tab_rules.h"

#include <gtest/gtest.h>

using nlohmann::ordered_json;

namespace
{

TEST(SupervisorAuthorization, BodyKeepsItsKeyOrderAndNullResource)
{
    ApprovalRequest request{QStringLiteral("Authorize order discount / promotion"),
                            QStringLiteral("pos.discount.apply"), QStringLiteral("pos_order"),
                            std::nullopt,
                            ordered_json{{"total", 9.9}, {"items", ordered_json::array()}}};
    // Comparing the dumped string checks key order as well as values; ordered_json keeps insertion
    // order, where plain nlohmann::json would sort the keys. The absent resource id must appear as
    // null, not be left out.
    EXPECT_EQ(supervisorAuthorizationBody(request, QStringLiteral("123456")).dump(),
              R"({"operation":"pos.discount.apply","resource_type":"pos_order",)"
              R"("resource_id":null,"proposal":{"total":9.9,"items":[]},)"
              R"("reason":"Authorize order discount / promotion","supervisor_pin":"123456"})");
    request.resourceId = QStringLiteral("ord_7");
    EXPECT_EQ(supervisorAuthorizationBody(request, QStringLiteral("1111"))["resource_id"], "ord_7");
}

TEST(SupervisorAuthorization, ApprovalIdIsTheReplyIdAsText)
{
    struct Case {
        const char *reply;
        std::optional<QString> id;
    };
    // Non-empty strings and integers give an id, negative ones included. An empty string, null, a
    // missing key, an object, a boolean or a reply that is not an object gives none.
    const Case cases[] = {
        {R"({"id":"apr_1","status":"granted"})", QStringLiteral("apr_1")},
        {R"({"id":7001})", QStringLiteral("7001")},
        {R"({"id":-3})", QStringLiteral("-3")},
        {R"({"id":""})", std::nullopt},
        {R"({"id":null})", std::nullopt},
        {R"({"status":"granted"})", std::nullopt},
        {R"({"id":{"value":1}})", std::nullopt},
        {R"({"id":true})", std::nullopt},
        {R"(["apr_1"])", std::nullopt},
        {"null", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(approvalIdOf(ordered_json::parse(c.reply)), c.id);
    }
}

TEST(ScannedItems, AreAddedWhateverTheStock)
{
    const Product none({.id = "p0", .name = "Empty", .sku = "SKU-0", .stock = 0});
    const Product two({.id = "p2", .name = "Two", .sku = "SKU-2", .stock = 2});
    OrderTabsState state = tabrules::initial();

    EXPECT_EQ(tabrules::addItem(state, none), state) << "a tap does not add it";
    state = tabrules::addScannedItem(state, none);
    ASSERT_EQ(state.tabs[0].cartItems().size(), 1);
    EXPECT_EQ(state.tabs[0].cartItems()[0].quantity(), 1);
    state = tabrules::addScannedItem(state, none);
    EXPECT_EQ(state.tabs[0].cartItems()[0].quantity(), 2);

    // Three scans against a stock of 2 give a quantity of 3, in a second line after the earlier
    // product.
    for (int i = 0; i < 3; ++i)
        state = tabrules::addScannedItem(state, two);
    ASSERT_EQ(state.tabs[0].cartItems().size(), 2);
    EXPECT_EQ(state.tabs[0].cartItems()[1].quantity(), 3);
    EXPECT_EQ(tabrules::addItem(state, two), state) << "a tap still stops at the stock";
}

} // namespace
