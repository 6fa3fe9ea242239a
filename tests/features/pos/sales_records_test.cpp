/*
 * Pins down the records behind a sale (products, cart lines, order tabs) and the names of their
 * enumerations. The JSON checks cover key order and number format as well as values. Equality
 * differs by type: a cart line equals only itself and plain copies of its handle, while order tabs
 * compare by value. In both, copyWith() takes the values to replace and keeps those left out.
 */
#include "features/pos/models/cart_item.h"
#include "features/pos/models/order_tab.h"
#include "features/pos/models/product.h"
#include "features/pos/models/restaurant_view.h"

#include <gtest/gtest.h>

using nlohmann::ordered_json;

namespace
{

// Sets no low-stock threshold and an empty colour list, so the JSON test sees a default and an
// empty array too.
Product espresso()
{
    return Product({.id = QStringLiteral("p-1"),
                    .name = QStringLiteral("Espresso"),
                    .sku = QStringLiteral("ESP"),
                    .price = 3.5,
                    .costPrice = 1,
                    .imageUrl = QStringLiteral("img/esp.png"),
                    .category = QStringLiteral("Coffee"),
                    .stock = 12,
                    .sizes = {QStringLiteral("S"), QStringLiteral("M")},
                    .colors = {},
                    .thirdOptions = {QStringLiteral("Oat")},
                    .thirdOptionName = QStringLiteral("Milk")});
}

} // namespace

// Compares the dumped text, because a comparison of JSON values would miss the number format: a
// cost price of 1 has to come out as 1.0, while the stock stays a plain 12.
TEST(Product, JsonKeysInOrderWithFloatsAsNumbers)
{
    // The threshold of 5 at the end is the default, as espresso() gives none.
    EXPECT_EQ(espresso().toJson().dump(),
              R"({"id":"p-1","name":"Espresso","sku":"ESP","price":3.5,"cost_price":1.0,)"
              R"("image_url":"img/esp.png","category":"Coffee","stock":12,"sizes":["S","M"],)"
              R"("colors":[],"third_options":["Oat"],"third_option_name":"Milk",)"
              R"("low_stock_threshold":5})");
}

// A plain C++ copy keeps the identity, so lines can be passed by value and stored in lists and
// still be found. Code that replaces a line by its copyWith() result must look up the old line,
// since the new one will not match it.
TEST(CartItem, LinesAreComparedByIdentity)
{
    const CartItem line({.product = espresso(), .quantity = 2});
    const CartItem same = line;
    const CartItem copy = line.copyWith();
    EXPECT_EQ(line, same) << "a copy of the handle is the same line";
    EXPECT_NE(line, copy) << "copyWith always makes a new line";
    EXPECT_EQ(copy.fields().product, line.product());
    EXPECT_EQ(copy.quantity(), 2);

    const CartItem twin({.product = espresso(), .quantity = 2});
    EXPECT_NE(line, twin) << "equal contents are still different lines";

    // The copy with equal contents stands first on purpose: a comparison by value would return 0
    // here instead of 1.
    const QList<CartItem> cart{copy, line};
    EXPECT_EQ(cart.indexOf(line), 1) << "the original is still found by identity";
}

// An option left out of the call keeps its old value, so leaving it out is no way to remove it.
TEST(CartItem, CopyWithKeepsOmittedValuesAndNeverClearsOptions)
{
    const CartItem line({.product = espresso(),
                         .quantity = 1,
                         .selectedSize = QStringLiteral("S"),
                         .selectedColor = std::nullopt,
                         .selectedThirdOption = QStringLiteral("Oat"),
                         .notes = QStringLiteral("extra hot")});
    const CartItem changed = line.copyWith({.quantity = 4, .selectedColor = QStringLiteral("Red")});
    EXPECT_EQ(changed.quantity(), 4);
    EXPECT_EQ(changed.selectedColor(), QStringLiteral("Red"));
    EXPECT_EQ(changed.selectedSize(), QStringLiteral("S"));
    EXPECT_EQ(changed.selectedThirdOption(), QStringLiteral("Oat"));
    EXPECT_EQ(changed.notes(), QStringLiteral("extra hot"));
    EXPECT_EQ(line.quantity(), 1) << "the original is unchanged";
    // 4 × 3.5 = 14: the amount follows the new quantity, and the size, colour and milk options add
    // nothing to it.
    EXPECT_DOUBLE_EQ(changed.lineAmount(), 14.0);
}

// Unset options stay in the object as null, so a reader finds the same six keys for each line.
TEST(CartItem, JsonWritesAbsentOptionsAsNull)
{
    const CartItem line(
        {.product = Product({.id = QStringLiteral("x"), .price = 2}), .quantity = 3});
    const ordered_json json = line.toJson();
    std::vector<std::string> keys;
    // ordered_json iterates in insertion order, so this list checks the order of the keys as well
    // as their presence.
    for (const auto &[key, value] : json.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"product", "quantity", "selected_size",
                                              "selected_color", "selected_third_option", "notes"}));
    EXPECT_EQ(json["product"], line.product().toJson());
    EXPECT_EQ(json["quantity"], 3);
    // at() throws on a missing key, so an absent key cannot be taken for a null one.
    for (const char *key : {"selected_size", "selected_color", "selected_third_option", "notes"})
        EXPECT_TRUE(json.at(key).is_null()) << key;
}

