/*
 * Checks what a business template switches on and what choosing one does to the rest of the point
 * of sale. Setting a template updates its own notifier, then clears the category and search
 * filters, resets the order tabs and finally loads the template's default feature flags. These
 * notifiers live in one scope and tell listeners through stateChanged, which lets the tests
 * observe both the order of the steps and the cases where nothing is announced.
 */
#include "core/platform/fakes/fake_platform.h"
#include "core/state/app_scope.h"
#include "features/pos/models/business_template_config.h"
#include "features/pos/models/restaurant_table.h"
#include "features/pos/providers/active_features_notifier.h"
#include "features/pos/providers/business_template_notifier.h"
#include "features/pos/providers/order_tabs_notifier.h"
#include "features/pos/providers/restaurant_tables_notifier.h"
#include "features/pos/providers/restaurant_view_notifier.h"
#include "features/pos/providers/search_query_notifier.h"
#include "features/pos/providers/selected_category_notifier.h"
#include "features/pos/providers/selected_tab_id_notifier.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace
{

using F = FeatureFlag;

// Holds a new scope for each test, so flags, tabs and filters changed in one do not reach another.
// The accessors fetch from that scope, and tests can change state through them and see it in later
// calls.
class BusinessTemplateTest : public ::testing::Test
{
protected:
    // The fake platform goes in before a test asks the scope for its first notifier, so none is
    // built without it.
    void SetUp() override { installFakePlatform(scope); }

    BusinessTemplateNotifier &templates() { return scope.get<BusinessTemplateNotifier>(); }
    ActiveFeaturesNotifier &features() { return scope.get<ActiveFeaturesNotifier>(); }
    OrderTabsNotifier &tabs() { return scope.get<OrderTabsNotifier>(); }

    AppScope scope;
};

TEST(BusinessTemplateConfig, DefaultFeaturesInTheirOrder)
{
    struct Case {
        BusinessTemplate value;
        QList<FeatureFlag> flags;
    };
    // The lists are compared in order, so moving a flag within a template's defaults fails here
    // even if the set stays the same.
    const Case cases[] = {
        {BusinessTemplate::retail,
         {F::customerSelection, F::orderTypeTakeaway, F::orderTypeDelivery, F::barcodeCheckout,
          F::productVariants, F::discount}},
        {BusinessTemplate::restaurant,
         {F::customerSelection, F::orderTypeTakeaway, F::orderTypeDineIn, F::orderTypeDelivery,
          F::tableManagement, F::kitchenOrder, F::serviceCharge, F::splitBill, F::discount}},
        {BusinessTemplate::pharmacy,
         {F::customerSelection, F::orderTypeTakeaway, F::orderTypeDelivery, F::barcodeCheckout,
          F::productVariants, F::shelfLocation, F::discount}},
        {BusinessTemplate::wholesale,
         {F::customerSelection, F::orderTypeTakeaway, F::orderTypeDelivery, F::barcodeCheckout,
          F::productVariants, F::splitBill, F::discount}},
        {BusinessTemplate::beautySalon,
         {F::customerSelection, F::orderTypeTakeaway, F::tableManagement, F::appointmentScheduling,
          F::discount}},
        {BusinessTemplate::serviceCenter,
         {F::customerSelection, F::orderTypeTakeaway, F::appointmentScheduling, F::discount}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(enumName(c.value).toStdString());
        const FeatureSet set = BusinessTemplateConfig::defaultFeatures(c.value);
        EXPECT_EQ(set.flags(), c.flags);
        // Shift tracking is in none of the six defaults, which is why later tests use it as the
        // flag switched on by hand.
        EXPECT_FALSE(set.contains(F::shiftTracking));
    }
    EXPECT_EQ(allBusinessTemplates().size(), 6);
    EXPECT_EQ(businessTemplateLabel(BusinessTemplate::restaurant), "Restaurant / Cafe");
    EXPECT_EQ(businessTemplateIcon(BusinessTemplate::serviceCenter), QString(QChar(0xe869)));
    EXPECT_EQ(businessTemplateFromName("beautySalon"), BusinessTemplate::beautySalon);
    EXPECT_EQ(allFeatureFlags().size(), 14);
    EXPECT_EQ(featureFlagTitle(F::kitchenOrder), "Kitchen Orders (KOT)");
    EXPECT_EQ(featureFlagDescription(F::shiftTracking),
              "Enforce cashier shift drawer tracking and opening float checks");
    EXPECT_EQ(featureFlagFromName("orderTypeDineIn"), F::orderTypeDineIn);
    // Lookup by name is case-sensitive: a capital first letter finds nothing.
    EXPECT_EQ(featureFlagFromName("OrderTypeDineIn"), std::nullopt);
}

TEST_F(BusinessTemplateTest, AFreshStartIsRetailWithItsSixFlagsAndTheTableView)
{
    EXPECT_EQ(templates().state(), BusinessTemplate::retail);
    EXPECT_EQ(features().state(),
              BusinessTemplateConfig::defaultFeatures(BusinessTemplate::retail));
    EXPECT_EQ(features().state().size(), 6);
    EXPECT_EQ(scope.get<RestaurantViewNotifier>().state(), RestaurantView::tables);

    const QList<RestaurantTable> &tables = scope.get<RestaurantTablesNotifier>().state();
    ASSERT_EQ(tables.size(), 13);
    EXPECT_EQ(tables.first(), RestaurantTable("t1", "Table 1", 2, "Indoor Main Room"));
    EXPECT_EQ(tables[6], RestaurantTable("t7", "Bar 1", 1, "Bar Counter"));
    EXPECT_EQ(tables[9], RestaurantTable("t10", "Table 10", 4, "Outdoor Terrace"));
    EXPECT_EQ(tables.last(), RestaurantTable("t13", "VIP Room", 8, "VIP Room"));
    // The four tables compared above have 2 + 1 + 4 + 8 = 15 seats, so the total of 45 also
    // requires the other nine to add up to 30.
    qint64 seats = 0;
    for (const RestaurantTable &t : tables)
        seats += t.seats();
    EXPECT_EQ(seats, 45);
}

TEST_F(BusinessTemplateTest, SwitchingRunsTheSixStepsInOrder)
{
    // Work in progress: a filter, a second tab with a line, a hand-made flag.
    scope.get<SelectedCategoryNotifier>().set("Bakery");
    scope.get<SearchQueryNotifier>().set("bread");
    tabs().addTab();
    tabs().addItem(Product({.id = "p1", .name = "Bread", .price = 3, .stock = 5}));
    features().toggleFeature(F::shiftTracking, true);
    ASSERT_EQ(tabs().tabs().size(), 2);
    // Taken as a copy before the switch, because the reset removes this tab and the expected texts
    // below still need its id.
    const QString second = tabs().selectedTabId();

    // Each listener records what the others show when it is told.
    QStringList steps;
    // Builds a listener for one notifier. The name is captured by value because the parameter is
    // gone once the outer lambda returns, while steps is captured by reference so that the
    // listeners share one log.
    auto record = [&](const char *name) {
        return [&, name] {
            steps << QStringLiteral("%1 [category=%2 search=%3 selected=%4 tabs=%5 table=%6]")
                         .arg(name, scope.get<SelectedCategoryNotifier>().state(),
                              scope.get<SearchQueryNotifier>().state(),
                              scope.get<SelectedTabIdNotifier>().state())
                         .arg(tabs().tabs().size())
                         .arg(features().isOn(F::tableManagement));
        };
    };
    // These connections call the listener directly, inside the emitting call. An entry therefore
    // shows the state at that moment, with later steps still undone.
    QObject::connect(&templates(), &Notifier::stateChanged, record("template"));
    QObject::connect(&scope.get<SelectedCategoryNotifier>(), &Notifier::stateChanged,
                     record("category"));
    QObject::connect(&scope.get<SearchQueryNotifier>(), &Notifier::stateChanged, record("search"));
    QObject::connect(&tabs(), &Notifier::stateChanged, record("tabs"));
    QObject::connect(&features(), &Notifier::stateChanged, record("features"));

    // One call must yield six entries. The first still shows Bakery, bread and 2 tabs, so the
    // template is announced before anything is cleared; the table flag turns to 1 in the last, so
    // features follow the tab reset.
    templates().setBusinessTemplate(BusinessTemplate::restaurant);
    // Choosing "tab-1" is a change of the tabs' state (the selection lives there), then the
    // reset leaves the one fresh tab.
    EXPECT_EQ(
        steps,
        QStringList({
            "template [category=Bakery search=bread selected=" + second + " tabs=2 table=0]",
            "category [category=All Items search=bread selected=" + second + " tabs=2 table=0]",
            "search [category=All Items search= selected=" + second + " tabs=2 table=0]",
            "tabs [category=All Items search= selected=tab-1 tabs=2 table=0]",
            "tabs [category=All Items search= selected=tab-1 tabs=1 table=0]",
            "features [category=All Items search= selected=tab-1 tabs=1 table=1]",
        }))
        << steps.join('\n').toStdString();
}

TEST_F(BusinessTemplateTest, RestaurantAndBackSwitchesTheTableFlag)
{
    // Leaves two tabs, one with a cart line, so that the single empty tab found later proves a
    // reset.
    tabs().addTab();
    tabs().addItem(Product({.id = "p1", .price = 3, .stock = 5}));
    templates().setBusinessTemplate(BusinessTemplate::restaurant);
    EXPECT_EQ(templates().templateName(), "restaurant");
    ASSERT_EQ(tabs().tabs().size(), 1);
    EXPECT_EQ(tabs().tabs().first().id(), "tab-1");
    EXPECT_EQ(tabs().tabs().first().name(), "Tab 1");
    EXPECT_TRUE(tabs().tabs().first().cartItems().isEmpty());
    EXPECT_EQ(tabs().selectedTabId(), "tab-1");
    EXPECT_TRUE(features().isOn(F::tableManagement));
    // has() answers the same question as isOn(), but by the flag's name.
    EXPECT_TRUE(features().has("tableManagement"));

    // Going back restores the exact retail set, with nothing left over from the restaurant flags.
    templates().setBusinessTemplate(BusinessTemplate::retail);
    EXPECT_FALSE(features().isOn(F::tableManagement));
    EXPECT_EQ(features().state(),
              BusinessTemplateConfig::defaultFeatures(BusinessTemplate::retail));
}

TEST_F(BusinessTemplateTest, TheActiveTemplateAgainStillResetsTabsAndToggles)
{
    features().toggleFeature(F::shiftTracking, true);
    EXPECT_TRUE(features().isOn(F::shiftTracking));
    // A flag switched on by hand is placed after the template's own flags.
    EXPECT_EQ(features().state().flags().last(), F::shiftTracking);
    tabs().addTab();
    // Counting starts after the preparation, so it covers just the call below.
    SignalCounter templateChanges(&templates(), &Notifier::stateChanged);
    // Retail is already active. The value stays equal and no template change is announced, yet the
    // tabs and the hand-made flag are still reset, so the reset cannot depend on that signal.
    templates().setBusinessTemplate(BusinessTemplate::retail);
    EXPECT_EQ(templateChanges.count(), 0) << "the value did not change";
    EXPECT_FALSE(features().isOn(F::shiftTracking));
    EXPECT_EQ(tabs().tabs().size(), 1);
}

TEST_F(BusinessTemplateTest, TogglesAddAndRemoveOneFlag)
{
    SignalCounter changes(&features(), &Notifier::stateChanged);
    // Discount is among the retail defaults, so this removes a flag that is on and announces one
    // change.
    features().toggleFeature(F::discount, false);
    EXPECT_FALSE(features().isOn(F::discount));
    EXPECT_EQ(changes.count(), 1);

    // Switching off a flag that is off leaves an equal set: nothing to tell.
    const FeatureSet before = features().state();
    features().toggleFeature(F::discount, false);
    EXPECT_EQ(features().state(), before);
    EXPECT_EQ(changes.count(), 1);

    features().toggle("discount", true);
    EXPECT_TRUE(features().isOn(F::discount));
    // Switching a flag back on appends it to the end of the list.
    EXPECT_EQ(features().state().flags().last(), F::discount);
    // An unknown name is ignored without a signal; the count of 2 comes from switching discount
    // off and on again.
    features().toggle("noSuchFlag", true);
    EXPECT_EQ(changes.count(), 2);

    // One row per known flag, on or off: 14 rows while retail has just 6 on. The first,
    // tableManagement, is listed with enabled set to false.
    const QVariantList rows = features().features();
    ASSERT_EQ(rows.size(), 14);
    EXPECT_EQ(rows.first().toMap().value("name"), "tableManagement");
    EXPECT_EQ(rows.first().toMap().value("enabled"), false);
    EXPECT_EQ(rows.last().toMap().value("title"), "Shift Drawer Tracking");
}

TEST_F(BusinessTemplateTest, RestaurantViewIsReplacedByItsUsers)
{
    RestaurantViewNotifier &view = scope.get<RestaurantViewNotifier>();
    // Showing the menu replaces the tables view, and setting tables brings it back; showsTables()
    // follows the state both times.
    view.showMenu();
    EXPECT_EQ(view.state(), RestaurantView::menu);
    EXPECT_FALSE(view.showsTables());
    view.set(RestaurantView::tables);
    EXPECT_TRUE(view.showsTables());
}

} // namespace
