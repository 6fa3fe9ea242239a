// The tab rules as plain functions over OrderTabsState: no scope, no notifier, no signals.
#include "features/pos/models/order_tab_rules.h"

#include <gtest/gtest.h>

namespace
{

// Builds a product whose name equals its id. Leaving out sizes and colors makes it a product
// without options, whose repeated adds merge into one line.
Product stockedProduct(const QString &id, qint64 stock, QStringList sizes = {},
                       QStringList colors = {})
{
    return Product({.id = id,
                    .name = id,
                    .price = 2.5,
                    .stock = stock,
                    .sizes = std::move(sizes),
                    .colors = std::move(colors)});
}

// Returns the lines of the selected tab as a reference into the given state, so that state has to
// outlive the result. When no tab has the selected id, the result is an empty list, not the first
// tab's.
const QList<CartItem> &cart(const OrderTabsState &state)
{
    for (const OrderTab &tab : state.tabs) {
        if (tab.id() == state.selectedTabId)
            return tab.cartItems();
    }
    // Static because the function returns a reference, which must not point to a local.
    static const QList<CartItem> none;
    return none;
}

QList<qint64> quantities(const OrderTabsState &state)
{
    QList<qint64> out;
    for (const CartItem &line : cart(state))
        out << line.quantity();
    return out;
}

QStringList ids(const OrderTabsState &state)
{
    QStringList out;
    for (const OrderTab &tab : state.tabs)
        out << tab.id();
    return out;
}

} // namespace

// Each row adds the same product several times to a fresh state and compares the quantities line
// by line, so {3} means one line of three and {1, 1} two separate lines.
TEST(OrderTabRules, AddItemMergesWithinStockAndPicksFirstOptions)
{
    struct Row {
        const char *name;
        Product product;
        int adds;
        QList<qint64> expected;
    };
    const Row rows[] = {
        {"merges plain lines", stockedProduct("p", 5), 3, {3}},
        {"stops at the stock", stockedProduct("p", 2), 4, {2}},
        {"no line without stock", stockedProduct("p", 0), 1, {}},
        {"negative stock adds nothing", stockedProduct("p", -3), 2, {}},
        // A line with options is never merged into: each add appends a new one.
        {"options keep lines apart", stockedProduct("p", 9, {"S", "M"}), 2, {1, 1}},
    };
    for (const Row &row : rows) {
        // The rules return a new state, so the result has to be assigned back for the adds to
        // build on each other.
        OrderTabsState state = tabrules::initial();
        for (int i = 0; i < row.adds; ++i)
            state = tabrules::addItem(state, row.product);
        EXPECT_EQ(quantities(state), row.expected) << row.name;
    }

    const OrderTabsState withOptions =
        tabrules::addItem(tabrules::initial(), stockedProduct("p", 9, {"S", "M"}, {"Red", "Blue"}));
    ASSERT_EQ(cart(withOptions).size(), 1);
    EXPECT_EQ(cart(withOptions).first().selectedSize(), QStringLiteral("S"));
    EXPECT_EQ(cart(withOptions).first().selectedColor(), QStringLiteral("Red"));
    // The product lists no third options, so there is no first one to pick.
    EXPECT_EQ(cart(withOptions).first().selectedThirdOption(), std::nullopt);
}

TEST(OrderTabRules, NothingToDoGivesTheSameState)
{
    // Stock 1 makes the first add use up the stock, so the same add again has nothing left to do.
    const OrderTabsState start = tabrules::addItem(tabrules::initial(), stockedProduct("p", 1));
    // Has the same product data and quantity as the line in the cart but was made on its own, so
    // it is a different line to the rules.
    const CartItem foreign({.product = stockedProduct("p", 1), .quantity = 1});
    // Equal states are what lets the notifier publish nothing.
    EXPECT_EQ(tabrules::addItem(start, stockedProduct("p", 1)), start) << "stock reached";
    EXPECT_EQ(tabrules::removeItem(start, foreign), start) << "line found by identity only";
    EXPECT_EQ(tabrules::updateQuantity(start, foreign, 3), start);
    EXPECT_EQ(tabrules::renameTab(start, QStringLiteral("nope"), QStringLiteral("X")), start);
    // Selecting an unknown id is not refused, so both sides carry the selection "gone". No tab
    // matches it, and the discount of 5 lands nowhere.
    EXPECT_EQ(tabrules::setDiscountValue(tabrules::selectTab(start, QStringLiteral("gone")), 5),
              tabrules::selectTab(start, QStringLiteral("gone")))
        << "no active tab";
}

