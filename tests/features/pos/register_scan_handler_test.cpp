/*
 * Runs the register's scan handler against the shared test back office and checks what one scanned
 * code leaves in the active tab and the message bar. A code is first looked up as a member over
 * the API; when that gives no member, it is matched with the SKUs of the loaded products. The
 * fixture signs in and waits for products and customer groups before it hands over to a test, so
 * scans run on a loaded register. Tests then call the handler and read the outcome through the
 * notifiers of the same scope.
 */
#include "core/api/api_session_notifier.h"
#include "core/messages/message_bar_notifier.h"
#include "dev_backoffice/dev_backoffice.h"
#include "features/customer/providers/customer_provider.h"
#include "features/pos/presentation/widgets/register_scan_handler.h"
#include "features/pos/providers/active_tab_notifier.h"
#include "features/pos/providers/order_tabs_notifier.h"
#include "features/pos/providers/products_notifier.h"
#include "support/qml_fixture.h"
#include "support/shared_backoffice.h"
#include "support/test_support.h"

#include <QTest>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>

using namespace std::chrono_literals;

namespace
{

// Used both to plant faults on the member lookup and to pick the lookups out of the request log.
constexpr const char *kCustomers = "/api/v1/pos/customers";

// A signed-in register with the seed's catalogue and groups loaded.
class RegisterScanTest : public QmlFixture
{
protected:
    void SetUp() override
    {
        // The back office is shared and the tests below change its replies and latency, so each
        // one starts with a reset, before a token is issued.
        sharedBackoffice().reset();
        useSharedBackoffice(scope);
        scope.get<ApiSessionNotifier>().set(
            ApiSession(QString::fromStdString(
                           sharedBackoffice().issueToken("cashier@vidivo.test", "str_downtown")),
                       QStringLiteral("usr_cashier"), QStringLiteral("tnt_vidivo_demo"),
                       QStringLiteral("cmp_vidivo_retail"), QStringLiteral("str_downtown")));
        // A failed ASSERT in SetUp keeps the test body from running. The body needs the list
        // filled: product() falls back on its first entry.
        ASSERT_TRUE(waitUntil([this] { return !products().state().isEmpty(); }));
        handler = std::make_unique<RegisterScanHandler>();
        handler->attach(scope);
        ASSERT_TRUE(
            waitUntil([this] { return !scope.get<CustomerGroupsNotifier>().groups().isEmpty(); }));
    }

    ProductsNotifier &products() { return scope.get<ProductsNotifier>(); }
    const OrderTab &tab() { return scope.get<ActiveTabNotifier>().state(); }
    MessageBarNotifier &bar() { return scope.get<MessageBarNotifier>(); }
    // An unknown id marks the test as failed but still returns the first product, so the caller
    // has a valid reference and the test can run on.
    const Product &product(const char *id)
    {
        for (const Product &p : products().state()) {
            if (p.id() == QLatin1String(id))
                return p;
        }
        ADD_FAILURE() << "no product " << id;
        return products().state().first();
    }

