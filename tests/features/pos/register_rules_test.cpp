// The floor map's and the register screen's rules as plain functions over tables and tabs.
#include "features/pos/models/floor_map_rules.h"
#include "features/pos/models/order_tab_rules.h"
#include "features/pos/models/pos_screen_rules.h"

#include <gtest/gtest.h>
#include <optional>

namespace
{

Product product(const QString &id, double price)
{
    // The id doubles as the name, and a stock of 100 leaves ample room for the largest count used
    // here, 4.
    return Product({.id = id, .name = id, .price = price, .stock = 100});
}

// The state after opening `table`'s bill and adding `lines` (product, count) to it.
OrderTabsState withBill(OrderTabsState state, const QString &table,
                        const QList<std::pair<Product, int>> &lines)
{
    // Opening the table's tab also selects it, which is why the items added next land on that
    // bill. The state is taken by value, so a caller's const state such as `none` stays unchanged
    // and can be reused.
    state = tabrules::selectOrCreateTableTab(std::move(state), table);
    for (const auto &[p, count] : lines) {
        for (int i = 0; i < count; ++i)
            state = tabrules::addItem(std::move(state), p);
    }
    return state;
}

// A copy: the cards are usually a temporary list.
std::optional<FloorTable> card(const QList<FloorTable> &cards, const QString &name)
{
    // Gives an empty optional when no card has the name, as happens when the table lies in another
    // area than the cards.
    for (const FloorTable &c : cards) {
        if (c.name == name)
            return c;
    }
    return std::nullopt;
}

} // namespace

TEST(FloorMapRules, AreasInFirstAppearanceOrderAndTheFallbackArea)
{
    const QStringList areas = floormap::areas(RestaurantTable::floorPlan());
    EXPECT_EQ(areas,
              (QStringList{"Indoor Main Room", "Bar Counter", "Outdoor Terrace", "VIP Room"}));
    // A known area is kept and an unknown one gives way to the first. With no areas there is no
    // first to fall back on, so the name comes back unchanged.
    EXPECT_EQ(floormap::effectiveArea("VIP Room", areas), "VIP Room");
    EXPECT_EQ(floormap::effectiveArea("Basement", areas), "Indoor Main Room");
    EXPECT_EQ(floormap::effectiveArea("Basement", {}), "Basement");
}

TEST(FloorMapRules, RoundTablesAndColumns)
{
    struct Row {
        const char *name;
        bool round;
    };
    // "Table 10" and "Table 12" start just like "Table 1" but are not round, so a prefix test on
    // that name would fail; "bar stool" shows that upper and lower case matter.
    for (const Row &row : {Row{"Table 1", true}, Row{"Table 10", false}, Row{"Table 12", false},
                           Row{"Bar Seat 2", true}, Row{"VIP Booth", true}, Row{"Table 2", false},
                           Row{"bar stool", false}}) {
        EXPECT_EQ(floormap::isRound(QString::fromLatin1(row.name)), row.round) << row.name;
    }
    // Checks one direction only: tables at the bar and in the VIP room must be round, while those
    // in other areas are not judged here.
    for (const RestaurantTable &t : RestaurantTable::floorPlan()) {
        if (t.area() == QLatin1String("Bar Counter") || t.area() == QLatin1String("VIP Room")) {
            EXPECT_TRUE(floormap::isRound(t.name())) << t.name().toStdString();
        }
    }
    // Both limits belong to the wider layout: 900 already gives 4 columns and 600 already gives 3.
    EXPECT_EQ(floormap::columns(1200), 4);
    EXPECT_EQ(floormap::columns(900), 4);
    EXPECT_EQ(floormap::columns(899), 3);
    EXPECT_EQ(floormap::columns(600), 3);
    EXPECT_EQ(floormap::columns(599), 2);
}

TEST(FloorMapRules, CardsShowFreeOccupiedSelectedAndTheBill)
{
    const QList<RestaurantTable> &plan = RestaurantTable::floorPlan();
    // Cards are built for one area at a time, so the area is taken from the very table whose card
    // is looked up below.
    const QString area = plan.first().area();
    const QString first = plan.first().name();

    // No tabs for any table: every card free, none selected.
    const OrderTabsState none = tabrules::initial();
    for (const FloorTable &c : floormap::cards(plan, none.tabs, none.selectedTabId, area)) {
        EXPECT_FALSE(c.occupied) << c.name.toStdString();
        EXPECT_FALSE(c.selected) << c.name.toStdString();
        EXPECT_TRUE(c.billText.isEmpty());
    }

    // A single tap's tab has no lines: selected, still free.
    OrderTabsState tapped = tabrules::selectOrCreateTableTab(none, first);
    std::optional<FloorTable> c =
        card(floormap::cards(plan, tapped.tabs, tapped.selectedTabId, area), first);
    // Stops the test if the card is missing, since reading through an empty optional is undefined
    // behaviour.
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->selected);
    EXPECT_FALSE(c->occupied);

    // 2 x 5.00 with 10 % off: (10 - 1) * 1.1 = 9.90.
    OrderTabsState billed = withBill(none, first, {{product("p", 5.0), 2}});
    // The type is switched to percentage so that the 10 set next means 10 % of the 10.00 bill,
    // which is 1.00, and not an amount of 10.
    billed = tabrules::setDiscountType(std::move(billed), DiscountType::percentage);
    billed = tabrules::setDiscountValue(std::move(billed), 10);
    c = card(floormap::cards(plan, billed.tabs, billed.selectedTabId, area), first);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->occupied);
    EXPECT_EQ(c->billText, "$9.90");

    // Another tab selected: the bill stays occupied but not selected.
    const OrderTabsState other = tabrules::selectTab(billed, "tab-1");
    c = card(floormap::cards(plan, other.tabs, other.selectedTabId, area), first);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->occupied);
    EXPECT_FALSE(c->selected);

    // A tab for an unknown table shows on no card.
    const OrderTabsState stray = withBill(none, "Patio 99", {{product("p", 1.0), 1}});
    // Goes through all areas, because a single call shows only one. The stray tab is also the
    // selected one, so this covers both the occupied and the selected mark.
    for (const QString &a : floormap::areas(plan)) {
        for (const FloorTable &f : floormap::cards(plan, stray.tabs, stray.selectedTabId, a))
            EXPECT_FALSE(f.occupied || f.selected) << f.name.toStdString();
    }
}

