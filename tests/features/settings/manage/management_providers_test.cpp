/*
 * Runs the notifiers behind the promotion, customer and customer group screens against the shared
 * development back office, checking both their results and the requests it recorded. The fixture
 * resets that back office, connects the scope to it and signs in an owner; a test then waits for a
 * write with runTask or for a reload with waitUntil, and looks the request up by verb and path.
 * Reads and writes fail differently: a failed promotion load ends as an empty list without an
 * error, while a refused write throws ApiException.
 */
#include "core/api/api_exception.h"
#include "core/api/api_session_notifier.h"
#include "core/platform/fakes/fake_platform.h"
#include "core/state/app_scope.h"
#include "dev_backoffice/dev_backoffice.h"
#include "features/customer/providers/customer_provider.h"
#include "features/pos/providers/promotion_provider.h"
#include "support/shared_backoffice.h"
#include "support/test_support.h"

#include <QStringList>
#include <gtest/gtest.h>

using nlohmann::ordered_json;

namespace
{

constexpr const char *kPromotions = "/api/v1/pos/promotions";

// The last request with `method` whose path starts with `path`.
std::optional<devbo::RecordedRequest> lastRequest(const char *method, const std::string &path)
{
    // A later match overwrites an earlier one, so the newest request wins; with no match the
    // result stays empty.
    std::optional<devbo::RecordedRequest> found;
    for (const auto &r : sharedBackoffice().requests()) {
        // Paths are compared whole, so a request for one promotion is found only when its id is
        // part of `path`, as in the DELETE check further down.
        if (r.method == method && r.path == path)
            found = r;
    }
    return found;
}

class ManagementProvidersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The back office is shared between tests. The exact id lists and counts below hold only
        // when a test starts from the seeded data.
        sharedBackoffice().reset();
        fakes = installFakePlatform(scope);
        useSharedBackoffice(scope);
        // The session is for the store the token was issued for; the same store id is expected
        // back in the x-store-id header of the list request.
        scope.get<ApiSessionNotifier>().set(
            ApiSession(QString::fromStdString(
                           sharedBackoffice().issueToken("owner@vidivo.test", "str_downtown")),
                       QStringLiteral("usr_owner"), QStringLiteral("tnt_vidivo_demo"),
                       QStringLiteral("cmp_vidivo_retail"), QStringLiteral("str_downtown")));
    }

    PromotionsListNotifier &promotions() { return scope.get<PromotionsListNotifier>(); }

    // Reloads the promotions and waits for the answer.
    QStringList reloadedIds()
    {
        promotions().invalidate();
        // EXPECT and not ASSERT, because gtest's fatal checks need a function that returns void
        // and this one returns the ids.
        EXPECT_TRUE(waitUntil([this] { return !promotions().state().isLoading(); }));
        QStringList ids;
        for (const Promotion &p : promotions().promotions())
            ids.append(p.id());
        return ids;
    }

    AppScope scope;
    FakePlatform fakes;
};

TEST_F(ManagementProvidersTest, PromotionListFollowsTheStoreAndFailsToEmpty)
{
    EXPECT_EQ(reloadedIds(),
              QStringList({"prm_tpl_weekend", "prm_tpl_coffee_hh", "prm_tpl_bakery_bogo",
                           "prm_tpl_clearance", "prm_dtn_5off", "prm_dtn_tee"}));
    const auto get = lastRequest("GET", kPromotions);
    ASSERT_TRUE(get.has_value());
    EXPECT_EQ(get->headers.at("x-store-id"), "str_downtown");

    struct Case {
        const char *name;
        int status;
        const char *body;
    };
    // In the first case only the second element is wrong (is_active is a text), yet the good first
    // element must not survive either.
    const Case failures[] = {
        {"one element of the wrong shape", 200,
         R"([{"id":"a","name":"A","promo_type":"bogo"},)"
         R"({"id":"b","name":"B","promo_type":"bogo","is_active":"yes"}])"},
        {"an object", 200, R"({"items":[]})"},
        {"null", 200, "null"},
        {"server error", 500, R"({"error":{"code":"DOWN","message":"Down."}})"},
    };
    for (const Case &k : failures) {
        SCOPED_TRACE(k.name);
        sharedBackoffice().forceReply(kPromotions, k.status, k.body);
        EXPECT_TRUE(reloadedIds().isEmpty());
        EXPECT_FALSE(promotions().state().hasError()) << "a failure is an empty list";
    }
    sharedBackoffice().clearFaults();

    // Without a session the list is empty; no reload is asked for here.
    scope.get<ApiSessionNotifier>().set(std::nullopt);
    EXPECT_TRUE(promotions().promotions().isEmpty());
}

