/*
 * Runs the order tabs through the real notifiers of an AppScope on a fake platform, whose clock
 * moves only when a test moves it. Operations go in through OrderTabsNotifier, and results are
 * read from its list, from the selected id and from the notifiers that derive the active tab, its
 * values and the order. The tab list and the selected id are separate states, so they can
 * disagree, and one test does this on purpose. The later tests count change signals and check the
 * time stamp of the derived order.
 */
#include "core/platform/fakes/fake_clock.h"
#include "core/platform/fakes/fake_platform.h"
#include "core/state/app_scope.h"
#include "features/pos/providers/active_order_notifier.h"
#include "features/pos/providers/active_tab_notifier.h"
#include "features/pos/providers/active_tab_value_notifier.h"
#include "features/pos/providers/order_tabs_notifier.h"
#include "features/pos/providers/selected_tab_id_notifier.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace
{

// Gives a product without options unless sizes are passed, which decides whether repeated adds
// merge.
Product product(const QString &id, qint64 stock, QStringList sizes = {})
{
    return Product({.id = id, .name = id, .price = 2.5, .stock = stock, .sizes = std::move(sizes)});
}

// Gives each test its own scope and fake clock, plus short ways to the tabs, the active tab and
// its cart. The helpers look the state up anew at each call, so they show the result of the latest
// operation. They return references into that state, so a test that needs an old value copies it
// first.
class OrderTabsTest : public testing::Test
{
protected:
    OrderTabsTest() : fakes(installFakePlatform(scope)) {}

    OrderTabsNotifier &tabs() { return scope.get<OrderTabsNotifier>(); }
    // Reads the derived active tab, which falls back to the first tab when no tab has the selected
    // id. A filled result here therefore does not prove that operations would reach that tab.
    const OrderTab &active() { return scope.get<ActiveTabNotifier>().state(); }
    const QList<CartItem> &cart() { return active().cartItems(); }
    QStringList ids()
    {
        QStringList out;
        for (const OrderTab &tab : tabs().tabs())
            out << tab.id();
        return out;
    }
    // Three tabs A, B, C (ids "tab-1", then two added ones) with the given one selected.
    QStringList threeTabs(int selected)
    {
        tabs().addTab();
        // Without this step both added tabs would get the same time in their ids, and the second
        // would need a suffix.
        fakes.clock->advance(1ms);
        tabs().addTab();
        // Taken before the selection and handed to the caller, so that a test can still name a tab
        // by its first position after closing some.
        const QStringList all = ids();
        tabs().selectTab(all[selected]);
        return all;
    }

    // Has to stay declared before fakes, because members are set up in this order and the platform
    // is installed into the scope.
    AppScope scope;
    FakePlatform fakes;
};

TEST_F(OrderTabsTest, StartsWithOneFreshTab)
{
    ASSERT_EQ(tabs().tabs().size(), 1);
    const OrderTab &tab = tabs().tabs().first();
    // Compares the whole tab with a fresh one; the checks below then spell out what fresh means.
    EXPECT_EQ(tab, OrderTab::fresh(QStringLiteral("tab-1"), QStringLiteral("Tab 1")));
    EXPECT_TRUE(tab.cartItems().isEmpty());
    EXPECT_EQ(tab.selectedCustomer(), std::nullopt);
    EXPECT_EQ(tab.discountType(), DiscountType::none);
    EXPECT_EQ(tab.discountValue(), 0.0);
    EXPECT_EQ(tab.orderType(), OrderType::takeaway);
    EXPECT_EQ(tab.tableNumber(), std::nullopt);
    EXPECT_EQ(tab.paymentMethod(), QStringLiteral("cash"));
    EXPECT_EQ(scope.get<SelectedTabIdNotifier>().state(), QStringLiteral("tab-1"));
}

TEST_F(OrderTabsTest, AddItemMergesOptionlessLinesUpToTheStock)
{
    tabs().addItem(product(QStringLiteral("none-left"), 0));
    EXPECT_TRUE(cart().isEmpty()) << "stock 0 adds nothing";

    for (int i = 0; i < 3; ++i)
        tabs().addItem(product(QStringLiteral("tea"), 10));
    // An assertion that stops the test, since the next line indexes into the cart.
    ASSERT_EQ(cart().size(), 1);
    EXPECT_EQ(cart()[0].quantity(), 3);

    for (int i = 0; i < 3; ++i)
        tabs().addItem(product(QStringLiteral("cake"), 2));
    ASSERT_EQ(cart().size(), 2);
    EXPECT_EQ(cart()[1].quantity(), 2) << "stops at the stock";

    // The stock that counts is that of the product passed in.
    tabs().addItem(product(QStringLiteral("cake"), 5));
    // The line held 2 and the product passed in has stock 5, so one more fits.
    EXPECT_EQ(cart()[1].quantity(), 3);
    EXPECT_EQ(cart()[1].product().stock(), 2) << "the line keeps the product it was made with";
}

TEST_F(OrderTabsTest, ProductsWithOptionsGetANewLineAtEveryAdd)
{
    // Sizes alone are enough to count as having options, so the second add does not merge even
    // though both lines pick "S".
    const Product shirt =
        product(QStringLiteral("shirt"), 10, {QStringLiteral("S"), QStringLiteral("M")});
    tabs().addItem(shirt);
    tabs().addItem(shirt);
    ASSERT_EQ(cart().size(), 2);
    for (const CartItem &line : cart()) {
        EXPECT_EQ(line.selectedSize(), QStringLiteral("S"));
        EXPECT_EQ(line.selectedColor(), std::nullopt);
        EXPECT_EQ(line.quantity(), 1);
        EXPECT_EQ(line.notes(), std::nullopt);
    }
}

TEST_F(OrderTabsTest, LineOperationsFindLinesByIdentity)
{
    tabs().addItem(product(QStringLiteral("tea"), 7));
    tabs().addItem(product(QStringLiteral("cake"), 7));
    // Copies, because the operations below replace lines in the tab while the old values are still
    // needed to address them.
    const CartItem tea = cart()[0];
    const CartItem cake = cart()[1];

    tabs().updateQuantity(tea, 50);
    EXPECT_EQ(cart()[0].quantity(), 7) << "capped at the line's stock";
    EXPECT_NE(cart()[0], tea) << "replaced by a new line, in place";

    // The line was replaced when its quantity changed, so the old copy finds nothing, and asking
    // for 3 leaves 7.
    tabs().updateQuantity(tea, 3);
    EXPECT_EQ(cart()[0].quantity(), 7) << "the old line is no longer in the tab";

    // Unlike a plain copy, copyWith makes a line of its own, even when nothing is changed.
    const CartItem twin = cake.copyWith();
    tabs().removeItem(twin);
    EXPECT_EQ(cart().size(), 2) << "a copy with equal contents is another line";

    // This older copy still works, because the changes so far replaced only the tea line.
    tabs().updateOptions(cake, QStringLiteral("Red"), std::nullopt, QStringLiteral("Oat"));
    EXPECT_EQ(cart()[1].selectedColor(), QStringLiteral("Red"));
    EXPECT_EQ(cart()[1].selectedSize(), std::nullopt);
    EXPECT_EQ(cart()[1].selectedThirdOption(), QStringLiteral("Oat"));
    EXPECT_EQ(cart()[1].quantity(), 1);

    tabs().updateQuantity(cart()[1], 0);
    ASSERT_EQ(cart().size(), 1) << "a quantity below 1 removes the line";
    tabs().removeItem(cart()[0]);
    EXPECT_TRUE(cart().isEmpty());
}

TEST_F(OrderTabsTest, SettersChangeOnlyTheActiveTab)
{
    // Selects the middle tab, so there is an untouched neighbor on either side to compare with.
    threeTabs(1);
    tabs().setDiscountType(DiscountType::percentage);
    tabs().setDiscountValue(15);
    tabs().setOrderType(OrderType::delivery);
    tabs().setPaymentMethod(QStringLiteral("card"));
    // Renaming goes by id and therefore reaches a tab that is not selected, unlike the setters
    // above.
    tabs().renameTab(ids()[2], QStringLiteral("Terrace"));

    const OrderTab &b = tabs().tabs()[1];
    EXPECT_EQ(b.discountType(), DiscountType::percentage);
    EXPECT_EQ(b.discountValue(), 15.0);
    EXPECT_EQ(b.orderType(), OrderType::delivery);
    EXPECT_EQ(b.paymentMethod(), QStringLiteral("card"));
    EXPECT_EQ(tabs().tabs()[0], OrderTab::fresh(QStringLiteral("tab-1"), QStringLiteral("Tab 1")));
    EXPECT_EQ(tabs().tabs()[2].name(), QStringLiteral("Terrace"));
    EXPECT_EQ(tabs().tabs()[2].paymentMethod(), QStringLiteral("cash"));
}

TEST_F(OrderTabsTest, AttachingAndDetachingACustomer)
{
    tabs().addItem(product(QStringLiteral("tea"), 5));
    tabs().setPaymentMethod(QStringLiteral("qr"));
    const Customer ann({.id = QStringLiteral("c1"),
                        .tenantId = QStringLiteral("t"),
                        .name = QStringLiteral("Ann")});

    // Customer and discount are set together in one call, on the tab named by its id.
    tabs().setAttachedCustomer(QStringLiteral("tab-1"), ann, DiscountType::percentage, 10);
    EXPECT_EQ(active().selectedCustomer(), ann);
    EXPECT_EQ(active().discountType(), DiscountType::percentage);
    EXPECT_EQ(active().discountValue(), 10.0);

    // With only the id given, the customer is removed and the discount goes back to none and 0,
    // while the cart and payment method stay.
    tabs().setAttachedCustomer(QStringLiteral("tab-1"));
    EXPECT_EQ(active().selectedCustomer(), std::nullopt);
    EXPECT_EQ(active().discountType(), DiscountType::none);
    EXPECT_EQ(active().discountValue(), 0.0);
    EXPECT_EQ(active().cartItems().size(), 1) << "the cart stays";
    EXPECT_EQ(active().paymentMethod(), QStringLiteral("qr"));

    tabs().setAttachedCustomer(QStringLiteral("no-such-tab"), ann);
    EXPECT_EQ(active().selectedCustomer(), std::nullopt);
}

TEST_F(OrderTabsTest, AddTabNamesByCountAndSelectsTheNewTab)
{
    // The time in milliseconds becomes the end of the new tab's id, so it is fixed here to make
    // the id predictable.
    fakes.clock->setNow(QDateTime::fromMSecsSinceEpoch(1765600123456LL));
    tabs().addTab();
    EXPECT_EQ(ids(), (QStringList{QStringLiteral("tab-1"), QStringLiteral("tab-1765600123456")}));
    EXPECT_EQ(tabs().tabs()[1].name(), QStringLiteral("Tab 2"));
    EXPECT_EQ(tabs().selectedTabId(), QStringLiteral("tab-1765600123456"));
    EXPECT_EQ(active().id(), QStringLiteral("tab-1765600123456"));

    fakes.clock->advance(5ms);
    tabs().addTab();
    // Closes "Tab 2" and leaves "Tab 1" and "Tab 3". The next tab is the third by count, so it is
    // named "Tab 3" as well.
    tabs().closeTab(ids()[1]);
    fakes.clock->advance(5ms);
    tabs().addTab();
    EXPECT_EQ(tabs().tabs()[1].name(), QStringLiteral("Tab 3"));
    EXPECT_EQ(tabs().tabs()[2].name(), QStringLiteral("Tab 3")) << "names are not unique";
}

// One closing of a tab among three. The indexes refer to the order before closing, so
// expectedSelected is not shifted by the removal.
struct CloseCase {
    const char *name;
    int selected; // index among A, B, C
    int closed;
    int expectedSelected; // index among A, B, C
};

// Joins the fixture with the parameter, so each case runs with a fresh scope.
class CloseTabSelection : public OrderTabsTest, public testing::WithParamInterface<CloseCase>
{
};

TEST_P(CloseTabSelection, PassesTheSelectionOn)
{
    const CloseCase &c = GetParam();
    const QStringList all = threeTabs(c.selected);
    tabs().closeTab(all[c.closed]);
    // The expected list is the old one without the closed tab, which also checks that the others
    // keep their order.
    QStringList left = all;
    left.removeAt(c.closed);
    EXPECT_EQ(ids(), left);
    // Looked up in the list from before the closing, which is what the case's index refers to.
    EXPECT_EQ(tabs().selectedTabId(), all[c.expectedSelected]);
    EXPECT_EQ(active().id(), all[c.expectedSelected]);
}

// Closing B of A, B, C puts C at index 1, so C is selected. Closing C leaves nothing at index 2,
// so the new last tab B is taken. Closing A while C is selected moves C to index 1, but the
// selection goes by id and stays.
INSTANTIATE_TEST_SUITE_P(Cases, CloseTabSelection,
                         testing::Values(CloseCase{"active_middle_goes_to_next", 1, 1, 2},
                                         CloseCase{"active_last_goes_to_new_last", 2, 2, 1},
                                         CloseCase{"active_first_goes_to_next", 0, 0, 1},
                                         CloseCase{"other_tab_keeps_selection", 2, 0, 2}),
                         [](const testing::TestParamInfo<CloseCase> &row) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, and they must be unique.
                             return std::string(row.param.name);
                         });

