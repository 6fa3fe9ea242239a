#include "features/pos/models/catalog_filter.h"

namespace
{

// The rule, with the lower-cased forms computed by the caller.
bool shown(const Product &p, const QString &lowerName, const QString &lowerCategory,
           const QString &category, bool allItems, const QString &search,
           const QString &lowerSearch)
{
    if (!allItems && p.category() != category)
        return false;
    return search.isEmpty() || lowerName.contains(lowerSearch) || p.sku().contains(search) ||
           lowerCategory.contains(lowerSearch);
}

} // namespace

CatalogFilter::CatalogFilter(QList<Product> products, const CatalogFilter *previous)
    : m_products(std::move(products))
{
    m_lowerNames.reserve(m_products.size());
    m_lowerCategories.reserve(m_products.size());
    for (qsizetype i = 0; i < m_products.size(); ++i) {
        const Product &p = m_products[i];
        const bool reuse = previous && i < previous->m_products.size();
        if (reuse && previous->m_products[i].name() == p.name())
            m_lowerNames.append(previous->m_lowerNames[i]);
        else
            m_lowerNames.append(p.name().toLower());
        if (reuse && previous->m_products[i].category() == p.category())
            m_lowerCategories.append(previous->m_lowerCategories[i]);
        else
            m_lowerCategories.append(p.category().toLower());
    }
}

QList<qsizetype> CatalogFilter::rows(const QString &category, const QString &search) const
{
    const bool allItems = category == allItemsCategory();
    const QString lowerSearch = search.toLower();
    QList<qsizetype> visible;
    for (qsizetype i = 0; i < m_products.size(); ++i) {
        if (shown(m_products[i], m_lowerNames[i], m_lowerCategories[i], category, allItems, search,
                  lowerSearch))
            visible.append(i);
    }
    return visible;
}

QList<Product> CatalogFilter::apply(const QString &category, const QString &search) const
{
    QList<Product> out;
    for (const qsizetype row : rows(category, search))
        out.append(m_products[row]);
    return out;
}

bool CatalogFilter::matches(const Product &product, const QString &category, const QString &search)
{
    return shown(product, product.name().toLower(), product.category().toLower(), category,
                 category == allItemsCategory(), search, search.toLower());
}

QList<Product> filterCatalog(const QList<Product> &products, const QString &category,
                             const QString &search)
{
    return CatalogFilter(products).apply(category, search);
}
