/*
 * Follows cart changes from the register's state to the exact text a connected customer display
 * receives. The fixture sets a session for the downtown store, starts the server and connects one
 * display; a test then resolves CustomerDisplaySyncBinding, which starts the sending. Changes made
 * in one turn of the event loop end in a single message, so the tests count messages as well as
 * read the newest. Completed and idle messages are broadcast straight through the same server, and
 * they decide whether an empty cart is sent or held back.
 */
#include "core/api/api_session_notifier.h"
#include "core/platform/fakes/fake_platform.h"
#include "core/state/app_scope.h"
#include "display_socket.h"
#include "features/customer_display/models/customer_display_message.h"
#include "features/customer_display/providers/customer_display_server.h"
#include "features/customer_display/providers/customer_display_sync_binding.h"
#include "features/pos/providers/active_order_notifier.h"
#include "features/pos/providers/order_tabs_notifier.h"
#include "features/pos/providers/promotion_provider.h"
#include "support/shared_backoffice.h"
#include "support/test_support.h"

#include <QTest>
#include <gtest/gtest.h>

namespace
{

// 20 % off the Classic Tee in the downtown store.
Product tee()
{
    return Product(
        {.id = "prd_001", .name = "Classic Tee", .price = 20, .category = "Apparel", .stock = 50});
}
Product mug()
{
    return Product({.id = "prd_mug", .name = "Mug", .price = 7.5, .category = "Home", .stock = 50});
}

class CustomerDisplaySyncTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // A Wednesday noon: only the store's own promotions apply.
        sharedBackoffice().setClock([] {
            return std::chrono::system_clock::time_point(std::chrono::milliseconds(
                QDateTime(QDate(2026, 1, 14), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch()));
        });
    }
    // An empty function takes the fixed time away again, so it does not stay on the shared
    // backoffice after this suite.
    static void TearDownTestSuite() { sharedBackoffice().setClock({}); }

    void SetUp() override
    {
        // Comes first, so the token below is issued by a backoffice that carries nothing over from
        // the previous test.
        sharedBackoffice().reset();
        fakes = installFakePlatform(scope);
        useSharedBackoffice(scope);
        const std::string token =
            sharedBackoffice().issueToken("owner@vidivo.test", "str_downtown");
        // The session names the same store as the token, the one whose promotion the tee test
        // picks.
        scope.get<ApiSessionNotifier>().set(
            ApiSession(QString::fromStdString(token), QStringLiteral("usr_owner"),
                       QStringLiteral("tnt_vidivo_demo"), QStringLiteral("cmp_vidivo_retail"),
                       QStringLiteral("str_downtown")));
        scope.provide<CustomerDisplayServerConfig>(
            std::make_unique<CustomerDisplayServerConfig>(CustomerDisplayServerConfig{.port = 0}));
        ASSERT_TRUE(server().start());
        display = std::make_unique<DisplaySocket>(server().port());
        ASSERT_TRUE(display->waitConnected());
        // The display must be counted by the server before the test body runs, or the first cart
        // message could go out with nobody to receive it.
        ASSERT_TRUE(waitUntil([&] { return server().clientCount() == 1; }));
    }

    CustomerDisplayServer &server() { return scope.get<CustomerDisplayServer>(); }
    OrderTabsNotifier &tabs() { return scope.get<OrderTabsNotifier>(); }
    // Gives a message that should not come the time to arrive.
    void settle() { QTest::qWait(100); }

    AppScope scope;
    FakePlatform fakes;
    // Created in SetUp because the port is known only once the server listens. Declared last, so
    // the client is destroyed before the scope.
    std::unique_ptr<DisplaySocket> display;
};

// Compared as whole text, so member order and number form count: amounts print as 0.0, and a
// missing promotion is written as null, not left out.
const QString kEmptyCart =
    R"({"status":"pending","subtotal":0.0,"discount":0.0,"tax":0.0,"total":0.0,"items":[],)"
    R"("promo_name":null})";

} // namespace

TEST_F(CustomerDisplaySyncTest, SendsTheCurrentCartOnceCreatedAndAfterEachTurnOfChanges)
{
    // Resolving the binding is enough to get the current cart sent; no change is needed first.
    scope.get<CustomerDisplaySyncBinding>();
    EXPECT_TRUE(display->messages.isEmpty()); // right after the current work, not inside it
    ASSERT_TRUE(display->waitMessages(1));
    EXPECT_EQ(display->messages.first(), kEmptyCart);

    // Three changes in one turn: one message, with the cart as it ends up.
    tabs().addItem(mug());
    // Adding the same product again raises the quantity to 2 instead of adding a second line.
    tabs().addItem(mug());
    tabs().setDiscountType(DiscountType::cash);
    tabs().setDiscountValue(1);
    ASSERT_TRUE(display->waitMessages(2));
    // waitMessages is content with two or more, so the pause gives a surplus third message time to
    // show up before the exact count.
    settle();
    ASSERT_EQ(display->messages.size(), 2);
    // Two mugs at 7.5 make 15; less 1 in cash leaves 14; tax at 10 % is 1.4 and the total 15.4.
    // The tax shows as 1.4000000000000001 because the double is printed with all the digits needed
    // to read it back exactly.
    EXPECT_EQ(display->messages.last(),
              R"({"status":"pending","subtotal":15.0,"discount":1.0,"tax":1.4000000000000001,)"
              R"("total":15.4,"items":[{"name":"Mug","price":7.5,"quantity":2,"notes":null}],)"
              R"("promo_name":null})");

    // A change of another tab than the active one sends nothing.
    const QString active = tabs().selectedTabId();
    // The first tab's id is read before this call, since the new tab becomes the selected one.
    tabs().addTab();
    ASSERT_TRUE(display->waitMessages(3));
    settle();
    const qsizetype afterNewTab = display->messages.size();
    EXPECT_EQ(afterNewTab, 3);
    EXPECT_EQ(display->messages.last(), kEmptyCart); // the new tab is the active one
    tabs().renameTab(active, QStringLiteral("Window seat"));
    settle();
    EXPECT_EQ(display->messages.size(), afterNewTab);
}

