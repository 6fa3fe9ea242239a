#pragma once

#include "features/pos/models/product.h"

#include <QList>
#include <QString>
#include <QStringList>

// The category that stands for "no category filter".
inline QString allItemsCategory()
{
    return QStringLiteral("All Items");
}

// The product grid's search-and-category filter over one catalogue.
//
// A product is shown when the category is "All Items" or equals its category exactly, and the
// search text is empty, or its lower-cased name or category contains the lower-cased text, or
// its SKU contains the text as typed. The lower-cased names and categories are computed once per
// catalogue, so a keystroke costs one pass of substring tests.
class CatalogFilter
{
public:
    CatalogFilter() = default;
    // Reuses the lower-cased keys of `previous` for positions whose name and category are
    // unchanged (a stock change costs no lower-casing).
    explicit CatalogFilter(QList<Product> products, const CatalogFilter *previous = nullptr);

    const QList<Product> &products() const { return m_products; }

    // Positions in products() of the products shown, ascending.
    QList<qsizetype> rows(const QString &category, const QString &search) const;

    // The products shown, in catalogue order.
    QList<Product> apply(const QString &category, const QString &search) const;

    // The rule for a single product.
    static bool matches(const Product &product, const QString &category, const QString &search);

private:
    QList<Product> m_products;
    QStringList m_lowerNames;
    QStringList m_lowerCategories;
};

// The products of `products` shown for the category and search text, in catalogue order.
QList<Product> filterCatalog(const QList<Product> &products, const QString &category,
                             const QString &search);
