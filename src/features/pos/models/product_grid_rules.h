#pragma once

#include "features/pos/models/order_tab.h"
#include "features/pos/models/product.h"

#include <QList>
#include <QString>
#include <optional>

// The product grid's rules as pure functions: stock badge, keyword icon, the responsive
// columns, the SKU field's lookup and the table banner.
namespace gridrules
{

enum class StockStatus { OutOfStock, Low, InStock };

// At most this many units is low stock (the product's own threshold is not consulted).
inline constexpr qint64 kLowStockLimit = 5;

// 0: out of stock; 1 to 5: low; any other count (negative too): in stock.
[[nodiscard]] StockStatus stockStatus(qint64 stock);
// "OUT OF STOCK", "LOW STOCK: 3", "12 in stock".
[[nodiscard]] QString stockBadgeText(qint64 stock);

enum class ProductIcon {
    Coffee,
    Burger,
    Pizza,
    Bakery,
    Cake,
    Plate,
    Running,
    Clothes,
    Basketball,
    Dumbbell,
    Tennis,
    Storefront,
    Watch,
    Drink,
    ShoppingBag,
};

// The picture for a product without an image, from keywords of its name: the first matching
// rule of a fixed table decides (food words compared in lower case, the rest as written);
// nothing matched gives the shopping bag.
[[nodiscard]] ProductIcon productIcon(const QString &name);
// The icon font's code point for `icon`.
[[nodiscard]] QString productIconGlyph(ProductIcon icon);

// The grid's columns for its own width: 6 from 1500, 5 from 1200, 4 from 900, 3 from 600,
// else 2.
[[nodiscard]] int gridColumns(double width);

// Gap between cards, both ways, and each card's width-to-height ratio.
inline constexpr double kGridSpacing = 14;
inline constexpr double kCardAspectRatio = 0.76;

// The card size for a grid `width` wide: the columns fill the width with the gaps between them.
struct GridCells {
    int columns = 2;
    double cardWidth = 0;
    double cardHeight = 0;
    friend bool operator==(const GridCells &, const GridCells &) = default;
};
[[nodiscard]] GridCells gridCells(double width);

// The search row: the search field takes 3 parts of the width, the SKU field 2, with a gap
// between them.
inline constexpr double kSearchRowSpacing = 12;
struct SearchRowWidths {
    double search = 0;
    double sku = 0;
    friend bool operator==(const SearchRowWidths &, const SearchRowWidths &) = default;
};
[[nodiscard]] SearchRowWidths searchRowWidths(double rowWidth);

// What the SKU / barcode field does with a submitted text.
struct BarcodeSubmit {
    enum class Outcome {
        Ignored,    // blank: nothing happens, the field keeps its text
        NotFound,   // red notice
        OutOfStock, // red notice, nothing added
        Add,        // add `product`, then the notice
    };
    Outcome outcome = Outcome::Ignored;
    std::optional<Product> product;
    QString notice;
};

// The first product whose SKU or id equals the trimmed text exactly (case-sensitive); a stock
// below 1 refuses it. The not-found notice quotes the text as entered.
[[nodiscard]] BarcodeSubmit barcodeSubmit(const QList<Product> &products, const QString &text);
// "<name> is out of stock!": also when every unit of the product is already on the tab.
[[nodiscard]] QString outOfStockNotice(const Product &product);

// The banner above the grid in table service.
struct TableBanner {
    bool atTable = false; // the active tab is a table's bill
    QString title;
    QString subtitle;
    friend bool operator==(const TableBanner &, const TableBanner &) = default;
};
[[nodiscard]] TableBanner tableBanner(const OrderTab &activeTab);

} // namespace gridrules
