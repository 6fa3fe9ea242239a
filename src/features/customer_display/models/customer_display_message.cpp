/*
 * Builds the register's messages to the customer display as JSON and reads such messages back into
 * plain structs. The three builders share amounts, so each message carries the same status,
 * amounts and item list, and only the cart update adds to them. Reading is lenient: a member of
 * the wrong type falls back to its default and an unusable item is dropped, while text that is not
 * a JSON object gives no message.
 */
#include "features/customer_display/models/customer_display_message.h"

#include "core/api/http_body.h"
#include "core/json/json_text.h"
#include "features/pos/models/order.h"
#include "features/pos/models/promotion.h"

namespace customerdisplay
{
namespace
{
using Json = nlohmann::ordered_json;

std::string utf8(const QString &text)
{
    return text.toStdString();
}

Json amounts(const char *status, double subtotal, double discount, double tax, double total)
{
    Json message = Json::object();
    message["status"] = status;
    // Stored as doubles so the encoder writes 0 as 0.0.
    message["subtotal"] = subtotal;
    message["discount"] = discount;
    message["tax"] = tax;
    message["total"] = total;
    message["items"] = Json::array();
    return message;
}

// A member that is absent, null or of another type reads as none: a "notes" of 5 is not turned
// into the text "5". The callers have already checked that `object` is an object.
std::optional<QString> textOrNone(const Json &object, std::string_view key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return jsonTextForm(*it);
}

std::optional<DisplayItem> readItem(const Json &element)
{
    if (!element.is_object())
        return std::nullopt;
    const auto name = element.find("name");
    const auto quantity = element.find("quantity");
    if (name == element.end() || !name->is_string() || quantity == element.end() ||
        !quantity->is_number_integer())
        return std::nullopt;
    DisplayItem item;
    item.name = *jsonTextForm(*name);
    // The parser stores integers without a minus sign as unsigned, so they are capped before the
    // cast: 18446744073709551615 becomes 9223372036854775807, where a bare cast would give -1.
    // Negative quantities take the signed branch and are kept.
    item.quantity = quantity->is_number_unsigned()
                        ? qint64(std::min<std::uint64_t>(quantity->get<std::uint64_t>(),
                                                         std::uint64_t(INT64_MAX)))
                        : quantity->get<std::int64_t>();
    // A missing price only counts as 0, unlike a missing name or quantity, which drops the item.
    item.price = jsonMemberDecimal(element, "price").value_or(0);
    item.notes = textOrNone(element, "notes");
    return item;
}
} // namespace

Json cartUpdateMessage(const Order &order, const std::optional<AppliedPromotion> &promo)
{
    Json message = amounts("pending", order.subtotal(), order.discountAmount(), order.taxAmount(),
                           order.total());
    // This reference points into `message`, and ordered_json keeps its members in a vector, so
    // adding a member can move them. That is why "promo_name" is set only after the last use of
    // `items`.
    Json &items = message["items"];
    for (const CartItem &line : order.items()) {
        Json item = Json::object();
        item["name"] = utf8(line.product().name());
        item["price"] = line.product().price();
        item["quantity"] = line.quantity();
        // Both arms are written as Json because the conditional needs one common type.
        item["notes"] = line.notes() ? Json(utf8(*line.notes())) : Json(nullptr);
        items.push_back(std::move(item));
    }
    message["promo_name"] = promo ? Json(utf8(promo->promotionName())) : Json(nullptr);
    return message;
}

Json completedMessage(const Order &order)
{
    return amounts("completed", order.subtotal(), order.discountAmount(), order.taxAmount(),
                   order.total());
}

// There is no idle status: displayView tells this message from a live cart by its empty item list
// and shows the welcome page.
Json idleMessage()
{
    return amounts("pending", 0.0, 0.0, 0.0, 0.0);
}

DisplayMessage readDisplayMessage(const Json &object)
{
    DisplayMessage message;
    if (!object.is_object())
        return message;
    if (const auto items = object.find("items"); items != object.end() && items->is_array()) {
        for (const Json &element : *items) {
            if (auto item = readItem(element))
                message.items.append(std::move(*item));
        }
    }
    message.subtotal = jsonMemberDecimal(object, "subtotal").value_or(0);
    message.discount = jsonMemberDecimal(object, "discount").value_or(0);
    message.tax = jsonMemberDecimal(object, "tax").value_or(0);
    message.total = jsonMemberDecimal(object, "total").value_or(0);
    message.promoName = textOrNone(object, "promo_name");
    message.status = textOrNone(object, "status");
    return message;
}

// An empty result means the text was unusable, whereas "{}" is an object and gives a message with
// every default.
std::optional<DisplayMessage> readDisplayMessageText(const QString &text)
{
    const auto json = HttpBody::decodeJson(text.toUtf8());
    if (!json || !json->is_object())
        return std::nullopt;
    return readDisplayMessage(*json);
}

} // namespace customerdisplay
