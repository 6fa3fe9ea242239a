#pragma once

#include "features/pos/models/product.h"

#include <QList>
#include <QString>
#include <memory>

// The category that stands for "no category filter".
inline QString allItemsCategory()
{
    return QStringLiteral("All Items");
}

// The product grid's search-and-category filter over one catalogue.
//
// A product is shown when the category is "All Items" or equals its category exactly, and the
// search text is empty, or its lower-cased name or category contains the lower-cased text, or
// its SKU contains the text as typed. The lower-cased names and the SKUs are laid out once per
// catalogue in two contiguous texts, so a keystroke costs two substring scans instead of a
// search per product.
class CatalogFilter
{
public:
    CatalogFilter() = default;
    // Shares the search texts of `previous` when names, SKUs and categories are unchanged
    // (a stock change costs no lower-casing).
    explicit CatalogFilter(QList<Product> products, const CatalogFilter *previous = nullptr);

    const QList<Product> &products() const { return m_products; }

    // Positions in products() of the products shown, ascending.
    QList<qsizetype> rows(const QString &category, const QString &search) const;

    // The products shown, in catalogue order.
    QList<Product> apply(const QString &category, const QString &search) const;

    // The rule for a single product.
    static bool matches(const Product &product, const QString &category, const QString &search);

private:
    struct Index;
    QList<qsizetype> rowsOneByOne(const QString &category, const QString &search) const;

    QList<Product> m_products;
    std::shared_ptr<const Index> m_index;
};

// The products of `products` shown for the category and search text, in catalogue order.
[[nodiscard]] QList<Product> filterCatalog(const QList<Product> &products, const QString &category,
                                           const QString &search);
