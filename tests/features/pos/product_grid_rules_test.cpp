/*
 * Checks the plain functions behind the product grid, from stock badges and keyword icons to
 * column counts, barcode lookup and the table banner. The tests call these functions directly,
 * with no window, server or scope, so a failure points at the rule itself. Most run a table of
 * inputs with expected results and print the input of the failing row. The barcode table works on
 * the small product list built by catalogue(), whose order and stock numbers are part of what is
 * tested.
 */
#include "features/pos/models/product_grid_rules.h"
#include "support/test_support.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace gridrules;

namespace
{

// The rows sit on the edges of the three ranges: exactly 0 is out of stock, 1 to 5 is low, 6 and
// up is in stock. A negative stock keeps the plain "in stock" badge, while barcodeSubmit answers
// "out of stock" for the product at -2, so the two rules cannot share one check.
TEST(ProductGridRules, StockBadge)
{
    struct Case {
        qint64 stock;
        StockStatus status;
        const char *text;
    };
    const Case cases[] = {
        {0, StockStatus::OutOfStock, "OUT OF STOCK"},  {1, StockStatus::Low, "LOW STOCK: 1"},
        {5, StockStatus::Low, "LOW STOCK: 5"},         {6, StockStatus::InStock, "6 in stock"},
        {9999, StockStatus::InStock, "9999 in stock"}, {-1, StockStatus::InStock, "-1 in stock"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(stockStatus(c.stock), c.status) << c.stock;
        EXPECT_EQ(stockBadgeText(c.stock), QString::fromLatin1(c.text)) << c.stock;
    }
}

// Names that fit several rules pin the rule order: "Coffee Cake" is coffee, "Sweet Potato Salad"
// is cake rather than plate, and "Tennis Shorts" is clothes rather than tennis. Letter case counts
// for some keywords only: "PIZZA" matches, but "running shoes" and "smart watch" drop to the
// shopping bag, which is also the answer for an empty name.
TEST(ProductGridRules, KeywordIconFirstMatchWins)
{
    struct Case {
        const char *name;
        ProductIcon icon;
    };
    const Case cases[] = {
        {"Espresso", ProductIcon::Coffee},
        {"Iced LATTE", ProductIcon::Coffee},
        // Holds "Cap" (rule 23) as well; the coffee rule comes first.
        {"Cappuccino", ProductIcon::Coffee},
        {"Coffee Cake", ProductIcon::Coffee},
        {"Double Burger", ProductIcon::Burger},
        {"PIZZA slice", ProductIcon::Pizza},
        {"Butter Croissant", ProductIcon::Bakery},
        {"French Toast", ProductIcon::Bakery},
        {"Club Sandwich", ProductIcon::Bakery},
        {"Banana Bread", ProductIcon::Bakery},
        {"Cheesecake", ProductIcon::Cake},
        {"Tiramisu", ProductIcon::Cake},
        {"Dessert of the day", ProductIcon::Cake},
        {"Sweet Potato Salad", ProductIcon::Cake},
        {"Caesar Salad", ProductIcon::Plate},
        {"Running Shoes", ProductIcon::Running},
        {"running shoes", ProductIcon::ShoppingBag},
        {"Home Jersey", ProductIcon::Clothes},
        {"Tennis Shorts", ProductIcon::Clothes},
        {"Zip Hoodie", ProductIcon::Clothes},
        {"Basketball", ProductIcon::Basketball},
        {"Dumbbell Set", ProductIcon::Dumbbell},
        {"Tennis Racket", ProductIcon::Tennis},
        {"Baseball Cap", ProductIcon::Storefront},
        {"Capsule Wardrobe", ProductIcon::Storefront},
        {"Smart Watch", ProductIcon::Watch},
        {"smart watch", ProductIcon::ShoppingBag},
        {"Steel Flask", ProductIcon::Drink},
        {"Tote Bag", ProductIcon::ShoppingBag},
        {"", ProductIcon::ShoppingBag},
    };
    for (const Case &c : cases)
        EXPECT_EQ(productIcon(QString::fromUtf8(c.name)), c.icon) << c.name;
}

TEST(ProductGridRules, EveryIconHasItsOwnGlyph)
{
    QStringList glyphs;
    // The loop needs ShoppingBag to stay the last icon and the values to run from 0 without holes;
    // an icon added after it would go unchecked.
    for (int i = 0; i <= int(ProductIcon::ShoppingBag); ++i) {
        const QString glyph = productIconGlyph(ProductIcon(i));
        // One UTF-16 unit, so a glyph outside the basic plane, which takes two, would fail here.
        EXPECT_EQ(glyph.size(), 1) << i;
        EXPECT_FALSE(glyphs.contains(glyph)) << i;
        glyphs.append(glyph);
    }
}

TEST(ProductGridRules, ColumnsByWidth)
{
    struct Case {
        double width;
        int columns;
    };
    // Each step includes its lower edge: 599.9 still gives 2 columns and 600 gives 3. From 1500 on
    // the count stays at 6.
    const Case cases[] = {{0, 2},    {599.9, 2}, {600, 3},  {899.5, 3}, {900, 4},
                          {1199, 4}, {1200, 5},  {1499, 5}, {1500, 6},  {4000, 6}};
    for (const Case &c : cases)
        EXPECT_EQ(gridColumns(c.width), c.columns) << c.width;
}

TEST(ProductGridRules, CardsFillTheWidthWithTheGapsBetween)
{
    // These widths give 2, 4, 5 and 6 columns. The cards plus the gaps between them, one fewer
    // than the cards, must add up to the full width.
    for (const double width : {568.0, 900.0, 1248.0, 1600.0}) {
        const GridCells cells = gridCells(width);
        EXPECT_EQ(cells.columns, gridColumns(width));
        EXPECT_DOUBLE_EQ(cells.columns * cells.cardWidth + (cells.columns - 1) * kGridSpacing,
                         width);
        EXPECT_DOUBLE_EQ(cells.cardWidth / cells.cardHeight, 0.76);
    }
    // Two columns still need one gap, which uses up widths of 0 and 10 alone, so the card width
    // stops at 0.
    EXPECT_EQ(gridCells(0).cardWidth, 0) << "never negative";
    EXPECT_EQ(gridCells(10).cardWidth, 0);
}

TEST(ProductGridRules, SearchRowSharesThreeToTwo)
{
    // A gap of 12 comes off first: 512 leaves 500, split into 300 and 200, and 12 leaves nothing
    // to share.
    EXPECT_EQ(searchRowWidths(512), (SearchRowWidths{300, 200}));
    EXPECT_EQ(searchRowWidths(12), (SearchRowWidths{0, 0}));
    EXPECT_EQ(searchRowWidths(0), (SearchRowWidths{0, 0})) << "never negative";
}

// The stocks cover plenty, none, below zero and a single unit. Keep "Id Twin" ahead of "Real Ten",
// since the lookup of prd_010 depends on that order.
QList<Product> catalogue()
{
    return {
        Product({.id = "prd_001", .name = "Classic Tee", .sku = "APP-TEE-001", .stock = 12}),
        Product({.id = "prd_006", .name = "Denim Jacket", .sku = "APP-JKT-001", .stock = 0}),
        Product({.id = "prd_007", .name = "Returned Mug", .sku = "ACC-MUG-001", .stock = -2}),
        Product({.id = "prd_008", .name = "Last Loaf", .sku = "BAK-SOU-001", .stock = 1}),
        // Its SKU is another product's id: the first in catalogue order wins.
        Product({.id = "prd_009", .name = "Id Twin", .sku = "prd_010", .stock = 3}),
        Product({.id = "prd_010", .name = "Real Ten", .sku = "X-10", .stock = 3}),
    };
}

// The lookup ignores blanks around the code but is exact about case and length, so "APP-TEE" does
// not find APP-TEE-001. The not-found notice quotes the text as typed, blanks included, and "%1"
// shows that typed text is not taken for a placeholder.
TEST(ProductGridRules, BarcodeSubmitTable)
{
    using Outcome = BarcodeSubmit::Outcome;
    struct Case {
        const char *typed;
        Outcome outcome;
        const char *productId; // "" for none
        const char *notice;
    };
    const Case cases[] = {
        {"APP-TEE-001", Outcome::Add, "prd_001", "Added Classic Tee via barcode"},
        {"  APP-TEE-001\t", Outcome::Add, "prd_001", "Added Classic Tee via barcode"},
        {"prd_001", Outcome::Add, "prd_001", "Added Classic Tee via barcode"},
        {"app-tee-001", Outcome::NotFound, "", "No product found for SKU \"app-tee-001\""},
        {"PRD_001", Outcome::NotFound, "", "No product found for SKU \"PRD_001\""},
        {" APP-TEE ", Outcome::NotFound, "", "No product found for SKU \" APP-TEE \""},
        {"APP-JKT-001", Outcome::OutOfStock, "prd_006", "Denim Jacket is out of stock!"},
        {"prd_007", Outcome::OutOfStock, "prd_007", "Returned Mug is out of stock!"},
        {"BAK-SOU-001", Outcome::Add, "prd_008", "Added Last Loaf via barcode"},
        {"prd_010", Outcome::Add, "prd_009", "Added Id Twin via barcode"},
        {"%1", Outcome::NotFound, "", "No product found for SKU \"%1\""},
        {"", Outcome::Ignored, "", ""},
        {"   ", Outcome::Ignored, "", ""},
    };
    const QList<Product> products = catalogue();
    for (const Case &c : cases) {
        const BarcodeSubmit result = barcodeSubmit(products, QString::fromUtf8(c.typed));
        EXPECT_EQ(result.outcome, c.outcome) << c.typed;
        // A missing product becomes a null QString, which Qt treats as equal to an empty one, so
        // one comparison covers both kinds of row.
        EXPECT_EQ(result.product ? result.product->id() : QString(), QString::fromUtf8(c.productId))
            << c.typed;
        EXPECT_EQ(result.notice, QString::fromUtf8(c.notice)) << c.typed;
    }
    // With no products a real code is still answered as not found; Ignored is kept for blank
    // input.
    EXPECT_EQ(barcodeSubmit({}, QStringLiteral("X")).outcome, Outcome::NotFound);
}

TEST(ProductGridRules, TableBanner)
{
    const OrderTab table({.id = "table-tab-4", .name = "Table 4", .tableNumber = "4"});
    EXPECT_EQ(tableBanner(table),
              (TableBanner{true, "Active Table: Table 4", "Adding items to dining table bill"}));
    const OrderTab quick({.id = "tab-1", .name = "Tab 1"});
    EXPECT_EQ(tableBanner(quick), (TableBanner{false, "Order Type: Takeaway / Quick Order",
                                               "Adding items to quick checkout order"}));
}

} // namespace