// The tab's own keys are in camel case, while the products and lines nested in it use snake case.
// Stored or sent data depends on both spellings.
TEST(OrderTab, JsonFormWithEnumerationNames)
{
    const CartItem line(
        {.product = Product({.id = QStringLiteral("x"), .price = 2}), .quantity = 1});
    OrderTab tab = OrderTab::fresh(QStringLiteral("table-tab-4"), QStringLiteral("4"));
    tab = tab.copyWith({.cartItems = QList<CartItem>{line},
                        .discountType = DiscountType::percentage,
                        .discountValue = 10,
                        .orderType = OrderType::dineIn});
    const ordered_json json = tab.toJson();
    // 31 is the length of the expected prefix, up to and including the comma after the name; a
    // different id or name needs a different count.
    EXPECT_EQ(json.dump().substr(0, 31), R"({"id":"table-tab-4","name":"4",)");
    EXPECT_EQ(json["cartItems"], ordered_json::array({line.toJson()}));
    EXPECT_TRUE(json["customer"].is_null());
    EXPECT_TRUE(json["selectedCustomer"].is_null());
    EXPECT_EQ(json["discountType"], "percentage");
    // Dumped first, because the JSON library treats the numbers 10 and 10.0 as equal and would
    // hide a change of type.
    EXPECT_EQ(json["discountValue"].dump(), "10.0");
    EXPECT_EQ(json["orderType"], "dineIn");
    // fresh() got the name "4" but sets no table number from it.
    EXPECT_TRUE(json["tableNumber"].is_null());
    // The test never sets a payment method, so this is the default.
    EXPECT_EQ(json["paymentMethod"], "cash");
    std::vector<std::string> keys;
    for (const auto &[key, value] : json.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "cartItems", "customer",
                                              "selectedCustomer", "discountType", "discountValue",
                                              "orderType", "tableNumber", "paymentMethod"}));

    const Customer ann({.id = QStringLiteral("c1"),
                        .tenantId = QStringLiteral("t"),
                        .name = QStringLiteral("Ann")});
    // "customer" and "selectedCustomer" are separate fields: setting one leaves the other null.
    const ordered_json withCustomer = tab.copyWith({.selectedCustomer = ann}).toJson();
    EXPECT_EQ(withCustomer["selectedCustomer"], ann.toJson());
    EXPECT_TRUE(withCustomer["customer"].is_null());
}

// Renaming a tab touches neither its id nor its table number, so a table's tab called "Window"
// still belongs to table 7.
TEST(OrderTab, CopyWithKeepsIdAndTable)
{
    OrderTab::Fields fields;
    fields.id = QStringLiteral("table-tab-7");
    fields.name = QStringLiteral("7");
    fields.tableNumber = QStringLiteral("7");
    const OrderTab tab(fields);
    const OrderTab renamed = tab.copyWith({.name = QStringLiteral("Window")});
    EXPECT_EQ(renamed.id(), QStringLiteral("table-tab-7"));
    EXPECT_EQ(renamed.tableNumber(), QStringLiteral("7"));
    EXPECT_EQ(renamed.name(), QStringLiteral("Window"));
    EXPECT_EQ(tab.copyWith({}), tab) << "tabs compare by value";
}

// enumName() gives the bare constant and enumText() puts the type in front. Reading a name back is
// exact: "dine_in" gives no value instead of the nearest match.
TEST(Enumerations, WireAndDiagnosticNames)
{
    EXPECT_EQ(enumName(DiscountType::percentage), QStringLiteral("percentage"));
    EXPECT_EQ(enumName(DiscountType::cash), QStringLiteral("cash"));
    EXPECT_EQ(enumText(DiscountType::none), QStringLiteral("DiscountType.none"));
    EXPECT_EQ(enumName(OrderType::dineIn), QStringLiteral("dineIn"));
    EXPECT_EQ(enumName(OrderType::takeaway), QStringLiteral("takeaway"));
    EXPECT_EQ(enumText(OrderType::delivery), QStringLiteral("OrderType.delivery"));
    EXPECT_EQ(enumName(RestaurantView::tables), QStringLiteral("tables"));
    EXPECT_EQ(enumText(RestaurantView::menu), QStringLiteral("RestaurantView.menu"));
    EXPECT_EQ(orderTypeFromName(QStringLiteral("dine_in")), std::nullopt);
    EXPECT_EQ(restaurantViewFromName(QStringLiteral("menu")), RestaurantView::menu);

    // Unlike the lookups by name, this one has no failure result. Text it does not know, including
    // a capitalised "Percentage" or a null string, means no discount.
    EXPECT_EQ(discountTypeFromGroupText(QStringLiteral("percentage")), DiscountType::percentage);
    EXPECT_EQ(discountTypeFromGroupText(QStringLiteral("cash")), DiscountType::cash);
    EXPECT_EQ(discountTypeFromGroupText(QStringLiteral("none")), DiscountType::none);
    EXPECT_EQ(discountTypeFromGroupText(QStringLiteral("Percentage")), DiscountType::none);
    EXPECT_EQ(discountTypeFromGroupText(QString()), DiscountType::none);
}