TEST_F(CustomerDisplaySyncTest, ThePickedPromotionsNameTravelsWithTheCart)
{
    scope.get<CustomerDisplaySyncBinding>();
    scope.get<SelectedPromoIdNotifier>().set(QStringLiteral("prm_dtn_tee"));
    tabs().addItem(tee());
    // The promotion becomes active once the server has evaluated the cart.
    ASSERT_TRUE(waitUntil([&] {
        // The quote after the colon tells a name from null, so cart messages sent before the
        // evaluation do not end the wait.
        return !display->messages.isEmpty() && display->messages.last().contains("promo_name\":\"");
    }));
    const QString last = display->messages.last();
    // The subtotal and the item price both stay at the full 20.0; the promotion is not taken off
    // either of them.
    EXPECT_TRUE(last.startsWith(R"({"status":"pending","subtotal":20.0,)")) << last.toStdString();
    EXPECT_TRUE(last.contains(R"("items":[{"name":"Classic Tee","price":20.0,"quantity":1,)"
                              R"("notes":null}])"))
        << last.toStdString();
    const QString name = scope.get<ActiveAppliedPromotionNotifier>().state()->promotionName();
    EXPECT_TRUE(last.endsWith(QStringLiteral(R"("promo_name":"%1"})").arg(name)))
        << last.toStdString();

    // Emptying the cart drops the promotion with it: one message for both changes.
    const qsizetype before = display->messages.size();
    tabs().clearActiveTab();
    ASSERT_TRUE(display->waitMessages(before + 1));
    // If the cart and the promotion were sent separately, the second message would arrive here and
    // make the count before + 2.
    settle();
    ASSERT_EQ(display->messages.size(), before + 1);
    EXPECT_EQ(display->messages.last(), kEmptyCart);
}

// After a sale the register closes its tab: the display keeps thanking the customer until the
// idle message, and a new sale's first item shows the cart again at once.
TEST_F(CustomerDisplaySyncTest, TheThankYouPageStaysUntilIdleOrTheNextItem)
{
    scope.get<CustomerDisplaySyncBinding>();
    tabs().addItem(mug());
    ASSERT_TRUE(waitUntil(
        [&] { return !display->messages.isEmpty() && display->messages.last().contains("Mug"); }));
    QTest::qWait(300); // the cart's promotion answer, if any, has come
    // A copy, taken while the mug is still in the cart: the steps below clear the tab but go on
    // using the sold order.
    const Order sold = scope.get<ActiveOrderNotifier>().state();

    struct Step {
        const char *what;
        std::function<void()> act;
        QString expected; // the display's newest message afterwards; empty: none new
    };
    const QString idle = QString::fromStdString(customerdisplay::idleMessage().dump());
    // The steps build on each other and must keep their order: the empty cart is held back only
    // because a completed message came before it. Setting the discount type changes the order
    // while the cart is still empty, which makes the empty cart go out; the type is not part of
    // the message, so the text is still kEmptyCart.
    const Step steps[] = {
        {"the sale is completed, its tab closed",
         [&] {
             server().broadcast(customerdisplay::completedMessage(sold));
             // Empties the cart, yet the completed message must remain the newest one on the
             // display.
             tabs().clearActiveTab();
         },
         QString::fromStdString(customerdisplay::completedMessage(sold).dump())},
        {"the empty cart is held back", [] {}, {}},
        {"the idle message", [&] { server().broadcast(customerdisplay::idleMessage()); }, idle},
        {"after it, an empty cart goes out again",
         [&] { tabs().setDiscountType(DiscountType::cash); }, kEmptyCart},
        {"another sale completed",
         [&] { server().broadcast(customerdisplay::completedMessage(sold)); },
         QString::fromStdString(customerdisplay::completedMessage(sold).dump())},
        {"the next sale's first item shows the cart", [&] { tabs().addItem(mug()); },
         QStringLiteral("\"items\":[{\"name\":\"Mug\"")},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        const qsizetype before = display->messages.size();
        step.act();
        settle();
        if (step.expected.isEmpty()) {
            EXPECT_EQ(display->messages.size(), before);
            continue;
        }
        ASSERT_TRUE(display->waitMessages(before + 1));
        settle();
        // The last step gives only a fragment of the expected cart, hence the second comparison;
        // the other steps give the full text.
        EXPECT_TRUE(display->messages.last() == step.expected ||
                    display->messages.last().contains(step.expected))
            << display->messages.last().toStdString();
    }
}