TEST_F(OrderTabsTest, ClosingTheOnlyTabClearsIt)
{
    // A name of its own shows that clearing keeps the name along with the id, while cart and
    // discount are reset.
    tabs().renameTab(QStringLiteral("tab-1"), QStringLiteral("Counter"));
    tabs().addItem(product(QStringLiteral("tea"), 5));
    tabs().setDiscountType(DiscountType::cash);
    tabs().closeTab(QStringLiteral("tab-1"));
    ASSERT_EQ(tabs().tabs().size(), 1);
    EXPECT_EQ(tabs().tabs()[0],
              OrderTab::fresh(QStringLiteral("tab-1"), QStringLiteral("Counter")));

    // Puts something in the cart again, because an unknown id must not clear the only tab.
    tabs().addItem(product(QStringLiteral("tea"), 5));
    tabs().closeTab(QStringLiteral("unknown"));
    EXPECT_EQ(cart().size(), 1) << "an unknown id changes nothing";

    threeTabs(0);
    // The same with several tabs, where a close would otherwise remove one.
    tabs().closeTab(QStringLiteral("unknown"));
    EXPECT_EQ(tabs().tabs().size(), 3);
}

TEST_F(OrderTabsTest, TableTabsAreCreatedOnceAndSelected)
{
    // Set up before the first call, so that both log lines are caught.
    LogCapture log;
    tabs().selectOrCreateTableTab(QStringLiteral("12"));
    tabs().addTab();
    tabs().selectOrCreateTableTab(QStringLiteral("12"));
    EXPECT_EQ(ids().count(QStringLiteral("table-tab-12")), 1);
    EXPECT_EQ(tabs().selectedTabId(), QStringLiteral("table-tab-12"));
    const OrderTab &table = tabs().tabs()[1];
    EXPECT_EQ(table.name(), QStringLiteral("12"));
    EXPECT_EQ(table.orderType(), OrderType::dineIn);
    EXPECT_EQ(table.tableNumber(), QStringLiteral("12"));
    // The line is logged at each call, also when the tab already exists.
    EXPECT_EQ(log.lines().count(QStringLiteral("=== selectOrCreateTableTab: 12 ===")), 2);

    tabs().clearTab(QStringLiteral("table-tab-12"));
    EXPECT_EQ(tabs().tabs()[1],
              OrderTab::fresh(QStringLiteral("table-tab-12"), QStringLiteral("12")))
        << "clearing drops the table number and the dine-in type";
}

