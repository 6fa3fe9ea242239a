/*
 * Drives the promotion list of the sales cart through real request and reply cycles against a back
 * office shared by the suite. A cart change made through the tabs leads to one evaluation request,
 * and its reply becomes the list that the active promotion is then looked up in. The tests steer
 * the server by latency or forced replies, and read back both the notifier's state and the
 * server's request log. Since that server outlives each test, it is reset before every one, and
 * its clock stays fixed for the whole suite.
 */
#include "core/api/api_session_notifier.h"
#include "core/platform/fakes/fake_platform.h"
#include "core/state/app_scope.h"
#include "dev_backoffice/dev_backoffice.h"
#include "features/auth/providers/auth_replies.h"
#include "features/auth/providers/cached_members_notifier.h"
#include "features/pos/providers/order_tabs_notifier.h"
#include "features/pos/providers/promotion_provider.h"
#include "support/shared_backoffice.h"
#include "support/test_support.h"

#include <QDateTime>
#include <QTest>
#include <chrono>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using nlohmann::ordered_json;

namespace
{

const std::string kEvaluate = AppliedPromotionsNotifier::kEvaluatePath;

// The Classic Tee (20 % off in the downtown store) and a plain item; 40 or more in the cart
// also brings "$5 off $40".
Product tee()
{
    return Product(
        {.id = "prd_001", .name = "Classic Tee", .price = 20, .category = "Apparel", .stock = 50});
}
Product jacket()
{
    // With the tee this makes 20 + 30 = 50, past the 40 mark; neither item reaches it alone, so
    // the tests switch "$5 off $40" on and off with the jacket.
    return Product(
        {.id = "prd_jacket", .name = "Jacket", .price = 30, .category = "Outerwear", .stock = 50});
}

// Keeps the order of the list, so comparing the result also checks the order in which promotions
// came back.
QStringList idsOf(const QList<AppliedPromotion> &list)
{
    QStringList ids;
    for (const AppliedPromotion &p : list)
        ids << p.promotionId();
    return ids;
}

class PromotionProviderTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // A Wednesday noon: no weekend or happy-hour promotion applies.
        sharedBackoffice().setClock([] {
            // Built in UTC, so the instant does not depend on the time zone of the machine running
            // the tests.
            return std::chrono::system_clock::time_point(std::chrono::milliseconds(
                QDateTime(QDate(2026, 1, 14), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch()));
        });
    }
    // The fixed clock lives in the shared server, so it has to be replaced here or later suites
    // would inherit that Wednesday.
    static void TearDownTestSuite() { sharedBackoffice().setClock({}); }

    void SetUp() override
    {
        // Without the reset, requests recorded by an earlier test would be counted by
        // evaluations().
        sharedBackoffice().reset();
        fakes = installFakePlatform(scope);
        useSharedBackoffice(scope);
        const std::string token =
            sharedBackoffice().issueToken("owner@vidivo.test", "str_downtown");
        // The store id set here is the one the requests are expected to carry in their x-store-id
        // header.
        scope.get<ApiSessionNotifier>().set(
            ApiSession(QString::fromStdString(token), QStringLiteral("usr_owner"),
                       QStringLiteral("tnt_vidivo_demo"), QStringLiteral("cmp_vidivo_retail"),
                       QStringLiteral("str_downtown")));
    }

    OrderTabsNotifier &tabs() { return scope.get<OrderTabsNotifier>(); }
    AppliedPromotionsNotifier &applied() { return scope.get<AppliedPromotionsNotifier>(); }

    // Filters the log by path so that other traffic does not disturb the counts. The result is a
    // snapshot, so a wait has to call it again on each poll.
    std::vector<devbo::RecordedRequest> evaluations() const
    {
        std::vector<devbo::RecordedRequest> out;
        for (const auto &r : sharedBackoffice().requests()) {
            if (r.path == kEvaluate)
                out.push_back(r);
        }
        return out;
    }

    // Waits for exactly these ids in this order. A list that is already there can satisfy it, so
    // it proves a new reply only when the expected ids differ from those before the change.
    bool settledWith(const QStringList &ids)
    {
        return waitUntil(
            [&] { return applied().state().hasData() && idsOf(applied().promotions()) == ids; });
    }