TEST(OrderTabRules, QuantityIsCappedByStockAndBelowOneRemoves)
{
    const OrderTabsState start = tabrules::addItem(tabrules::initial(), stockedProduct("p", 4));
    // A plain copy still counts as the same line, which is why it can be used below to find the
    // line in the state.
    const CartItem line = cart(start).first();
    // Each call starts again from the state with quantity 1 and stock 4, so the results do not
    // build on each other: 3 stays 3, 40 becomes 4, and 0 or -2 leaves no line.
    EXPECT_EQ(quantities(tabrules::updateQuantity(start, line, 3)), QList<qint64>{3});
    EXPECT_EQ(quantities(tabrules::updateQuantity(start, line, 40)), QList<qint64>{4});
    EXPECT_EQ(quantities(tabrules::updateQuantity(start, line, 0)), QList<qint64>{});
    EXPECT_EQ(quantities(tabrules::updateQuantity(start, line, -2)), QList<qint64>{});

    // The options come in the order color, size, third option. They are stored as given, even
    // though this product offers no colors or third options.
    const OrderTabsState edited = tabrules::updateOptions(start, line, QStringLiteral("Blue"),
                                                          std::nullopt, QStringLiteral("Gift"));
    const CartItem after = cart(edited).first();
    EXPECT_EQ(after.selectedColor(), QStringLiteral("Blue"));
    EXPECT_EQ(after.selectedSize(), std::nullopt);
    EXPECT_EQ(after.selectedThirdOption(), QStringLiteral("Gift"));
    EXPECT_EQ(cart(start).first(), line) << "the input state is left as it was";
}

TEST(OrderTabRules, TabsKeepUniqueIdsAndCloseMovesTheSelection)
{
    OrderTabsState state = tabrules::initial();
    // The 7 stands for the time in milliseconds and becomes part of the id. When the id is taken,
    // a counter starting at 2 is appended.
    state = tabrules::addTab(state, 7);
    state = tabrules::addTab(state, 7); // same millisecond
    state = tabrules::addTab(state, 7);
    EXPECT_EQ(ids(state), (QStringList{"tab-1", "tab-7", "tab-7-2", "tab-7-3"}));
    EXPECT_EQ(state.selectedTabId, QStringLiteral("tab-7-3"));
    // The name comes from the number of tabs, not from the id: this is the fourth tab.
    EXPECT_EQ(state.tabs.last().name(), QStringLiteral("Tab 4"));

    // Closing the active tab selects the one now at its place, or the last.
    OrderTabsState closed = tabrules::closeTab(tabrules::selectTab(state, "tab-7"), "tab-7");
    // With tab-7 gone from index 1, tab-7-2 has moved up to that index.
    EXPECT_EQ(closed.selectedTabId, QStringLiteral("tab-7-2"));
    // This tab is not the selected one, so the selection has to stay on tab-7-2.
    closed = tabrules::closeTab(closed, "tab-7-3");
    EXPECT_EQ(closed.selectedTabId, QStringLiteral("tab-7-2"));
    EXPECT_EQ(ids(closed), (QStringList{"tab-1", "tab-7-2"}));

    // The only tab is cleared, not closed.
    OrderTabsState single = tabrules::addItem(tabrules::initial(), stockedProduct("p", 3));
    single = tabrules::closeTab(single, "tab-1");
    EXPECT_EQ(ids(single), QStringList{"tab-1"});
    EXPECT_TRUE(cart(single).isEmpty());
}

TEST(OrderTabRules, TableTabsAreFoundOrMadeDineIn)
{
    OrderTabsState state = tabrules::selectOrCreateTableTab(tabrules::initial(), "T4");
    EXPECT_EQ(state.selectedTabId, QStringLiteral("table-tab-T4"));
    EXPECT_EQ(state.tabs.last().orderType(), OrderType::dineIn);
    EXPECT_EQ(state.tabs.last().tableNumber(), QStringLiteral("T4"));

    // Moves the selection away first, so that the next call has to bring it back.
    state = tabrules::selectTab(state, "tab-1");
    state = tabrules::selectOrCreateTableTab(state, "T4");
    EXPECT_EQ(state.tabs.size(), 2) << "the existing table tab is selected again";
    EXPECT_EQ(state.selectedTabId, QStringLiteral("table-tab-T4"));

    // A cleared former table tab keeps its id, so a new tab for the table needs another one.
    state = tabrules::clearTab(state, "table-tab-T4");
    // The cleared tab has lost its table number, so it no longer counts as the tab of T4. Its id
    // is still taken, which gives the new tab the suffix.
    state = tabrules::selectOrCreateTableTab(state, "T4");
    EXPECT_EQ(state.selectedTabId, QStringLiteral("table-tab-T4-2"));
}
