/*
 * Computes what the product grid shows and how it reacts to a submitted SKU, without keeping state
 * or changing its arguments. A stock count is classified once by stockStatus and worded by
 * stockBadgeText; a name is turned into a ProductIcon and then into a glyph by a second call. The
 * layout functions derive sizes from a width alone. barcodeSubmit only reports a decision with its
 * notice, so adding the product is left to the caller.
 */
#include "features/pos/models/product_grid_rules.h"

#include <algorithm>
#include <array>

namespace gridrules
{

StockStatus stockStatus(qint64 stock)
{
    if (stock == 0)
        return StockStatus::OutOfStock;
    if (stock >= 1 && stock <= kLowStockLimit)
        return StockStatus::Low;
    return StockStatus::InStock;
}

QString stockBadgeText(qint64 stock)
{
    switch (stockStatus(stock)) {
    case StockStatus::OutOfStock:
        return QStringLiteral("OUT OF STOCK");
    case StockStatus::Low:
        return QStringLiteral("LOW STOCK: %1").arg(stock);
    // Leaves for the return after the switch, which also gives the function a result for a value
    // outside the enumerators.
    case StockStatus::InStock:
        break;
    }
    return QStringLiteral("%1 in stock").arg(stock);
}

namespace
{

// A pointer to a UTF-16 literal keeps the tables constexpr and lets each search run on a
// QStringView without building a QString.
struct Keyword {
    const char16_t *text;
    ProductIcon icon;
};

// Compared with the lower-cased name, in this order.
constexpr std::array kLowerCaseKeywords{
    Keyword{u"espresso", ProductIcon::Coffee},   Keyword{u"latte", ProductIcon::Coffee},
    Keyword{u"cappuccino", ProductIcon::Coffee}, Keyword{u"coffee", ProductIcon::Coffee},
    Keyword{u"burger", ProductIcon::Burger},     Keyword{u"pizza", ProductIcon::Pizza},
    Keyword{u"croissant", ProductIcon::Bakery},  Keyword{u"toast", ProductIcon::Bakery},
    Keyword{u"sandwich", ProductIcon::Bakery},   Keyword{u"bread", ProductIcon::Bakery},
    Keyword{u"cake", ProductIcon::Cake},         Keyword{u"tiramisu", ProductIcon::Cake},
    Keyword{u"dessert", ProductIcon::Cake},      Keyword{u"sweet", ProductIcon::Cake},
    Keyword{u"salad", ProductIcon::Plate},
};

// Compared with the name as written, after the lower-case ones.
constexpr std::array kCaseSensitiveKeywords{
    Keyword{u"Shoes", ProductIcon::Running},         Keyword{u"Jersey", ProductIcon::Clothes},
    Keyword{u"Shorts", ProductIcon::Clothes},        Keyword{u"Hoodie", ProductIcon::Clothes},
    Keyword{u"Basketball", ProductIcon::Basketball}, Keyword{u"Dumbbell", ProductIcon::Dumbbell},
    Keyword{u"Tennis", ProductIcon::Tennis},         Keyword{u"Cap", ProductIcon::Storefront},
    Keyword{u"Watch", ProductIcon::Watch},           Keyword{u"Flask", ProductIcon::Drink},
};

} // namespace

ProductIcon productIcon(const QString &name)
{
    const QString lower = name.toLower();
    // Matches anywhere in the name, and the table order settles ties: "Coffee Cake" gets Coffee
    // because "coffee" stands before "cake", and "Cheesecake" gets Cake.
    for (const Keyword &k : kLowerCaseKeywords) {
        if (lower.contains(QStringView(k.text)))
            return k.icon;
    }
    // This pass has to come second: "Cappuccino" contains "Cap" and would otherwise get the
    // storefront. Order counts here too, so "Basketball Shoes" gives Running, while "baseball cap"
    // in lower case matches nothing.
    for (const Keyword &k : kCaseSensitiveKeywords) {
        if (name.contains(QStringView(k.text)))
            return k.icon;
    }
    return ProductIcon::ShoppingBag;
}

QString productIconGlyph(ProductIcon icon)
{
    // The code points lie in Unicode's private use area, so they show as pictures only when drawn
    // with the icon font.
    switch (icon) {
    case ProductIcon::Coffee:
        return QStringLiteral(u"\ue541"); // local_cafe
    case ProductIcon::Burger:
        return QStringLiteral(u"\uea61"); // lunch_dining
    case ProductIcon::Pizza:
        return QStringLiteral(u"\ue552"); // local_pizza
    case ProductIcon::Bakery:
        return QStringLiteral(u"\uea53"); // bakery_dining
    case ProductIcon::Cake:
        return QStringLiteral(u"\ue7e9"); // cake
    case ProductIcon::Plate:
        return QStringLiteral(u"\uea57"); // dinner_dining
    case ProductIcon::Running:
        return QStringLiteral(u"\ue566"); // directions_run
    case ProductIcon::Clothes:
        return QStringLiteral(u"\uf19e"); // checkroom
    case ProductIcon::Basketball:
        return QStringLiteral(u"\uea26"); // sports_basketball
    case ProductIcon::Dumbbell:
        return QStringLiteral(u"\ueb43"); // fitness_center
    case ProductIcon::Tennis:
        return QStringLiteral(u"\uea32"); // sports_tennis
    case ProductIcon::Storefront:
        return QStringLiteral(u"\uea12"); // storefront
    case ProductIcon::Watch:
        return QStringLiteral(u"\ue334"); // watch
    case ProductIcon::Drink:
        return QStringLiteral(u"\ue544"); // local_drink
    case ProductIcon::ShoppingBag:
        break;
    }
    return QStringLiteral(u"\uf1cc"); // shopping_bag
}

int gridColumns(double width)
{
    // Tested from the widest down, so the first limit reached decides: 1300 fails 1500, passes
    // 1200 and gives 5.
    if (width >= 1500)
        return 6;
    if (width >= 1200)
        return 5;
    if (width >= 900)
        return 4;
    if (width >= 600)
        return 3;
    return 2;
}

GridCells gridCells(double width)
{
    const int columns = gridColumns(width);
    // There is one gap fewer than columns. For width 1000: 4 columns, 3 gaps of 14 take 42, and
    // 958 / 4 = 239.5 per card. The clamp keeps a grid narrower than its gaps from getting
    // negative sizes.
    const double cardWidth = std::max(0.0, (width - kGridSpacing * (columns - 1)) / columns);
    return {columns, cardWidth, cardWidth / kCardAspectRatio};
}

SearchRowWidths searchRowWidths(double rowWidth)
{
    // The gap comes off before the split: 512 leaves 500, shared as 300 and 200. A row narrower
    // than the gap gives 0 for both.
    const double shared = std::max(0.0, rowWidth - kSearchRowSpacing);
    return {shared * 3 / 5, shared * 2 / 5};
}

QString outOfStockNotice(const Product &product)
{
    return QStringLiteral("%1 is out of stock!").arg(product.name());
}

BarcodeSubmit barcodeSubmit(const QList<Product> &products, const QString &text)
{
    const QString wanted = text.trimmed();
    // Without this return a blank submit would match a product whose SKU is empty.
    if (wanted.isEmpty())
        return {};
    // List order decides, not the kind of match: an earlier product matching by id wins over a
    // later one matching by SKU.
    const auto found = std::find_if(products.begin(), products.end(), [&](const Product &p) {
        return p.sku() == wanted || p.id() == wanted;
    });
    if (found == products.end())
        return {BarcodeSubmit::Outcome::NotFound, std::nullopt,
                QStringLiteral("No product found for SKU \"%1\"").arg(text)};
    // Tests below 1 instead of asking stockStatus, so a count of -2 is refused here although its
    // badge class is InStock.
    if (found->stock() < 1)
        return {BarcodeSubmit::Outcome::OutOfStock, *found, outOfStockNotice(*found)};
    return {BarcodeSubmit::Outcome::Add, *found,
            QStringLiteral("Added %1 via barcode").arg(found->name())};
}

TableBanner tableBanner(const OrderTab &activeTab)
{
    if (activeTab.tableNumber())
        return {true, QStringLiteral("Active Table: %1").arg(activeTab.name()),
                QStringLiteral("Adding items to dining table bill")};
    return {false, QStringLiteral("Order Type: Takeaway / Quick Order"),
            QStringLiteral("Adding items to quick checkout order")};
}

} // namespace gridrules
