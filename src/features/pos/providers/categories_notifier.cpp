/*
 * Derives the category list from the products and rebuilds it when the watched products notifier
 * changes.
 */
#include "features/pos/providers/categories_notifier.h"

#include "core/state/app_scope.h"
#include "features/pos/models/catalog_filter.h"
#include "features/pos/providers/products_notifier.h"

#include <QSet>
#include <algorithm>

CategoriesNotifier::CategoriesNotifier(AppScope &scope)
    : StateNotifier(scope), m_products(scope.get<ProductsNotifier>())
{
    watch(m_products);
}

void CategoriesNotifier::build()
{
    QSet<QString> seen;
    QStringList categories;
    for (const Product &product : m_products.state()) {
        // The comparison is exact, so "Tea" and "tea" count as two categories.
        if (product.category().isEmpty() || seen.contains(product.category()))
            continue;
        seen.insert(product.category());
        categories.append(product.category());
    }
    // QString's ordering compares UTF-16 code units: case-sensitive, by character code.
    std::sort(categories.begin(), categories.end());
    // Added after the sort so that it stays first whatever the others are called: products in
    // "Tea", "Bread" and "Tea" give the all-items entry, "Bread", "Tea".
    categories.prepend(allItemsCategory());
    setState(std::move(categories));
}