TEST_F(OrderTabsTest, TabIdsStayUnique)
{
    // The only tab is a table tab; clearing it keeps its id but drops the table.
    tabs().selectOrCreateTableTab(QStringLiteral("5"));
    tabs().closeTab(QStringLiteral("tab-1"));
    ASSERT_EQ(ids(), QStringList{QStringLiteral("table-tab-5")});
    // By now this is the only tab, so closing it clears it.
    tabs().closeTab(QStringLiteral("table-tab-5"));
    EXPECT_EQ(tabs().tabs()[0].tableNumber(), std::nullopt);

    tabs().selectOrCreateTableTab(QStringLiteral("5"));
    // The lookup goes by table number, which the cleared tab no longer has, so a second tab is
    // made. Reusing the id would leave two tabs that the selection could not tell apart.
    EXPECT_EQ(ids(), (QStringList{QStringLiteral("table-tab-5"), QStringLiteral("table-tab-5-2")}));
    EXPECT_EQ(tabs().selectedTabId(), QStringLiteral("table-tab-5-2"));
    tabs().addItem(product(QStringLiteral("tea"), 5));
    EXPECT_TRUE(tabs().tabs()[0].cartItems().isEmpty()) << "only the new table tab is reached";
    EXPECT_EQ(tabs().tabs()[1].cartItems().size(), 1);

    // Two tabs added within the same millisecond.
    tabs().addTab();
    tabs().addTab();
    const QStringList all = ids();
    // The fake clock stood still between the two adds, so both wanted the same id and the second
    // got the suffix.
    EXPECT_EQ(all[3], all[2] + QStringLiteral("-2"));
    // A set drops duplicates, so equal sizes mean that no id occurs twice.
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), all.size());
}

