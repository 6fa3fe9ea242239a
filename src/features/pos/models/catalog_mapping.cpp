/*
 * Turns parsed JSON into products along two paths and writes products back as cache rows. For a
 * server load, the balances are first summed per product id, then each catalogue entry takes its
 * stock from those sums while its variants, image and prices are read. The cache path reads the
 * keys that productCacheRows writes, so the two must change together. Lists of the wrong shape
 * throw CatalogFormatError on the server path, whereas productsFromCachedRows answers a body that
 * is not a list with no products. Nothing is kept between calls.
 */
#include "features/pos/models/catalog_mapping.h"

#include "core/format/decimal_text.h"
#include "core/json/json_text.h"
#include "features/pos/models/catalog_format_error.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>

using Json = nlohmann::ordered_json;

namespace
{

const QString kGeneral = QStringLiteral("General");
const QString kOneSize = QStringLiteral("One Size");

// A member that must be a list when present; none when absent or null.
const Json *optionalList(const Json &object, const char *key, const char *what)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    if (!it->is_array())
        throw CatalogFormatError(std::string(what) + " must be a list");
    return &*it;
}

// The empty array is static because a reference to it is returned. In the other case the result is
// `body` itself, so the caller must keep that alive while iterating.
const Json &listBody(const Json &body, const char *what)
{
    static const Json empty = Json::array();
    if (body.is_null())
        return empty;
    if (!body.is_array())
        throw CatalogFormatError(std::string(what) + " must be a list");
    return body;
}

// Keeps first-seen order, which a set would lose; the linear search suits the short option lists
// of one product.
void appendOnce(QStringList &list, const QString &value)
{
    if (!list.contains(value))
        list.append(value);
}

// Just a JSON boolean counts: a flag sent as 1 or "true" reads as false.
bool isTrue(const Json &object, const char *key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

// The first entry flagged as primary wins, and without a flag the first entry does. If the chosen
// entry is not an object the image stays empty; later entries are not tried. "path" goes before
// "url".
QString imageOf(const Json &entry)
{
    const Json *media = optionalList(entry, "media_attachments", "media_attachments");
    if (!media || media->empty())
        return {};
    const Json *chosen = &media->front();
    for (const Json &item : *media) {
        if (item.is_object() && (isTrue(item, "is_primary") || isTrue(item, "primary"))) {
            chosen = &item;
            break;
        }
    }
    if (!chosen->is_object())
        return {};
    if (auto path = jsonMemberText(*chosen, "path"))
        return *path;
    return jsonMemberText(*chosen, "url").value_or(QString());
}

// A whole number from a cached number (or numeric text); null and anything else give 0.
qint64 cachedInteger(const Json &value)
{
    // Integers return here so that they skip the detour through double, which cannot hold every
    // whole number above 2^53.
    if (value.is_number_integer())
        return value.get<qint64>();
    std::optional<double> number;
    if (value.is_number())
        number = value.get<double>();
    else if (value.is_string())
        number = parseDecimal(QString::fromStdString(value.get<std::string>()));
    // std::clamp passes NaN through, and converting NaN to an integer is undefined, so it has to
    // leave before the cast.
    if (!number || std::isnan(*number))
        return 0;
    // Just below 2^63 (about 9.22e18), so the clamped value fits qint64. The fraction is dropped
    // towards zero: 3.9 gives 3 and -3.9 gives -3.
    constexpr double limit = 9.2e18;
    return qint64(std::trunc(std::clamp(*number, -limit, limit)));
}

double cachedNumber(const Json &value)
{
    if (value.is_number())
        return value.get<double>();
    if (value.is_string())
        return parseDecimal(QString::fromStdString(value.get<std::string>())).value_or(0.0);
    return 0;
}

// Returns a static null for an absent key, so cachedNumber and cachedInteger treat absent and null
// alike and give 0.
const Json &member(const Json &object, const char *key)
{
    static const Json none;
    const auto it = object.find(key);
    return it == object.end() ? none : *it;
}

} // namespace

QHash<QString, double> stockTotals(const Json &balances)
{
    const Json &list = listBody(balances, "The stock balances");
    QHash<QString, double> totals;
    totals.reserve(qsizetype(list.size()));
    for (const Json &balance : list) {
        if (!balance.is_object())
            continue;
        const std::optional<QString> productId = jsonMemberText(balance, "product_id");
        if (!productId)
            continue;
        // A new id starts at 0.0, so balances of 2.5 and 1.5 for one product add up to 4. The
        // fraction is kept here and dropped once, after summing.
        totals[*productId] += jsonMemberDecimal(balance, "available_quantity").value_or(0.0);
    }
    return totals;
}

qint64 stockFromTotal(double total)
{
    // Infinite quantities of opposite sign add up to NaN, which the clamp below would not catch.
    // Otherwise 12.7 shows as 12, -3 as 0 and 12000 as 9999.
    if (std::isnan(total))
        return 0;
    // Limited before the conversion, so huge or infinite sums cannot overflow it.
    return qint64(std::trunc(std::clamp(total, 0.0, double(kMaxStock))));
}

