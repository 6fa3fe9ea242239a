/*
 * Finds the products that pass a category and a search text, as ascending positions in the
 * catalogue. Construction joins the names and SKUs into two long texts, or reuses the previous
 * filter's index when no searched text changed. rows() then scans each text once and combines the
 * hits with the category test. Texts the index cannot represent exactly go through the slower
 * per-product rule in matches(), and both paths must give the same rows.
 */
#include "features/pos/models/catalog_filter.h"

#include <QByteArray>
#include <QHash>
#include <string>
#include <string_view>
#include <vector>

// The search texts of one catalogue, in UTF-8: lower-cased names and SKUs as given, each
// followed by a NUL (a search text never holds one, so no match spans two products).
// For valid UTF-16, a substring in UTF-8 is exactly a substring in UTF-16.
struct CatalogFilter::Index {
    // Names "tea" and "milk" are stored as "tea", NUL, "milk", NUL, with nameStarts 0, 4, 9.
    std::string names;
    std::vector<qsizetype> nameStarts; // one per product, plus the end
    std::string skus;
    std::vector<qsizetype> skuStarts;
    QStringList categories; // distinct, as given
    QStringList lowerCategories;
    std::vector<qsizetype> categoryOf; // per product, into categories
    bool validText = true;             // no lone surrogates anywhere
};

namespace
{

// The rule, with the lower-cased forms computed by the caller.
bool shown(const Product &p, const QString &lowerName, const QString &lowerCategory,
           const QString &category, bool allItems, const QString &search,
           const QString &lowerSearch)
{
    // The category filter compares exactly, including case, unlike the search below.
    if (!allItems && p.category() != category)
        return false;
    // Names and categories match without regard to case, but the SKU is compared with the search
    // as typed: "ab" does not find SKU "AB1".
    return search.isEmpty() || lowerName.contains(lowerSearch) || p.sku().contains(search) ||
           lowerCategory.contains(lowerSearch);
}

void append(std::string &text, std::vector<qsizetype> &starts, const QString &value)
{
    // The start is taken before appending and counts UTF-8 bytes, not characters, to agree with
    // the offsets that find() returns.
    starts.push_back(qsizetype(text.size()));
    const QByteArray utf8 = value.toUtf8();
    text.append(utf8.constData(), size_t(utf8.size()));
    text.push_back('\0');
}

// Flags every product whose part of `text` contains `needle`.
void markHits(const std::string &text, const std::vector<qsizetype> &starts,
              const QByteArray &needle, std::vector<quint8> &hit)
{
    // The needle must not be empty: it would match at the very end of the text and push the loop
    // below past the last start. rows() calls this only for a non-empty search.
    const std::string_view haystack(text);
    const std::string_view wanted(needle.constData(), size_t(needle.size()));
    size_t product = 0;
    size_t at = 0;
    while ((at = haystack.find(wanted, at)) != std::string_view::npos) {
        // Hits come in ascending order, so product only moves forward and the whole pass stays
        // linear. With starts 0, 4, 9, a hit at 4 advances to product 1, and the next search
        // begins at 9.
        while (size_t(starts[product + 1]) <= at)
            ++product;
        hit[product] = 1;
        at = size_t(starts[product + 1]); // on to the next product
    }
}

// Compares just the fields the index is built from, so products that differ in price or stock
// alone count as the same.
bool sameSearchTexts(const QList<Product> &a, const QList<Product> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].name() != b[i].name() || a[i].sku() != b[i].sku() ||
            a[i].category() != b[i].category())
            return false;
    }
    return true;
}

} // namespace

CatalogFilter::CatalogFilter(QList<Product> products, const CatalogFilter *previous)
    : m_products(std::move(products))
{
    // The index is shared but the new products are kept, so apply() returns their current data.
    // Order matters too, since the index refers to products by position.
    if (previous && previous->m_index && sameSearchTexts(previous->m_products, m_products)) {
        m_index = previous->m_index;
        return;
    }
    auto index = std::make_shared<Index>();
    const qsizetype n = m_products.size();
    index->nameStarts.reserve(size_t(n) + 1);
    index->skuStarts.reserve(size_t(n) + 1);
    index->categoryOf.reserve(size_t(n));
    QHash<QString, qsizetype> categoryIndex;
    for (const Product &p : m_products) {
        append(index->names, index->nameStarts, p.name().toLower());
        append(index->skus, index->skuStarts, p.sku());
        auto known = categoryIndex.constFind(p.category());
        if (known == categoryIndex.constEnd()) {
            // The number is the list's size before the append, which is exactly where the new
            // category lands; appending first would make it one too high.
            known = categoryIndex.insert(p.category(), index->categories.size());
            index->categories.append(p.category());
            index->lowerCategories.append(p.category().toLower());
        }
        index->categoryOf.push_back(*known);
        // A lone surrogate does not survive conversion to UTF-8, so a single one anywhere sends
        // the searches of this catalogue to rowsOneByOne().
        if (!p.name().isValidUtf16() || !p.sku().isValidUtf16() || !p.category().isValidUtf16())
            index->validText = false;
    }
    // The closing entry gives the last product an end, which markHits() reads as starts[product +
    // 1].
    index->nameStarts.push_back(qsizetype(index->names.size()));
    index->skuStarts.push_back(qsizetype(index->skus.size()));
    m_index = std::move(index);
}

QList<qsizetype> CatalogFilter::rows(const QString &category, const QString &search) const
{
    QList<qsizetype> visible;
    if (!m_index)
        return visible;
    const Index &index = *m_index;
    const QString lowerSearch = search.toLower();
    // A search holding a NUL could match across the separator between two products, so it also
    // takes the slow path.
    if (!index.validText || !search.isValidUtf16() || !lowerSearch.isValidUtf16() ||
        search.contains(QChar(0)))
        return rowsOneByOne(category, search);

    const bool allItems = category == allItemsCategory();
    const qsizetype wanted = allItems ? -1 : index.categories.indexOf(category);
    // No product has this category, so the texts need not be scanned.
    if (!allItems && wanted < 0)
        return visible;

    const size_t n = size_t(m_products.size());
    std::vector<quint8> hit;
    std::vector<quint8> categoryHit;
    // For an empty search both hit lists stay empty; the final loop tests for that first and so
    // never indexes into them.
    if (!search.isEmpty()) {
        hit.assign(n, 0);
        markHits(index.names, index.nameStarts, lowerSearch.toUtf8(), hit);
        markHits(index.skus, index.skuStarts, search.toUtf8(), hit);
        categoryHit.reserve(size_t(index.lowerCategories.size()));
        // Each distinct category is tested once here, however many products belong to it.
        for (const QString &lowerCategory : index.lowerCategories)
            categoryHit.push_back(lowerCategory.contains(lowerSearch));
    }
    for (size_t i = 0; i < n; ++i) {
        const qsizetype categoryOf = index.categoryOf[i];
        if (!allItems && categoryOf != wanted)
            continue;
        if (search.isEmpty() || hit[i] || categoryHit[size_t(categoryOf)])
            visible.append(qsizetype(i));
    }
    return visible;
}

// Applies matches() to each product in turn, which lower-cases the texts again every time but
// needs no index.
QList<qsizetype> CatalogFilter::rowsOneByOne(const QString &category, const QString &search) const
{
    QList<qsizetype> visible;
    for (qsizetype i = 0; i < m_products.size(); ++i) {
        if (matches(m_products[i], category, search))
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
    // Builds a whole index for one query; repeated queries on one catalogue are cheaper with a
    // CatalogFilter that is kept.
    return CatalogFilter(products).apply(category, search);
}
