/*
 * Rebuilds Order objects from the server's history list. ordersFromHistoryBody() walks the list,
 * orderFromHistoryJson() reads one entry and its lines, and parseServerDateTime() reads the
 * creation time. Many absent members get a default, but a wrong shape in the body, an items list
 * or a quantity throws JsonReadError, which ends the whole read. The caller passes in the current
 * time as the fallback for orders without a usable one.
 */
#include "features/orders/models/history_order.h"

#include "core/json/json_read_error.h"
#include "core/json/json_text.h"

#include <limits>

using Json = nlohmann::ordered_json;

namespace
{

QString textOrEmpty(const Json &object, std::string_view key)
{
    return jsonMemberText(object, key).value_or(QString());
}

// A missing or null quantity counts as 1. Negative numbers are accepted as they are.
qint64 quantityOf(const Json &item)
{
    const auto it = item.find("quantity");
    if (it == item.end() || it->is_null())
        return 1;
    // Whole JSON numbers only: 2 passes, 2.0 and "2" do not.
    if (it->is_number_integer() && !it->is_number_unsigned())
        return it->get<qint64>();
    // The JSON parser stores non-negative integers as unsigned, so a plain 2 takes this branch and
    // -2 the one above. The bound keeps the cast from overflowing: 9223372036854775807 still
    // passes, one more falls through to the throw.
    if (it->is_number_unsigned() &&
        it->get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<qint64>::max()))
        return qint64(it->get<std::uint64_t>());
    throw JsonReadError(QStringLiteral("An order item's quantity is not an integer: ") +
                        jsonTextForm(*it).value_or(QString()));
}

CartItem lineFromHistoryJson(const Json &item)
{
    if (!item.is_object())
        throw JsonReadError(QStringLiteral("An order item is not a JSON object"));
    // Stock and threshold are fixed fillers, not read from the item; a missing price becomes 0.
    Product product({.id = textOrEmpty(item, "product_id"),
                     .name = textOrEmpty(item, "name"),
                     .sku = textOrEmpty(item, "sku"),
                     .price = jsonMemberDecimal(item, "price").value_or(0),
                     .stock = 99,
                     .lowStockThreshold = 5});
    return CartItem({.product = std::move(product),
                     .quantity = quantityOf(item),
                     .selectedSize = jsonMemberText(item, "selected_size"),
                     .selectedColor = jsonMemberText(item, "selected_color"),
                     .notes = jsonMemberText(item, "notes")});
}

} // namespace

std::optional<QDateTime> parseServerDateTime(const QString &text)
{
    QString iso = text.trimmed();
    // A date such as yyyy-MM-dd fills positions 0 to 9, so a space at position 10 separates it
    // from the time. ISO parsing expects a T there.
    if (iso.size() > 10 && iso.at(10) == QLatin1Char(' '))
        iso[10] = QLatin1Char('T');
    // A text with no zone or offset is taken as local time; one ending in Z is read as UTC.
    QDateTime parsed = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
}

Order orderFromHistoryJson(const Json &object, const QDateTime &now)
{
    Order::Fields f;
    // The receipt id wins over the server's own id; with neither, the order's id is empty.
    f.id = jsonMemberText(object, "receipt_id")
               .value_or(jsonMemberText(object, "id").value_or(QString()));
    // Missing or null items leave an order without lines, while any other value that is not an
    // array is an error.
    if (const auto items = object.find("items"); items != object.end() && !items->is_null()) {
        if (!items->is_array())
            throw JsonReadError(QStringLiteral("An order's items are not a list"));
        for (const Json &item : *items)
            f.items.append(lineFromHistoryJson(item));
    }
    f.customerName = jsonMemberText(object, "customer_name");
    f.discountType = discountTypeFromGroupText(textOrEmpty(object, "discount_type"));
    f.discountValue = jsonMemberDecimal(object, "discount_value").value_or(0);
    // The register writes "dineIn" but the server lists "dine_in"; only the latter is read.
    f.orderType = textOrEmpty(object, "order_type") == QLatin1String("dine_in")
                      ? OrderType::dineIn
                      : OrderType::takeaway;
    f.tableNumber = jsonMemberText(object, "table_number");
    f.paymentMethod = jsonMemberText(object, "payment_method");
    std::optional<QDateTime> created;
    if (const auto text = jsonMemberText(object, "created_at"))
        created = parseServerDateTime(*text);
    // Covers both a missing time and one that cannot be parsed.
    f.createdAt = created.value_or(now);
    f.status = jsonMemberText(object, "status").value_or(QStringLiteral("completed"));
    return Order(std::move(f));
}

QList<Order> ordersFromHistoryBody(const Json &body, const QDateTime &now)
{
    QList<Order> orders;
    if (body.is_null())
        return orders;
    if (!body.is_array())
        throw JsonReadError(QStringLiteral("The order history is not a list"));
    for (const Json &entry : body) {
        // Entries that are not objects are skipped silently, so the result can be shorter than the
        // body.
        if (entry.is_object())
            orders.append(orderFromHistoryJson(entry, now));
    }
    return orders;
}
