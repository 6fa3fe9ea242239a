/*
 * Translates between the server's promotion JSON and the register's types, and answers two
 * questions about the results. Listed rules come in through readPromotionList, which reads each
 * element with Promotion::fromJson. For a cart, evaluationBody builds the request, readEvaluation
 * turns the reply into AppliedPromotion values, and activePromotion finds the picked one among
 * them. Malformed replies surface as JsonReadError, so a caller gets either a whole list or an
 * exception.
 */
#include "features/pos/models/promotion.h"

#include "core/json/json_read_error.h"
#include "core/json/json_text.h"
#include "features/pos/models/order.h"

using nlohmann::ordered_json;

namespace
{
const QString kAppliedPromotionWhat = QStringLiteral("Applied promotion");

// Amounts travel as texts: the text form of the double ("12.0", "3.35").
std::string amountText(double value)
{
    // Going through ordered_json keeps the decimal point on whole amounts, so 12 becomes "12.0".
    // If no text form comes back, the amount is sent as an empty text.
    return jsonTextForm(ordered_json(value)).value_or(QString()).toStdString();
}
} // namespace

AppliedPromotion AppliedPromotion::fromJson(const ordered_json &json)
{
    // The dereferences below depend on the required flag: a missing or non-string member throws
    // here instead of coming back as none.
    auto id = jsonStringMember(json, "promotion_id", true, kAppliedPromotionWhat);
    auto name = jsonStringMember(json, "promotion_name", true, kAppliedPromotionWhat);
    (void)jsonStringMember(json, "description", false, kAppliedPromotionWhat);
    return AppliedPromotion(
        {.promotionId = std::move(*id),
         .promotionName = std::move(*name),
         .discountAmount = jsonMemberDecimal(json, "discount_amount").value_or(0)});
}

Promotion Promotion::fromJson(const ordered_json &json)
{
    const QString what = QStringLiteral("Invalid promotion");
    Fields f;
    f.id = *jsonStringMember(json, "id", true, what);
    f.name = *jsonStringMember(json, "name", true, what);
    f.description = jsonStringMember(json, "description", false, what);
    // A missing type throws, but an unfamiliar one does not, so a rule of a new kind still loads
    // and shows up as percentageOff.
    f.promoType = promotions::promoTypeFromWire(*jsonStringMember(json, "promo_type", true, what));
    f.appliesTo =
        jsonStringMember(json, "applies_to", false, what).value_or(QStringLiteral("order"));
    f.storeId = jsonStringMember(json, "store_id", false, what);
    // Members not kept are still checked: a rule of an unknown shape spoils the list.
    for (const char *key :
         {"target_value", "start_time", "end_time", "days_of_week", "valid_from", "valid_until"})
        (void)jsonStringMember(json, key, false, what);
    // Only the shape is checked and the value is dropped: a rule with is_active false is returned
    // just like an active one.
    const auto active = json.find("is_active");
    // The end test must come first, since an absent member leaves no element to look at.
    if (active != json.end() && !active->is_null() && !active->is_boolean())
        throw JsonReadError(what + QStringLiteral(": \"is_active\" must be a boolean"));
    return Promotion(std::move(f));
}

namespace promotions
{

QString promoTypeWire(PromoType type)
{
    switch (type) {
    case PromoType::cashOff:
        return QStringLiteral("cash_off");
    case PromoType::bogo:
        return QStringLiteral("bogo");
    case PromoType::happyHour:
        return QStringLiteral("happy_hour");
    case PromoType::percentageOff:
        break;
    }
    return QStringLiteral("percentage_off");
}

QString promoTypeLabel(PromoType type)
{
    switch (type) {
    case PromoType::cashOff:
        return QStringLiteral("Cash Discount");
    case PromoType::bogo:
        return QStringLiteral("Buy 2 Get 1 (BOGO)");
    case PromoType::happyHour:
        return QStringLiteral("Happy Hour Flat Rate");
    case PromoType::percentageOff:
        break;
    }
    return QStringLiteral("Percentage Discount");
}

PromoType promoTypeFromWire(const QString &wire)
{
    // Reuses promoTypeWire so the wire texts are written once. percentageOff is left out because
    // it is the fallback; a new kind must be added to this list, or its text reads back as
    // percentageOff.
    for (PromoType type : {PromoType::cashOff, PromoType::bogo, PromoType::happyHour}) {
        if (wire == promoTypeWire(type))
            return type;
    }
    return PromoType::percentageOff;
}

QList<Promotion> readPromotionList(const ordered_json &reply)
{
    if (reply.is_null())
        return {};
    if (!reply.is_array())
        throw JsonReadError(QStringLiteral("The promotion list is not a list"));
    QList<Promotion> list;
    list.reserve(qsizetype(reply.size()));
    for (const ordered_json &element : reply)
        list.append(Promotion::fromJson(element));
    return list;
}

ordered_json evaluationBody(const Order &order)
{
    // Starts as an explicit array so that an order without lines sends [] and not null.
    ordered_json items = ordered_json::array();
    for (const CartItem &line : order.items()) {
        const Product &product = line.product();
        ordered_json item;
        item["product_id"] = product.id().toStdString();
        item["category"] = product.category().toStdString();
        // The product's own price, not multiplied by the quantity: two units at 3.5 go out as
        // "3.5" with quantity 2. The quantity is not passed through amountText.
        item["price"] = amountText(product.price());
        item["quantity"] = line.quantity();
        items.push_back(std::move(item));
    }
    ordered_json body;
    body["items"] = std::move(items);
    body["order_total"] = amountText(order.subtotal());
    return body;
}

QList<AppliedPromotion> readEvaluation(const ordered_json &reply)
{
    if (reply.is_null())
        return {};
    if (!reply.is_array())
        throw JsonReadError(QStringLiteral("Promotion evaluation is not a list"));
    QList<AppliedPromotion> applied;
    applied.reserve(qsizetype(reply.size()));
    for (const ordered_json &entry : reply)
        applied.append(AppliedPromotion::fromJson(entry));
    return applied;
}

std::optional<AppliedPromotion> activePromotion(const std::optional<QString> &pickedId,
                                                const QList<AppliedPromotion> &applied)
{
    if (!pickedId)
        return std::nullopt;
    // The pick is looked up in the latest evaluation passed in, so one that no longer applies
    // yields none without anybody clearing pickedId.
    for (const AppliedPromotion &promotion : applied) {
        if (promotion.promotionId() == *pickedId)
            return promotion;
    }
    return std::nullopt;
}

bool hasDiscountPermission(const std::optional<QString> &userId, const QList<Member> &members)
{
    if (!userId)
        return false;
    for (const Member &member : members) {
        if (member.userId() != *userId)
            continue;
        // Returns on the first entry with this user id, whatever the answer; a later entry for the
        // same user cannot grant the permission.
        return member.isManager() || member.permissions().contains(QLatin1String("pos.discount")) ||
               member.discountFlag();
    }
    return false;
}

} // namespace promotions