TEST_F(ManagementProvidersTest, PromotionCreateIsDoneOnlyOn201AndDeleteReportsRefusals)
{
    // ordered_json keeps the keys in the order written, so comparing with dump() checks the order
    // of the fields as well as their values.
    const ordered_json body = {{"name", "Tee Friday"},        {"description", nullptr},
                               {"promo_type", "bogo"},        {"value", nullptr},
                               {"applies_to", "order"},       {"target_value", nullptr},
                               {"min_order_amount", nullptr}, {"start_time", "09:05"},
                               {"end_time", nullptr},         {"days_of_week", "5,1"}};
    EXPECT_TRUE(runTask(promotions().create(body)));
    EXPECT_EQ(lastRequest("POST", kPromotions)->body, body.dump());
    // Six seeded promotions plus the one just created.
    EXPECT_EQ(reloadedIds().size(), 7);

    sharedBackoffice().forceReply(kPromotions, 200, R"({"id":"x"})");
    EXPECT_FALSE(runTask(promotions().create(body))) << "200 is not a create";
    // Cleared so that the refusal below is the back office's own answer to an empty name and not
    // the forced reply.
    sharedBackoffice().clearFaults();

    // A try block instead of EXPECT_THROW, since the message inside the exception is checked too.
    try {
        runTask(promotions().create({{"name", ""}}));
        ADD_FAILURE() << "a refused create throws";
    } catch (const ApiException &e) {
        EXPECT_FALSE(e.message().isEmpty());
    }

    runTask(promotions().remove(QStringLiteral("prm_dtn_tee")));
    EXPECT_TRUE(lastRequest("DELETE", std::string(kPromotions) + "/prm_dtn_tee").has_value());
    EXPECT_FALSE(reloadedIds().contains("prm_dtn_tee"));
    // The same call that removed a store's promotion throws for a template.
    EXPECT_THROW(runTask(promotions().remove(QStringLiteral("prm_tpl_weekend"))), ApiException);
}

TEST_F(ManagementProvidersTest, CustomerAndGroupWritesUseTheirVerbsAndPaths)
{
    auto &customers = scope.get<CustomersListNotifier>();
    auto &groups = scope.get<CustomerGroupsNotifier>();
    const ordered_json edit = {{"group_id", nullptr},       {"name", "Ann Lee"},
                               {"phone", nullptr},          {"email", nullptr},
                               {"member_code", "MBR-1001"}, {"notes", nullptr}};
    // An id makes save() a PATCH on that customer; std::nullopt, further down, makes it a POST on
    // the collection.
    runTask(customers.save(QStringLiteral("cus_0001"), edit));
    const auto patch = lastRequest("PATCH", "/api/v1/pos/customers/cus_0001");
    ASSERT_TRUE(patch.has_value());
    EXPECT_EQ(patch->body, edit.dump());

    runTask(customers.save(std::nullopt, {{"name", "New"}}));
    EXPECT_TRUE(lastRequest("POST", "/api/v1/pos/customers").has_value());
    runTask(customers.remove(QStringLiteral("cus_0002")));
    EXPECT_TRUE(lastRequest("DELETE", "/api/v1/pos/customers/cus_0002").has_value());
    EXPECT_THROW(runTask(customers.remove(QStringLiteral("cus_nobody"))), ApiException);

    runTask(groups.save(QStringLiteral("grp_vip"),
                        {{"name", "VIP"}, {"discount_type", "cash"}, {"discount_value", 5.0}}));
    EXPECT_TRUE(lastRequest("PATCH", "/api/v1/pos/customer-groups/grp_vip").has_value());
    runTask(groups.remove(QStringLiteral("grp_staff")));
    EXPECT_TRUE(lastRequest("DELETE", "/api/v1/pos/customer-groups/grp_staff").has_value());
    sharedBackoffice().dropConnections("/api/v1/pos/customer-groups", true);
    // A dropped connection reaches the caller as the same exception type as a refusal, so one
    // catch covers both.
    EXPECT_THROW(runTask(groups.save(std::nullopt, {{"name", "X"}})), ApiException);
}

} // namespace