TEST_F(OrderTabsTest, ResetKeepsTheSelectionAndFallsBackToTheFirstTab)
{
    threeTabs(2);
    const QString selected = tabs().selectedTabId();
    tabs().addItem(product(QStringLiteral("tea"), 5));
    // Puts back a single tab-1 but leaves the selected id alone, which now names a tab that is
    // gone.
    tabs().resetTabs();
    EXPECT_EQ(ids(), QStringList{QStringLiteral("tab-1")});
    EXPECT_EQ(tabs().selectedTabId(), selected);
    EXPECT_EQ(active().id(), QStringLiteral("tab-1")) << "the fallback is the first tab";

    // Reading falls back to the first tab, but changing does not, so this add is dropped.
    tabs().addItem(product(QStringLiteral("tea"), 5));
    EXPECT_TRUE(cart().isEmpty()) << "operations need a tab with the selected id";

    // Setting a valid id makes the first tab a real selection again, and the same add now works.
    scope.get<SelectedTabIdNotifier>().set(QStringLiteral("tab-1"));
    tabs().addItem(product(QStringLiteral("tea"), 5));
    EXPECT_EQ(cart().size(), 1);
}

TEST_F(OrderTabsTest, ValuesDerivedFromTheActiveTab)
{
    tabs().selectOrCreateTableTab(QStringLiteral("8"));
    tabs().setDiscountType(DiscountType::cash);
    tabs().setDiscountValue(2);
    tabs().setPaymentMethod(QStringLiteral("card"));
    tabs().addItem(product(QStringLiteral("tea"), 5));
    EXPECT_EQ(scope.get<CartNotifier>().state(), active().cartItems());
    EXPECT_EQ(scope.get<DiscountTypeNotifier>().state(), DiscountType::cash);
    EXPECT_EQ(scope.get<DiscountValueNotifier>().state(), 2.0);
    EXPECT_EQ(scope.get<OrderTypeNotifier>().state(), OrderType::dineIn);
    EXPECT_EQ(scope.get<TableNumberNotifier>().state(), QStringLiteral("8"));
    EXPECT_EQ(scope.get<SelectedPaymentMethodNotifier>().state(), QStringLiteral("card"));

    // Changes only the selection, and the derived values have to follow to the untouched first
    // tab.
    scope.get<SelectedTabIdNotifier>().set(QStringLiteral("tab-1"));
    EXPECT_TRUE(scope.get<CartNotifier>().state().isEmpty());
    EXPECT_EQ(scope.get<TableNumberNotifier>().state(), std::nullopt);
    EXPECT_EQ(scope.get<OrderTypeNotifier>().state(), OrderType::takeaway);
}