    // Held by pointer so that a test can destroy the handler while a lookup is still under way.
    std::unique_ptr<RegisterScanHandler> handler;
};

// Each row is one scan on a cleared tab. The four faulty lookups (dropped, refused, not a list,
// unreadable) end like a lookup that finds no member: the product is added and the cashier sees no
// error.
TEST_F(RegisterScanTest, MembersFirstThenProductsBySkuInAnyCase)
{
    const Product &denim = product("prd_006"); // out of stock everywhere
    // Guards the out-of-stock rows: with stock in the seed they would pass without testing
    // anything.
    ASSERT_EQ(denim.stock(), 0);
    const Product &other = product("prd_010");
    // Without capitals the lower-case row would be an exact match and prove nothing about case.
    ASSERT_NE(other.sku(), other.sku().toLower()) << "the seed's SKUs carry capitals";

    struct Case {
        const char *name;
        QString code;
        // Null leaves the lookup working. It is tested before the call because calling an empty
        // std::function throws.
        std::function<void()> fault;
        // Expected outcome: the member attached, or the product added, or neither.
        QString member;
        // Empty means the cart must stay empty, so the member row also shows that a member hit
        // adds no product.
        QString productId;
        QString notice;
        MessageBarState::Tone tone;
    };
    const auto dropLookup = [] { sharedBackoffice().dropConnections(kCustomers, true); };
    // This reply and the next carry status 200, so the status alone does not tell a usable answer:
    // here the body is an object, below it is a list whose entry has no id.
    const auto notAList = [] { sharedBackoffice().forceReply(kCustomers, 200, R"({"id":"x"})"); };
    const auto unreadable = [] {
        sharedBackoffice().forceReply(kCustomers, 200, R"([{"name":"No id"}])");
    };
    const auto refused = [] {
        sharedBackoffice().forceReply(kCustomers, 500, R"({"error":{"code":"X","message":"x"}})");
    };
    const Case cases[] = {
        {"member code",
         QStringLiteral("MBR-1001"),
         nullptr,
         QStringLiteral("Ann Lee"),
         {},
         QStringLiteral("Member \"Ann Lee\" attached via scan!"),
         MessageBarState::Tone::Success},
        {"lower-case SKU finds the capitals",
         other.sku().toLower(),
         nullptr,
         {},
         other.id(),
         QStringLiteral("Added \"%1\" to cart via scan!").arg(other.name()),
         MessageBarState::Tone::Info},
        {"out of stock is added by a scan",
         denim.sku(),
         nullptr,
         {},
         denim.id(),
         QStringLiteral("Added \"%1\" to cart via scan!").arg(denim.name()),
         MessageBarState::Tone::Info},
        {"lookup offline",
         denim.sku(),
         dropLookup,
         {},
         denim.id(),
         QStringLiteral("Added \"%1\" to cart via scan!").arg(denim.name()),
         MessageBarState::Tone::Info},
        {"lookup refused",
         other.sku(),
         refused,
         {},
         other.id(),
         QStringLiteral("Added \"%1\" to cart via scan!").arg(other.name()),
         MessageBarState::Tone::Info},
        {"lookup not a list",
         other.sku(),
         notAList,
         {},
         other.id(),
         QStringLiteral("Added \"%1\" to cart via scan!").arg(other.name()),
         MessageBarState::Tone::Info},
        {"lookup unreadable",
         other.sku(),
         unreadable,
         {},
         other.id(),
         QStringLiteral("Added \"%1\" to cart via scan!").arg(other.name()),
         MessageBarState::Tone::Info},
        {"unknown code",
         QStringLiteral("NOPE-404"),
         nullptr,
         {},
         {},
         QStringLiteral("Scanned code \"NOPE-404\" is not recognized."),
         MessageBarState::Tone::Warning},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Faults, tab and bar all carry over from the previous row. Without these three calls an
        // old member, cart line or notice could pass for the result of this scan.
        sharedBackoffice().clearFaults();
        scope.get<OrderTabsNotifier>().clearActiveTab();
        bar().dismiss();
        if (c.fault)
            c.fault();
        // Finishes the whole task, lookup included, before the checks start.
        runTask(handler->handleScan(c.code));

        EXPECT_EQ(bar().text(), c.notice);
        EXPECT_EQ(bar().tone(), c.tone);
        EXPECT_TRUE(bar().shown());
        if (c.member.isEmpty()) {
            EXPECT_FALSE(tab().selectedCustomer().has_value());
        } else {
            ASSERT_TRUE(tab().selectedCustomer().has_value());
            EXPECT_EQ(tab().selectedCustomer()->name(), c.member);
        }
        if (c.productId.isEmpty()) {
            EXPECT_TRUE(tab().cartItems().isEmpty());
        } else {
            ASSERT_EQ(tab().cartItems().size(), 1);
            EXPECT_EQ(tab().cartItems()[0].product().id(), c.productId);
        }
    }
    // The member lookup carried the code as typed.
    bool asked = false;
    for (const auto &r : sharedBackoffice().requests()) {
        // The count() check comes first because find() on a missing key gives end(), which must
        // not be dereferenced.
        if (r.path == kCustomers && r.query.count("q") && r.query.find("q")->second == "NOPE-404")
            asked = true;
    }
    EXPECT_TRUE(asked);
}

// The cashier's 15 percent is set again before each scan and matches none of the expected values,
// so a discount left untouched would show. The last row proves that a missing group resets it to
// none and 0.
TEST_F(RegisterScanTest, AScannedMemberBringsTheGroupDiscountInPlaceOfTheCashiers)
{
    struct Case {
        const char *code;
        DiscountType type;
        double value;
    };
    // Staff: percentage 20; Wholesale: cash 5; group that no longer exists: none 0.
    for (const Case &c :
         {Case{"MBR-1002", DiscountType::percentage, 20}, Case{"MBR-1003", DiscountType::cash, 5},
          Case{"MBR-1006", DiscountType::none, 0}}) {
        SCOPED_TRACE(c.code);
        scope.get<OrderTabsNotifier>().setDiscountType(DiscountType::percentage);
        scope.get<OrderTabsNotifier>().setDiscountValue(15);
        runTask(handler->handleScan(QString::fromLatin1(c.code)));
        EXPECT_EQ(tab().discountType(), c.type);
        EXPECT_EQ(tab().discountValue(), c.value);
    }
}

TEST_F(RegisterScanTest, NoNoticeOnceTheScreenIsGone)
{
    // Holds the reply back so that the handler is destroyed while the lookup is pending.
    sharedBackoffice().setLatency(kCustomers, 200ms);
    bar().dismiss();
    // Kept for the comparison at the end, so the test need not assume that dismissing empties the
    // text.
    const QString before = bar().text();
    // Starts the scan without waiting for it, unlike handleScan() under runTask() above.
    handler->onScan(QStringLiteral("MBR-1007"));
    handler.reset();
    ASSERT_TRUE(waitUntil([this] { return tab().selectedCustomer().has_value(); }));
    EXPECT_EQ(tab().selectedCustomer()->name(), "Gina Rossi") << "the member is still attached";
    // Keeps the event loop running a little longer, so that a late notice would have time to
    // appear before its absence is checked.
    QTest::qWait(50);
    EXPECT_FALSE(bar().shown());
    EXPECT_EQ(bar().text(), before);
}

} // namespace
