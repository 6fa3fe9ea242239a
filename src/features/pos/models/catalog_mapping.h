#pragma once

#include "features/pos/models/product.h"

#include <QHash>
#include <QList>
#include <QString>
#include <nlohmann/json.hpp>

// Reading the back office's catalogue and stock replies, and the rows of the local catalogue
// cache, into products; and the rows the cache is written with. Pure functions.

// Highest stock a product shows; higher totals are shown as this.
inline constexpr qint64 kMaxStock = 9999;

// Available quantity per product id, summed over the balance entries in order. A null body is
// empty; entries that are not objects or name no product are skipped. Throws CatalogFormatError
// when the body is not a list.
QHash<QString, double> stockTotals(const nlohmann::ordered_json &balances);

// A summed quantity as shown stock: the fraction dropped, limited to 0..kMaxStock.
qint64 stockFromTotal(double total);

// One catalogue entry (an object) as a product, its stock from `totals`. Throws
// CatalogFormatError for option or media lists of the wrong shape.
[[nodiscard]] Product productFromCatalogEntry(const nlohmann::ordered_json &entry,
                                              const QHash<QString, double> &totals);

// The product list reply with the balances reply: every object entry, in order. Null bodies are
// empty; throws CatalogFormatError when a body is not a list or an entry cannot be read.
[[nodiscard]] QList<Product> productsFromCatalog(const nlohmann::ordered_json &products,
                                                 const nlohmann::ordered_json &balances);

// One cached product row. Cached products carry the single size "One Size".
[[nodiscard]] Product productFromCachedRow(const nlohmann::ordered_json &row);
// Every object row of the cache, in order.
[[nodiscard]] QList<Product> productsFromCachedRows(const nlohmann::ordered_json &rows);

// The cache rows of the products: id, sku, name, price, stock, category_id, image_url.
nlohmann::ordered_json productCacheRows(const QList<Product> &products);
// One row {id, name} per distinct category, in first-seen order.
nlohmann::ordered_json categoryCacheRows(const QList<Product> &products);