// Counts the changes of every provider of the sales state.
struct Changes {
    // Fetches the six notifiers from the scope and starts counting at each one, so it has to be
    // made before the first operation that should count.
    explicit Changes(AppScope &scope)
        : tabs(&scope.get<OrderTabsNotifier>(), &Notifier::stateChanged),
          selected(&scope.get<SelectedTabIdNotifier>(), &Notifier::stateChanged),
          active(&scope.get<ActiveTabNotifier>(), &Notifier::stateChanged),
          cart(&scope.get<CartNotifier>(), &Notifier::stateChanged),
          discount(&scope.get<DiscountTypeNotifier>(), &Notifier::stateChanged),
          order(&scope.get<ActiveOrderNotifier>(), &Notifier::stateChanged)
    {
    }
    // The order is tabs, selected id, active tab, cart, discount type, order; the expected lists
    // below rely on it.
    std::vector<int> counts() const
    {
        return {tabs.count(), selected.count(), active.count(),
                cart.count(), discount.count(), order.count()};
    }
    SignalCounter tabs, selected, active, cart, discount, order;
};

TEST_F(OrderTabsTest, OneChangePerOperation)
{
    Changes changes(scope);
    using Counts = std::vector<int>;

    tabs().addItem(product(QStringLiteral("tea"), 5));
    // The selection and the discount type keep their values, so their notifiers stay silent
    // although the active tab changed.
    EXPECT_EQ(changes.counts(), (Counts{1, 0, 1, 1, 0, 1})) << "addItem";

    tabs().setDiscountType(DiscountType::percentage);
    EXPECT_EQ(changes.counts(), (Counts{2, 0, 2, 1, 1, 2})) << "setDiscountType";

    fakes.clock->advance(1ms);
    tabs().addTab();
    // The new tab is empty and has no discount, so cart and discount type change with it. Each
    // notifier still signals only once, although list and selection both changed.
    EXPECT_EQ(changes.counts(), (Counts{3, 1, 3, 2, 2, 3})) << "addTab: list and selection at once";

    tabs().closeTab(tabs().selectedTabId());
    // Selecting the first tab again brings back its tea and its percentage discount, hence one
    // more change everywhere.
    EXPECT_EQ(changes.counts(), (Counts{4, 2, 4, 3, 3, 4})) << "closeTab";

    tabs().selectOrCreateTableTab(QStringLiteral("3"));
    EXPECT_EQ(changes.counts(), (Counts{5, 3, 5, 4, 4, 5})) << "selectOrCreateTableTab";

    // Nothing changes: no signal anywhere.
    tabs().addItem(product(QStringLiteral("sold-out"), 0));
    // The active table tab is new and already has no discount, so this sets the value it has.
    tabs().setDiscountType(DiscountType::none);
    tabs().closeTab(QStringLiteral("unknown"));
    tabs().selectOrCreateTableTab(QStringLiteral("3"));
    tabs().renameTab(QStringLiteral("unknown"), QStringLiteral("x"));
    EXPECT_EQ(changes.counts(), (Counts{5, 3, 5, 4, 4, 5})) << "operations that change nothing";

    // A change of another tab does not touch the active tab or the order.
    tabs().renameTab(QStringLiteral("tab-1"), QStringLiteral("Bar"));
    // Only the tab list counts one more, since the active tab is the one for table 3.
    EXPECT_EQ(changes.counts(), (Counts{6, 3, 5, 4, 4, 5}));
}

