/*
 * Checks the rules that turn a tab, its order amounts and the active features into what the cart
 * panel shows. The first tests call the small functions for texts, discounts, order types and
 * customers one by one, mostly from tables of cases. The last three pass a complete PanelInputs
 * through panelView and check that the same rules come together in one view. No window or notifier
 * is needed, because the results are plain values.
 */
#include "features/pos/models/cart_panel_rules.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace cartpanel;

namespace
{

// The stock of 100 is well above the quantities used here, so it plays no part in the results.
Product product(const QString &id, double price)
{
    return Product({.id = id, .name = id, .price = price, .stock = 100});
}

OrderTab tabWith(QList<CartItem> lines, DiscountType type = DiscountType::none, double value = 0)
{
    return OrderTab({.id = QStringLiteral("tab-1"),
                     .name = QStringLiteral("Tab 1"),
                     .cartItems = std::move(lines),
                     .discountType = type,
                     .discountValue = value});
}

// Derives the order from the same tab, so the amounts and the discount shown in the view cannot
// disagree. The fixed time makes the input repeatable. Tab count, promotion and restaurant view
// keep their defaults unless a test sets them.
PanelInputs inputsFor(const OrderTab &tab, FeatureSet features = {FeatureFlag::discount})
{
    PanelInputs in;
    in.tab = tab;
    in.order = Order::fromTab(tab, QDateTime::fromMSecsSinceEpoch(0));
    in.features = std::move(features);
    return in;
}

TEST(CartPanelRules, AmountsAndCharge)
{
    struct Case {
        const char *name;
        double amount;
        const char *text;
    };
    // 0.125 is exact in binary, so it is a true half: away from zero gives 0.13, where rounding to
    // even would give 0.12. The minus sign goes before the dollar sign.
    const Case cases[] = {
        {"zero", 0, "$0.00"},
        {"two decimals", 12.5, "$12.50"},
        {"half rounds away", 0.125, "$0.13"},
        {"negative", -3.3, "-$3.30"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(amountText(c.amount), QString::fromUtf8(c.text)) << c.name;

    // The payment method is passed in lower case and shown in capitals.
    EXPECT_EQ(chargeText(12.1, QStringLiteral("cash")), QStringLiteral("Charge $12.10 via CASH"));
    EXPECT_EQ(chargeText(0, QStringLiteral("qr")), QStringLiteral("Charge $0.00 via QR"));
    EXPECT_EQ(chargeText(7, QStringLiteral("card")), QStringLiteral("Charge $7.00 via CARD"));
    // A cash discount above the subtotal gives a negative total; it is shown as such.
    EXPECT_EQ(chargeText(-2.2, QStringLiteral("cash")), QStringLiteral("Charge -$2.20 via CASH"));
    EXPECT_EQ(unitPriceText(3.5), QStringLiteral("$3.50 each"));
    EXPECT_EQ(kitchenNotice(QStringLiteral("Table 4")),
              QStringLiteral("KOT order sent to kitchen for Table 4!"));
}

TEST(CartPanelRules, DiscountButtonTextPrecedence)
{
    // Worth 3.5. The second case below pairs it with an unrelated 10 percent to show that the
    // button takes its amount from the promotion, not from the tab's discount value.
    const AppliedPromotion promo(
        {.promotionId = "p1", .promotionName = "Happy Hour", .discountAmount = 3.5});
    struct Case {
        const char *name;
        std::optional<AppliedPromotion> active;
        DiscountType type;
        double value;
        const char *text;
    };
    // Order of choice: an active promotion first, then the discount type. With type none the value
    // is not looked at, so a leftover 5 still gives the plain offer.
    const Case cases[] = {
        {"promotion wins over its cash discount", promo, DiscountType::cash, 3.5,
         "Promo: Happy Hour (-$3.50)"},
        {"promotion wins over a percentage", promo, DiscountType::percentage, 10,
         "Promo: Happy Hour (-$3.50)"},
        {"cash with two decimals", std::nullopt, DiscountType::cash, 7.5, "Discount: $7.50 Off"},
        {"percentage without decimals", std::nullopt, DiscountType::percentage, 15,
         "Discount: 15% Off"},
        {"none", std::nullopt, DiscountType::none, 0, "Apply Discount"},
        {"none ignores a stray value", std::nullopt, DiscountType::none, 5, "Apply Discount"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(discountButtonText(c.active, c.type, c.value), QString::fromUtf8(c.text))
            << c.name;

    // The row label names a cash discount without its amount, but includes the number for a
    // percentage.
    EXPECT_EQ(discountRowLabel(DiscountType::cash, 3.5), QStringLiteral("Discount (Cash)"));
    EXPECT_EQ(discountRowLabel(DiscountType::percentage, 15), QStringLiteral("Discount (15%)"));
    EXPECT_EQ(promotionChipText(promo), QStringLiteral("Happy Hour (-$3.50)"));
}

TEST(CartPanelRules, DiscountDialogSelection)
{
    using P = DiscountPreset;
    struct Case {
        const char *name;
        DiscountType type;
        double value;
        std::optional<P> selected;
        const char *custom;
    };
    // A preset is selected just when type and value both match: 10 percent does, while 10.5
    // percent and 10 in cash do not. The custom field is filled for cash alone, with two decimals,
    // so a 15 percent discount leaves both the radios and the field blank.
    const Case cases[] = {
        {"none", DiscountType::none, 0, P::noDiscount, ""},
        {"10 %", DiscountType::percentage, 10, P::tenPercent, ""},
        {"20 %", DiscountType::percentage, 20, P::twentyPercent, ""},
        {"25 %", DiscountType::percentage, 25, P::twentyFivePercent, ""},
        {"15 % from a group: no radio", DiscountType::percentage, 15, std::nullopt, ""},
        {"10.5 % is not 10", DiscountType::percentage, 10.5, std::nullopt, ""},
        {"cash: no radio, field pre-filled", DiscountType::cash, 7.5, std::nullopt, "7.50"},
        {"cash 10 is not 10 %", DiscountType::cash, 10, std::nullopt, "10.00"},
    };
    for (const Case &c : cases) {
        const DiscountDialogState state = discountDialogState(c.type, c.value);
        EXPECT_EQ(state.selected, c.selected) << c.name;
        EXPECT_EQ(state.customText, QString::fromUtf8(c.custom)) << c.name;
    }
    // The reverse direction: feeding these choices back into discountDialogState selects the same
    // preset again.
    EXPECT_EQ(presetDiscount(P::noDiscount), (DiscountChoice{DiscountType::none, 0}));
    EXPECT_EQ(presetDiscount(P::tenPercent), (DiscountChoice{DiscountType::percentage, 10}));
    EXPECT_EQ(presetDiscount(P::twentyPercent), (DiscountChoice{DiscountType::percentage, 20}));
    EXPECT_EQ(presetDiscount(P::twentyFivePercent), (DiscountChoice{DiscountType::percentage, 25}));
}

TEST(CartPanelRules, CustomCashDiscountParse)
{
    struct Case {
        const char *text;
        std::optional<double> value;
    };
    // The whole trimmed text must be a finite number above zero. Outer spaces and exponents are
    // accepted, so 1e2 is 100; a currency sign, trailing letters, nan and inf are refused, as are
    // zero and negatives.
    const Case cases[] = {
        {"7.5", 7.5},         {" 12 ", 12.0},        {"0", std::nullopt},   {"0.00", std::nullopt},
        {"-3", std::nullopt}, {"abc", std::nullopt}, {"", std::nullopt},    {"5abc", std::nullopt},
        {"$5", std::nullopt}, {"nan", std::nullopt}, {"inf", std::nullopt}, {"1e2", 100.0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(customCashDiscount(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(CartPanelRules, OrderTypesOfferedSelectedAndCorrected)
{
    using F = FeatureFlag;
    using T = OrderType;
    // The selection is what the selector shows; the correction is what the tab's order type has to
    // be changed to, with nullopt for leave it alone.
    struct Case {
        const char *name;
        FeatureSet features;
        T current;
        QList<T> offered;
        T selection;
        std::optional<T> correction;
    };
    // The first case passes its flags as delivery, dine-in, takeaway and still expects takeaway,
    // dine-in, delivery. If the current type is not offered, the first offered one replaces it:
    // takeaway becomes dine-in. With nothing offered there is no valid replacement, so takeaway is
    // shown but the tab keeps delivery.
    const Case cases[] = {
        {"all three in fixed order",
         {F::orderTypeDelivery, F::orderTypeDineIn, F::orderTypeTakeaway},
         T::delivery,
         {T::takeaway, T::dineIn, T::delivery},
         T::delivery,
         std::nullopt},
        {"only dine-in: forced to it",
         {F::orderTypeDineIn},
         T::takeaway,
         {T::dineIn},
         T::dineIn,
         T::dineIn},
        {"current not offered: first offered",
         {F::orderTypeDelivery, F::orderTypeDineIn},
         T::takeaway,
         {T::dineIn, T::delivery},
         T::dineIn,
         T::dineIn},
        {"none offered: takeaway shown, nothing corrected",
         {},
         T::delivery,
         {},
         T::takeaway,
         std::nullopt},
        {"current offered stays",
         {F::orderTypeTakeaway, F::orderTypeDelivery},
         T::delivery,
         {T::takeaway, T::delivery},
         T::delivery,
         std::nullopt},
    };
    for (const Case &c : cases) {
        // The computed list, not the expected one, goes into the next two calls, so the three
        // functions are tested as a chain.
        const QList<T> offered = offeredOrderTypes(c.features);
        EXPECT_EQ(offered, c.offered) << c.name;
        EXPECT_EQ(orderTypeSelection(c.current, offered), c.selection) << c.name;
        EXPECT_EQ(orderTypeCorrection(c.current, offered), c.correction) << c.name;
    }
    EXPECT_EQ(orderTypeLabel(T::takeaway), QStringLiteral("Takeaway"));
    EXPECT_EQ(orderTypeLabel(T::dineIn), QStringLiteral("Dine-in"));
    EXPECT_EQ(orderTypeLabel(T::delivery), QStringLiteral("Delivery"));
}

TEST(CartPanelRules, DiscountCorrection)
{
    const FeatureSet on{FeatureFlag::discount};
    // Holds another flag, so the set is not empty but still lacks discount.
    const FeatureSet off{FeatureFlag::kitchenOrder};
    // A tab that carries a discount needs correcting once the feature is off, whichever kind it
    // is. With no discount there is nothing to remove, and with the feature on the discount may
    // stay.
    EXPECT_TRUE(needsDiscountCorrection(off, DiscountType::percentage));
    EXPECT_TRUE(needsDiscountCorrection(off, DiscountType::cash));
    EXPECT_FALSE(needsDiscountCorrection(off, DiscountType::none));
    EXPECT_FALSE(needsDiscountCorrection(on, DiscountType::percentage));
}

TEST(CartPanelRules, CustomerGroupLine)
{
    const QList<CustomerGroup> groups{
        CustomerGroup({.id = "g1", .name = "Gold"}),
        CustomerGroup({.id = "g2", .name = "Staff"}),
    };
    struct Case {
        const char *name;
        std::optional<QString> groupId;
        std::optional<QString> phone;
        QList<CustomerGroup> groups;
        const char *text;
    };
    // A phone made of spaces counts as missing. A customer without a group, an id not in the list
    // and a list still empty all fall back to Walk-in, so the line has text even before the groups
    // have loaded.
    const Case cases[] = {
        {"group and phone", "g2", "555-0101", groups, "Group: Staff (555-0101)"},
        {"no phone", "g1", std::nullopt, groups, "Group: Gold (No Phone)"},
        {"blank phone", "g1", "  ", groups, "Group: Gold (No Phone)"},
        {"no group", std::nullopt, "555", groups, "Group: Walk-in (555)"},
        {"unknown group", "g9", "555", groups, "Group: Walk-in (555)"},
        {"groups not loaded", "g1", "555", {}, "Group: Walk-in (555)"},
    };
    for (const Case &c : cases) {
        const Customer customer(
            {.id = "c1", .groupId = c.groupId, .name = "Ann", .phone = c.phone});
        EXPECT_EQ(customerGroupLine(customer, c.groups), QString::fromUtf8(c.text)) << c.name;
    }
}

TEST(CartPanelRules, TabsAndOptions)
{
    // A single tab has no close icon; the icons start at two.
    EXPECT_FALSE(showsTabCloseIcons(1));
    EXPECT_TRUE(showsTabCloseIcons(2));
    EXPECT_EQ(renamedTabName(QStringLiteral("  Bar  ")), QStringLiteral("Bar"));
    // A name that is blank after trimming gives nullopt, which tells the caller there is no new
    // name to apply.
    EXPECT_EQ(renamedTabName(QStringLiteral("   ")), std::nullopt);
    EXPECT_EQ(renamedTabName(QString()), std::nullopt);

    const Product shirt({.id = "p",
                         .sizes = {"S", "M"},
                         .colors = {"Red"},
                         .thirdOptions = {"Slim"},
                         .thirdOptionName = "Fit"});
    EXPECT_EQ(sizeEntries(shirt), (QStringList{"Size: S", "Size: M"}));
    EXPECT_EQ(colorEntries(shirt), (QStringList{"Color: Red"}));
    // The prefix of the third option comes from the product's own thirdOptionName, here Fit,
    // unlike the fixed Size and Color.
    EXPECT_EQ(thirdOptionEntries(shirt), (QStringList{"Fit: Slim"}));
    EXPECT_TRUE(sizeEntries(Product()).isEmpty());
}

TEST(CartPanelRules, PanelViewEmptyCartDisablesAndHides)
{
    // The default tab has no discount and pays by cash, which explains the missing discount row
    // and the CASH in the charge text.
    PanelView view = panelView(inputsFor(tabWith({})));
    EXPECT_TRUE(view.cartEmpty);
    EXPECT_FALSE(view.showsDiscountRow);
    EXPECT_EQ(view.totalText, QStringLiteral("$0.00"));
    EXPECT_EQ(view.chargeText, QStringLiteral("Charge $0.00 via CASH"));
    // The discount button stays offered on an empty cart.
    EXPECT_TRUE(view.showsDiscountButton);
    EXPECT_EQ(view.discountButtonText, QStringLiteral("Apply Discount"));
}

TEST(CartPanelRules, PanelViewTotalsAndDiscountRow)
{
    // 2 x 10 plus one b at 5, its default quantity, gives the subtotal of 25.
    const QList<CartItem> lines{CartItem({.product = product("a", 10), .quantity = 2}),
                                CartItem({.product = product("b", 5)})};
    // 15 percent of 25 is 3.75, leaving 21.25. The tax of 2.125 is a tenth of that, taken after
    // the discount, and the total is 23.375, shown as 23.38.
    PanelView percent = panelView(inputsFor(tabWith(lines, DiscountType::percentage, 15)));
    EXPECT_EQ(percent.subtotalText, QStringLiteral("$25.00"));
    EXPECT_TRUE(percent.showsDiscountRow);
    EXPECT_EQ(percent.discountRowLabel, QStringLiteral("Discount (15%)"));
    EXPECT_EQ(percent.discountRowAmount, QStringLiteral("-$3.75"));
    EXPECT_EQ(percent.taxText, QStringLiteral("$2.13")); // 2.125 rounds away from zero
    EXPECT_EQ(percent.totalText, QStringLiteral("$23.38"));
    EXPECT_EQ(percent.discountButtonText, QStringLiteral("Discount: 15% Off"));
    EXPECT_TRUE(percent.discountActive);

    // A promotion worth 3.5 applied as a cash discount.
    PanelInputs promo = inputsFor(tabWith(lines, DiscountType::cash, 3.5));
    promo.activePromotion =
        AppliedPromotion({.promotionId = "p", .promotionName = "Tee Deal", .discountAmount = 3.5});
    // The button and the row draw on different inputs: the button names the promotion, while the
    // row describes the tab's cash discount of the same 3.5.
    PanelView promoView = panelView(promo);
    EXPECT_EQ(promoView.discountButtonText, QStringLiteral("Promo: Tee Deal (-$3.50)"));
    EXPECT_EQ(promoView.discountRowLabel, QStringLiteral("Discount (Cash)"));
    EXPECT_EQ(promoView.discountRowAmount, QStringLiteral("-$3.50"));

    // A discount of 0 shows no row.
    EXPECT_FALSE(panelView(inputsFor(tabWith(lines, DiscountType::cash, 0))).showsDiscountRow);
}

TEST(CartPanelRules, PanelViewFlags)
{
    using F = FeatureFlag;
    OrderTab table({.id = "table-tab-4",
                    .name = "Table 4",
                    .orderType = OrderType::dineIn,
                    .tableNumber = "4"});
    // Discount is left out on purpose, so its button must be hidden although the other features
    // are on. Two order types are offered, which is enough to show the selector.
    PanelInputs in = inputsFor(table, {F::tableManagement, F::customerSelection, F::kitchenOrder,
                                       F::orderTypeDineIn, F::orderTypeTakeaway});
    // Two open tabs bring out the close icons; the second part keeps the default count and expects
    // none.
    in.tabCount = 2;
    PanelView view = panelView(in);
    EXPECT_TRUE(view.showsTableLine);
    EXPECT_EQ(view.tableLine, QStringLiteral("Dining Table: Table 4"));
    EXPECT_TRUE(view.showsCustomerCard);
    EXPECT_TRUE(view.showsKitchenButton);
    EXPECT_FALSE(view.showsDiscountButton);
    EXPECT_TRUE(view.showsOrderTypeSelector);
    EXPECT_EQ(view.selectedOrderType, QStringLiteral("dineIn"));
    EXPECT_TRUE(view.showsTabCloseIcons);
    EXPECT_TRUE(view.showsOpenMenuButton);
    // With the menu already in view there is nothing to open, so the button goes even though table
    // management is on.
    in.restaurantView = RestaurantView::menu;
    EXPECT_FALSE(panelView(in).showsOpenMenuButton);

    // Without table management: no table line, no open-menu button.
    PanelView plain = panelView(inputsFor(table, {F::orderTypeDineIn}));
    EXPECT_FALSE(plain.showsTableLine);
    EXPECT_FALSE(plain.showsOpenMenuButton);
    EXPECT_FALSE(plain.showsCustomerCard);
    EXPECT_FALSE(plain.showsKitchenButton);
    // With dine-in as the sole order type there is nothing to choose between, so the selector is
    // hidden.
    EXPECT_FALSE(plain.showsOrderTypeSelector);
    EXPECT_FALSE(plain.showsTabCloseIcons);
}

} // namespace