    AppScope scope;
    FakePlatform fakes;
};

TEST_F(PromotionProviderTest, EmptyCartSendsNothing)
{
    EXPECT_TRUE(applied().state().hasData());
    EXPECT_TRUE(applied().promotions().isEmpty());
    // A change of the empty tab (payment method) evaluates nothing either.
    tabs().setPaymentMethod(QStringLiteral("card"));
    // There is no event to wait for when nothing should happen; the pause runs the event loop long
    // enough for a stray request to show up.
    QTest::qWait(50);
    EXPECT_TRUE(evaluations().empty());
    EXPECT_TRUE(applied().state().hasData());
}

TEST_F(PromotionProviderTest, EvaluatesEachChangeWithTheCartsLines)
{
    // Called for its effect alone: the notifier is fetched before the cart changes, so it is there
    // to see the first change.
    applied();
    tabs().addItem(tee());
    ASSERT_TRUE(settledWith({QStringLiteral("prm_dtn_tee")}));
    // 20 % of the tee's 20 is 4.0.
    EXPECT_EQ(applied().promotions().first().discountAmount(), 4.0);
    ASSERT_EQ(evaluations().size(), 1u);
    EXPECT_EQ(evaluations()[0].method, "POST");
    // The body is compared as text, so key order and number format count: prices and the total
    // travel as decimal strings, the quantity as a number.
    EXPECT_EQ(evaluations()[0].body,
              R"({"items":[{"product_id":"prd_001","category":"Apparel","price":"20.0",)"
              R"("quantity":1}],"order_total":"20.0"})");
    EXPECT_EQ(evaluations()[0].headers.at("x-store-id"), "str_downtown");

    tabs().addItem(jacket());
    ASSERT_TRUE(settledWith({QStringLiteral("prm_dtn_5off"), QStringLiteral("prm_dtn_tee")}));
    EXPECT_EQ(evaluations().size(), 2u);

    // Emptying the cart empties the list at once and sends nothing.
    tabs().clearActiveTab();
    // Checked without a wait, because the list must already be empty when clearActiveTab()
    // returns.
    EXPECT_TRUE(applied().state().hasData());
    EXPECT_TRUE(applied().promotions().isEmpty());
    QTest::qWait(50);
    EXPECT_EQ(evaluations().size(), 2u);
}

TEST_F(PromotionProviderTest, LateReplyToAnOlderCartNeverReplacesTheNewerList)
{
    applied();
    sharedBackoffice().setLatency(kEvaluate, 1500ms);
    // The latency may be lowered only after the server has recorded this request; otherwise the
    // first reply could be quick as well and there would be no late one.
    tabs().addItem(tee());
    // The first request is held by the server; the next one is answered at once.
    ASSERT_TRUE(waitUntil([&] { return evaluations().size() == 1; }));
    EXPECT_TRUE(applied().state().isLoading());
    sharedBackoffice().setLatency(kEvaluate, 0ms);
    tabs().addItem(jacket());
    ASSERT_TRUE(settledWith({QStringLiteral("prm_dtn_5off"), QStringLiteral("prm_dtn_tee")}));

    // The held reply (one promotion, for the tee alone) arrives meanwhile and is dropped.
    QTest::qWait(1800);
    EXPECT_TRUE(applied().state().hasData());
    EXPECT_EQ(idsOf(applied().promotions()),
              (QStringList{QStringLiteral("prm_dtn_5off"), QStringLiteral("prm_dtn_tee")}));
}

TEST_F(PromotionProviderTest, ReplyToACartEmptiedMeanwhileIsDropped)
{
    applied();
    sharedBackoffice().setLatency(kEvaluate, 600ms);
    tabs().addItem(tee());
    // The request must be under way before the cart is cleared, or no reply would exist to drop.
    // The 900 ms pause below then outlasts its 600 ms hold.
    ASSERT_TRUE(waitUntil([&] { return evaluations().size() == 1; }));
    tabs().clearActiveTab();
    QTest::qWait(900);
    EXPECT_TRUE(applied().state().hasData());
    EXPECT_TRUE(applied().promotions().isEmpty());
}

