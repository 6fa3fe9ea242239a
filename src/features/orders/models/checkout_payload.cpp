/*
 * Turns an Order into the JSON body of a sale. The small helpers fix how texts, absent texts and
 * cart lines are written, and orderToCheckoutPayload() combines them with the order's own amounts.
 * ordered_json keeps members in the order they are inserted, so the sequence of assignments is the
 * sequence in the output.
 */
#include "features/orders/models/checkout_payload.h"

#include "core/format/money_text.h"

using Json = nlohmann::ordered_json;

namespace
{

Json text(const QString &value)
{
    // toStdString() gives UTF-8, the encoding the JSON library requires when it writes strings.
    return value.toStdString();
}

Json optionalText(const std::optional<QString> &value)
{
    // An absent value still produces its member, as null, so the set of keys is the same for each
    // order.
    return value ? text(*value) : Json(nullptr);
}

Json itemPayload(const CartItem &line)
{
    const Product &product = line.product();
    Json item = Json::object();
    item["product_id"] = text(product.id());
    item["sku"] = text(product.sku());
    item["name"] = text(product.name());
    // Text, unlike the amounts: the server keeps prices as decimals.
    item["price"] = text(fixedDecimalText(product.price(), 4));
    // Stays a JSON number, so two units at 3.75 go out as quantity 2 and price "3.7500"; no line
    // total is sent.
    item["quantity"] = line.quantity();
    item["selected_size"] = optionalText(line.selectedSize());
    item["selected_color"] = optionalText(line.selectedColor());
    item["notes"] = optionalText(line.notes());
    return item;
}

} // namespace

Json orderToCheckoutPayload(const Order &order)
{
    Json items = Json::array();
    for (const CartItem &line : order.items())
        items.push_back(itemPayload(line));

    Json payload = Json::object();
    payload["receipt_id"] = text(order.id());
    payload["customer_name"] = optionalText(order.customerName());
    payload["customer_id"] = optionalText(order.customerId());
    payload["customer_group_id"] = optionalText(order.customerGroupId());
    payload["discount_type"] = text(enumName(order.discountType()));
    payload["discount_value"] = order.discountValue();
    payload["discount_amount"] = order.discountAmount();
    payload["tax_rate"] = order.taxRate();
    payload["tax_amount"] = order.taxAmount();
    payload["subtotal"] = order.subtotal();
    payload["total"] = order.total();
    payload["order_type"] = text(enumName(order.orderType()));
    payload["table_number"] = optionalText(order.tableNumber());
    payload["payment_method"] = text(order.paymentMethod().value_or(QStringLiteral("cash")));
    // Moved, not copied; items must not be used after this.
    payload["items"] = std::move(items);
    return payload;
}