// The first tap on a table selects it and a second one opens its menu, so the answer depends on
// the selected tab and not merely on whether the table has a tab.
TEST(FloorMapRules, TapOpensTheMenuOnlyForTheSelectedTable)
{
    const QString table = RestaurantTable::floorPlan().first().name();
    OrderTabsState state = tabrules::initial();
    EXPECT_EQ(floormap::tapAction(state.tabs, state.selectedTabId, table),
              floormap::TapAction::selectTable);
    state = tabrules::selectOrCreateTableTab(std::move(state), table);
    EXPECT_EQ(floormap::tapAction(state.tabs, state.selectedTabId, table),
              floormap::TapAction::openMenu);
    // The table's tab still exists but is no longer selected, so the next tap has to select it
    // again before a menu can open.
    state = tabrules::selectTab(std::move(state), "tab-1");
    EXPECT_EQ(floormap::tapAction(state.tabs, state.selectedTabId, table),
              floormap::TapAction::selectTable);
}

TEST(PosScreenRules, GateMainAreaAndLayout)
{
    const FeatureSet none;
    const FeatureSet shifts{FeatureFlag::shiftTracking};
    const FeatureSet tables{FeatureFlag::tableManagement};

    // The gate needs both the shift feature and a false second argument; without the feature it
    // stays away in either case tested.
    EXPECT_FALSE(posscreen::shiftGateShown(none, false));
    EXPECT_TRUE(posscreen::shiftGateShown(shifts, false));
    EXPECT_FALSE(posscreen::shiftGateShown(shifts, true));

    EXPECT_FALSE(posscreen::showsFloorMap(none, true));
    EXPECT_TRUE(posscreen::showsFloorMap(tables, true));
    EXPECT_FALSE(posscreen::showsFloorMap(tables, false));

    // The bar needs a width below 900 and a false second argument; failing either one hides it.
    EXPECT_TRUE(posscreen::floatingBarShown(899, false));
    EXPECT_FALSE(posscreen::floatingBarShown(899, true));
    EXPECT_FALSE(posscreen::floatingBarShown(900, false));

    EXPECT_TRUE(posscreen::isWide(900));
    EXPECT_FALSE(posscreen::isWide(899));
    // Widths are compared as fractions: 899.5 must not be rounded up to 900.
    EXPECT_FALSE(posscreen::isWide(899.5));
}

TEST(PosScreenRules, FloatingBarTexts)
{
    OrderTabsState state = tabrules::initial();
    const Product a = product("a", 1.0), b = product("b", 2.0), c = product("c", 0.5);
    for (const auto &[p, n] : {std::pair{a, 2}, std::pair{b, 1}, std::pair{c, 4}}) {
        for (int i = 0; i < n; ++i)
            state = tabrules::addItem(std::move(state), p);
    }
    const QList<CartItem> &lines = state.tabs.first().cartItems();
    // Pieces are counted, not products: 2 + 1 + 4 = 7 from three products.
    EXPECT_EQ(posscreen::itemsAddedText(posscreen::itemCount(lines)), "7 Items Added");
    // The amount is passed in by hand. It equals this cart's 2.00 + 2.00 + 2.00 = 6.00 with the
    // factor 1.1 from the bill example above.
    EXPECT_EQ(posscreen::viewCartText(6.6), "View Cart ($6.60)");
    EXPECT_EQ(posscreen::itemCount({}), 0);
}

// The result is the start minus dragY / height, kept within 0.5 and 0.95. Dragging up is negative
// and enlarges the sheet: 0.85 + 80 / 800 = 0.95, while 200 down gives 0.85 - 0.25 = 0.6.
TEST(PosScreenRules, SheetDragsBetweenHalfAndNineteenTwentieths)
{
    struct Row {
        const char *name;
        double start, dragY, height, fraction;
    };
    // Far up would reach 1.35 and far down -0.025, so both are cut to the limits. A height of 0
    // gives back the start, as there is nothing to divide by.
    for (const Row &row :
         {Row{"no drag", 0.85, 0, 800, 0.85}, Row{"up by 80 of 800", 0.85, -80, 800, 0.95},
          Row{"far up stops at 95 %", 0.85, -400, 800, 0.95},
          Row{"down by 200 of 800", 0.85, 200, 800, 0.6},
          Row{"far down stops at 50 %", 0.85, 700, 800, 0.5},
          Row{"no height yet", 0.85, 100, 0, 0.85}}) {
        // Needs a tolerance, since values such as 0.85 and 0.1 have no exact double form and their
        // sums may differ in the last digits.
        EXPECT_NEAR(posscreen::sheetFraction(row.start, row.dragY, row.height), row.fraction, 1e-9)
            << row.name;
    }
}