Product productFromCatalogEntry(const Json &entry, const QHash<QString, double> &totals)
{
    Product::Fields f;
    f.id = jsonMemberText(entry, "id").value_or(QString());
    // Needs f.id, so the id is read first. A product without any balance gets 0.
    f.stock = stockFromTotal(totals.value(f.id, 0.0));

    if (const Json *variants = optionalList(entry, "variants", "variants")) {
        for (const Json &variant : *variants) {
            if (!variant.is_object())
                throw CatalogFormatError("Every variant must be an object");
            const QString label = jsonMemberText(variant, "name").value_or(QString());
            const QString value = jsonMemberText(variant, "option").value_or(QString());
            const QString lower = label.toLower();
            // The label is matched as a lower-cased substring and size is tested first, so "Shoe
            // Size" and "Size/Color" both fill the sizes. A variant without a label is dropped
            // unless one of these words matches, which an empty label never does.
            if (lower.contains(QLatin1String("size"))) {
                appendOnce(f.sizes, value);
            } else if (lower.contains(QLatin1String("color"))) {
                appendOnce(f.colors, value);
            } else if (!label.isEmpty()) {
                f.thirdOptionName = label;
                appendOnce(f.thirdOptions, value);
            }
        }
    }

    f.imageUrl = imageOf(entry);
    f.name = jsonMemberText(entry, "name").value_or(QString());
    f.sku = jsonMemberText(entry, "sku").value_or(QString());
    f.price = jsonMemberDecimal(entry, "price").value_or(0.0);
    f.costPrice = jsonMemberDecimal(entry, "cost").value_or(0.0);
    // The brand name is consulted when the entry yields no category name, and "General" when it
    // yields neither.
    if (auto category = jsonMemberText(entry, "category_name"))
        f.category = *category;
    else
        f.category = jsonMemberText(entry, "brand_name").value_or(kGeneral);
    f.lowStockThreshold = 5;
    return Product(std::move(f));
}

QList<Product> productsFromCatalog(const Json &products, const Json &balances)
{
    const Json &entries = listBody(products, "The product list");
    // Summed once before the loop, so each product costs one hash lookup instead of a pass over
    // the balances.
    const QHash<QString, double> totals = stockTotals(balances);
    QList<Product> out;
    out.reserve(qsizetype(entries.size()));
    for (const Json &entry : entries) {
        // Entries that are not objects are skipped, but an object that throws ends the whole load,
        // with no partial list returned.
        if (entry.is_object())
            out.append(productFromCatalogEntry(entry, totals));
    }
    return out;
}

Product productFromCachedRow(const Json &row)
{
    Product::Fields f;
    f.id = jsonMemberText(row, "id").value_or(QString());
    f.name = jsonMemberText(row, "name").value_or(QString());
    f.sku = jsonMemberText(row, "sku").value_or(QString());
    f.imageUrl = jsonMemberText(row, "image_url").value_or(QString());
    f.price = cachedNumber(member(row, "price"));
    f.stock = cachedInteger(member(row, "stock"));
    // Holds the category's text, since productCacheRows stores category() under this key.
    f.category = jsonMemberText(row, "category_id").value_or(kGeneral);
    f.sizes = QStringList{kOneSize};
    f.lowStockThreshold = 5;
    return Product(std::move(f));
}

QList<Product> productsFromCachedRows(const Json &rows)
{
    QList<Product> out;
    // An unreadable cache counts as an empty one here, unlike listBody, which throws.
    if (!rows.is_array())
        return out;
    out.reserve(qsizetype(rows.size()));
    for (const Json &row : rows) {
        if (row.is_object())
            out.append(productFromCachedRow(row));
    }
    return out;
}

// Cost price, colors and the third option are not written, so a product read back from these rows
// has the defaults of Product::Fields for them.
Json productCacheRows(const QList<Product> &products)
{
    Json rows = Json::array();
    for (const Product &p : products) {
        rows.push_back(Json{{"id", p.id().toStdString()},
                            {"sku", p.sku().toStdString()},
                            {"name", p.name().toStdString()},
                            {"price", p.price()},
                            {"stock", p.stock()},
                            {"category_id", p.category().toStdString()},
                            {"image_url", p.imageUrl().toStdString()}});
    }
    return rows;
}

Json categoryCacheRows(const QList<Product> &products)
{
    Json rows = Json::array();
    QSet<QString> seen;
    for (const Product &p : products) {
        if (seen.contains(p.category()))
            continue;
        seen.insert(p.category());
        const std::string text = p.category().toStdString();
        // The text serves as both id and name because the product rows carry that same text as
        // their category_id.
        rows.push_back(Json{{"id", text}, {"name", text}});
    }
    return rows;
}
