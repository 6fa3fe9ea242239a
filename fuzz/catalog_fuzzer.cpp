// The catalogue and stock replies as the register maps them to products, and the offline cache
// rows the products are kept in. Input: {"products": ..., "balances": ...} or a list of cached
// rows.
#include "core/format/decimal_text.h"
#include "features/pos/models/catalog_format_error.h"
#include "features/pos/models/catalog_mapping.h"
#include "fuzz_support.h"

namespace
{

bool distinct(QStringList list)
{
    return list.removeDuplicates() == 0;
}

void checkProducts(const QList<Product> &products)
{
    for (const Product &p : products) {
        require(p.stock() >= 0 && p.stock() <= kMaxStock);
        require(std::isfinite(p.price()) && std::isfinite(p.costPrice()));
        require(parseDecimal(shortestDecimalText(p.price())) == p.price());
        require(distinct(p.sizes()) && distinct(p.colors()) && distinct(p.thirdOptions()));
    }
    // What the cache keeps reads back unchanged.
    const QList<Product> cached = productsFromCachedRows(productCacheRows(products));
    require(cached.size() == products.size());
    for (qsizetype i = 0; i < products.size(); ++i) {
        const Product &a = products[i];
        const Product &b = cached[i];
        require(a.id() == b.id() && a.name() == b.name() && a.sku() == b.sku() &&
                a.price() == b.price() && a.stock() == b.stock() && a.category() == b.category() &&
                a.imageUrl() == b.imageUrl());
    }
    (void)categoryCacheRows(products);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto value = fuzz::json(data, size);
    if (!value)
        return 0;
    if (value->is_array()) {
        // Cached rows are the register's own; any shape reads without throwing.
        const QList<Product> products = productsFromCachedRows(*value);
        for (const Product &p : products)
            require(std::isfinite(p.price()));
        return 0;
    }
    if (!value->is_object())
        return 0;
    const auto member = [&](const char *key) {
        const auto it = value->find(key);
        return it == value->end() ? nlohmann::ordered_json() : *it;
    };
    try {
        const QList<Product> products = productsFromCatalog(member("products"), member("balances"));
        qsizetype objects = 0;
        if (member("products").is_array()) {
            for (const auto &entry : member("products"))
                objects += entry.is_object() ? 1 : 0;
        }
        require(products.size() == objects);
        checkProducts(products);
    } catch (const CatalogFormatError &) {
    }
    return 0;
}