TEST_F(OrderTabsTest, ActiveOrderIsStampedOncePerChangeOfTheActiveTab)
{
    // Set before the order is first read, because the order takes its stamp from the clock. The id
    // ends in the last six digits of the milliseconds: 1765600123456 gives ORD-123456.
    fakes.clock->setNow(QDateTime::fromMSecsSinceEpoch(1765600123456LL));
    auto &orders = scope.get<ActiveOrderNotifier>();
    EXPECT_EQ(orders.state().id(), QStringLiteral("ORD-123456"));
    EXPECT_EQ(orders.state().createdAt(), fakes.clock->now());

    fakes.clock->advance(1111ms);
    EXPECT_EQ(orders.state().id(), QStringLiteral("ORD-123456")) << "time alone changes nothing";

    tabs().addItem(product(QStringLiteral("tea"), 5));
    // The clock went on by 1111 ms, and the add made a new order with the current time: 123456 +
    // 1111 = 124567.
    EXPECT_EQ(orders.state().id(), QStringLiteral("ORD-124567"));
    EXPECT_EQ(orders.state().createdAt(), fakes.clock->now());
    EXPECT_EQ(orders.state().items(), cart());
    // One tea at 2.5 plus 10 % gives 2.75, compared with a small tolerance for binary rounding.
    EXPECT_DOUBLE_EQ(orders.state().total(), 2.75);

    fakes.clock->advance(1ms);
    // The name does not affect the items or the total, but it is part of the active tab's value,
    // and that is what the order follows.
    tabs().renameTab(QStringLiteral("tab-1"), QStringLiteral("Bar"));
    EXPECT_EQ(orders.state().id(), QStringLiteral("ORD-124568"))
        << "a new tab value is a new order, stamped again";
}

} // namespace