TEST_F(PromotionProviderTest, AnyFailureIsAnEmptyList)
{
    struct Case {
        const char *name;
        int status;
        const char *body;
        const char *contentType;
    };
    // The first case fails by its status; the other three arrive with status 200 and fail only
    // when the body is read.
    const Case cases[] = {
        {"error status", 500, R"({"error":{"code":"X","message":"down"}})", "application/json"},
        {"object instead of a list", 200, R"({"promotion_id":"p","promotion_name":"n"})",
         "application/json"},
        {"element without a name", 200, R"([{"promotion_id":"p"}])", "application/json"},
        {"not JSON", 200, "<html>", "text/html"},
    };
    applied();
    tabs().addItem(tee());
    // Starts from a filled list, so the first failure has something to empty.
    ASSERT_TRUE(settledWith({QStringLiteral("prm_dtn_tee")}));
    qint64 quantity = 1;
    for (const Case &c : cases) {
        sharedBackoffice().forceReply(kEvaluate, c.status, c.body, c.contentType);
        LogCapture log;
        // Each step needs a changed cart to trigger a request: the four cases set quantities 2 to
        // 5 and the null body below gets 6.
        tabs().updateQuantity(tabs().tabs().first().cartItems().first(), ++quantity);
        // This wait relies on the change having put the state to loading already; otherwise it
        // would end at once on the old list.
        EXPECT_TRUE(waitUntil([&] { return !applied().state().isLoading(); })) << c.name;
        EXPECT_TRUE(applied().state().hasData()) << c.name;
        EXPECT_TRUE(applied().promotions().isEmpty()) << c.name;
        EXPECT_TRUE(log.joined().contains(QStringLiteral("Failed to evaluate promotions: ")))
            << c.name;
        sharedBackoffice().clearFaults();
    }
    // A null body is no promotions, and not a failure.
    sharedBackoffice().forceReply(kEvaluate, 200, "null");
    LogCapture quiet;
    tabs().updateQuantity(tabs().tabs().first().cartItems().first(), ++quantity);
    EXPECT_TRUE(waitUntil([&] { return !applied().state().isLoading(); }));
    EXPECT_TRUE(applied().promotions().isEmpty());
    EXPECT_FALSE(quiet.joined().contains(QStringLiteral("Failed")));
}

TEST_F(PromotionProviderTest, ActivePromotionFollowsTheLatestList)
{
    auto &picked = scope.get<SelectedPromoIdNotifier>();
    auto &active = scope.get<ActiveAppliedPromotionNotifier>();
    tabs().addItem(tee());
    tabs().addItem(jacket());
    ASSERT_TRUE(settledWith({QStringLiteral("prm_dtn_5off"), QStringLiteral("prm_dtn_tee")}));
    EXPECT_EQ(active.state(), std::nullopt);
    picked.set(QStringLiteral("prm_dtn_5off"));
    // Read right after the pick, with no request in between: the active promotion is the picked id
    // looked up in the current list.
    ASSERT_TRUE(active.state().has_value());
    EXPECT_EQ(active.state()->discountAmount(), 5.0);

    // The jacket goes: below 40, the server stops returning the picked promotion.
    tabs().removeItem(tabs().tabs().first().cartItems().last());
    ASSERT_TRUE(settledWith({QStringLiteral("prm_dtn_tee")}));
    EXPECT_EQ(active.state(), std::nullopt);
    EXPECT_EQ(picked.state(), QStringLiteral("prm_dtn_5off")) << "the pick itself stays";
}

TEST_F(PromotionProviderTest, DiscountPermissionFollowsSessionAndMembers)
{
    auto &permission = scope.get<HasDiscountPermissionNotifier>();
    auto &members = scope.get<CachedMembersNotifier>();
    EXPECT_FALSE(permission.state()) << "the session's user is not among the members";
    // The role is a plain member and the user id matches the session's, so the permission comes
    // from the listed "pos.discount".
    members.set({auth::readMember(ordered_json::parse(
        R"({"user_id":"usr_owner","role":"member","permissions":["pos.discount"]})"))});
    EXPECT_TRUE(permission.state());
    // The member list is still filled here; without a session there is no user to look up in it.
    scope.get<ApiSessionNotifier>().set(std::nullopt);
    EXPECT_FALSE(permission.state());
}

} // namespace
