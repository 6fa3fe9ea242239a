/*
 * Lists, creates, deletes and evaluates promotions, and fills in the starting set. A promotion
 * belongs to a tenant and, if it has a store_id member, to one store; without that member it is a
 * template for all the tenant's stores, which a store can use but not delete. createPromotion
 * checks the form of each rule before storing it, and evaluate hands each promotion to
 * PromotionRules::discountFor together with the cart and the store's local time.
 */
#include "operation_helpers.h"
#include "promotion_rules.h"
#include "store_operations.h"
#include "store_seed.h"

#include <string>
#include <vector>

namespace devbo
{

using namespace ops;

namespace
{

// Builds one seed promotion under the seed tenant. A null store leaves store_id out altogether
// instead of storing null, because the methods below recognise a template by the missing member.
Json promotion(const char *id, const char *name, Json description, const char *type, Json value,
               const char *appliesTo, Json target, Json minimum, Json start, Json end, Json days,
               Json store, bool active = true)
{
    Json p = {{"id", id},
              {"tenant_id", seed::kTenant},
              {"name", name},
              {"description", description},
              {"promo_type", type},
              {"value", value},
              {"applies_to", appliesTo},
              {"target_value", target},
              {"min_order_amount", minimum},
              {"start_time", start},
              {"end_time", end},
              {"days_of_week", days},
              {"valid_from", nullptr},
              {"valid_until", nullptr},
              {"is_active", active},
              {"created_at", "2026-01-02T08:00:00Z"}};
    if (!store.is_null()) {
        p["store_id"] = store; // administration templates carry no store
    }
    return p;
}

} // namespace

ApiReply StoreOperations::listPromotions(const CallerScope &c)
{
    Json list = Json::array();
    for (const Json &p : state_.promotions) {
        if (p["tenant_id"] != c.tenantId) {
            continue;
        }
        // The contains test must come first: a template has no store_id to read and is listed for
        // each store of the tenant.
        if (p.contains("store_id") && !visibleStore(c, p["store_id"].get<std::string>())) {
            continue;
        }
        list.push_back(withoutKeys(p, {"tenant_id"}));
    }
    return ApiReply::json(200, list);
}

// Always creates a store promotion, never a template, since store_id is taken from the chosen
// store. The checks stop at the first failure, and nothing is stored until all have passed.
ApiReply StoreOperations::createPromotion(const ApiRequest &r, const CallerScope &c)
{
    ApiReply error;
    std::optional<Json> body;
    const Store *store = storeBody(r, c, "Choose a store for the promotion.", body, error);
    if (!store) {
        return error;
    }
    const std::string name = trimmed(text(*body, "name"));
    const std::string type = text(*body, "promo_type");
    const Json value = body->value("value", Json(nullptr));
    // A missing or empty applies_to means the whole order.
    const std::string appliesTo =
        text(*body, "applies_to").empty() ? "order" : text(*body, "applies_to");
    const Json target = cleanText(body->value("target_value", Json(nullptr)));
    const Json minimum = body->value("min_order_amount", Json(nullptr));
    if (name.empty()) {
        return invalid("name is required.");
    }
    if (type != "percentage_off" && type != "cash_off" && type != "bogo" && type != "happy_hour") {
        return invalid("promo_type must be percentage_off, cash_off, bogo or happy_hour.");
    }
    // The type tests come before each get, which would throw on a text. So bogo passes with null,
    // cash_off passes with 120, and percentage_off is refused at 120 but passes at 100.
    if (type == "bogo" ? !(value.is_null() || value.is_number())
                       : !value.is_number() || value.get<double>() < 0 ||
                             (type == "percentage_off" && value.get<double>() > 100)) {
        return invalid("value must be a number (0 to 100 for a percentage).");
    }
    if (appliesTo != "order" && appliesTo != "category" && appliesTo != "product") {
        return invalid("applies_to must be order, category or product.");
    }
    // cleanText has already turned a blank target into null, so a target of spaces is refused here
    // too.
    if (appliesTo != "order" && target.is_null()) {
        return invalid("target_value is required unless the promotion applies to the order.");
    }
    if (!minimum.is_null() && (!minimum.is_number() || minimum.get<double>() < 0)) {
        return invalid("min_order_amount must be a number or null.");
    }
    // Both times are optional, and a missing member counts as null. What is stored is the text as
    // sent, not the parsed minutes.
    for (const char *key : {"start_time", "end_time"}) {
        const Json t = body->value(key, Json(nullptr));
        if (!t.is_null() && (!t.is_string() || !PromotionRules::minutesOf(t.get<std::string>()))) {
            return invalid(std::string(key) + " must be HH:MM or null.");
        }
    }
    const Json days = body->value("days_of_week", Json(nullptr));
    if (!days.is_null() &&
        (!days.is_string() || !PromotionRules::daysOf(days.get<std::string>()))) {
        return invalid("days_of_week must list day numbers 1 to 7 separated by commas, or null.");
    }
    if (!textOrNull(*body, "description")) {
        return invalid("description must be a text or null.");
    }
    // A target sent along with applies_to order is dropped, so a stored order promotion has a null
    // target. New promotions start active and without validity dates.
    Json promotion = {{"id", nextId("prm")},
                      {"tenant_id", c.tenantId},
                      {"store_id", store->id},
                      {"name", name},
                      {"description", cleanText(body->value("description", Json(nullptr)))},
                      {"promo_type", type},
                      {"value", value},
                      {"applies_to", appliesTo},
                      {"target_value", appliesTo == "order" ? Json(nullptr) : target},
                      {"min_order_amount", minimum},
                      {"start_time", body->value("start_time", Json(nullptr))},
                      {"end_time", body->value("end_time", Json(nullptr))},
                      {"days_of_week", days},
                      {"valid_from", nullptr},
                      {"valid_until", nullptr},
                      {"is_active", true},
                      {"created_at", StoreClock::isoUtc(now())}};
    state_.promotions.push_back(promotion);
    return ApiReply::json(201, withoutKeys(promotion, {"tenant_id"}));
}

// The checks give different answers on purpose of order: a template of the tenant gets a 403,
// while a promotion of a store the caller cannot see gets the same 404 as an unknown id.
ApiReply StoreOperations::deletePromotion(const std::string &id, const CallerScope &c)
{
    for (auto it = state_.promotions.begin(); it != state_.promotions.end(); ++it) {
        if ((*it)["tenant_id"] != c.tenantId || (*it)["id"] != id) {
            continue;
        }
        if (!it->contains("store_id")) {
            return ApiReply::error(403, "PROMOTION_READ_ONLY",
                                   "Administration templates cannot be deleted from a store.");
        }
        if (!visibleStore(c, (*it)["store_id"].get<std::string>())) {
            break;
        }
        // erase invalidates the iterator, so the method returns at once instead of continuing the
        // loop.
        state_.promotions.erase(it);
        return ApiReply::json(200, Json{{"id", id}, {"deleted", true}});
    }
    return notFound("Promotion " + id);
}

// Works out which promotions give a discount for a cart, without changing any state. Each is
// judged alone against the same lines and total, so one discount does not reduce the base of the
// next.
ApiReply StoreOperations::evaluate(const ApiRequest &r, const CallerScope &c)
{
    ApiReply error;
    auto body = objectBody(r, error);
    if (!body) {
        return error;
    }
    // A missing items member becomes a null value and is refused, whereas an empty list is
    // accepted.
    const Json &items = body->contains("items") ? (*body)["items"] : Json();
    if (!items.is_array()) {
        return invalid("items must be a list.");
    }
    std::vector<EvaluationLine> lines;
    for (const Json &item : items) {
        if (!item.is_object() || !isStringMember(item, "product_id") || !item.contains("price") ||
            !decimal(item["price"]) || !item.contains("quantity") ||
            !item["quantity"].is_number_integer()) {
            return invalid("Each item needs a product_id, a price and a whole quantity.");
        }
        // The price was checked just above, so the optional holds a value here. A category that is
        // missing or not a text becomes empty.
        lines.push_back({item["product_id"].get<std::string>(), text(item, "category"),
                         *decimal(item["price"]), item["quantity"].get<long long>()});
    }
    double orderTotal = 0;
    // A total sent by the caller wins over the lines and may be a numeric text. Without one, 2 at
    // 4.50 and 1 at 3.00 add up to 12.00.
    if (body->contains("order_total")) {
        const auto total = decimal((*body)["order_total"]);
        if (!total) {
            return invalid("order_total must be a decimal number.");
        }
        orderTotal = *total;
    } else {
        for (const EvaluationLine &l : lines) {
            orderTotal += l.price * static_cast<double>(l.quantity);
        }
    }
    const Store *store = storeOf(c);
    // Days and hours are meant in the store's own time zone, so the current time is converted
    // first; without a store it is taken as UTC.
    const LocalMoment moment = StoreClock::local(store ? store->timezone : "UTC", now());
    Json applied = Json::array();
    for (const Json &p : state_.promotions) {
        if (p["tenant_id"] != c.tenantId ||
            (p.contains("store_id") && !visibleStore(c, p["store_id"].get<std::string>()))) {
            continue;
        }
        // The whole promotion is passed on, as this loop itself tests neither is_active nor the
        // days and times. One that yields no amount is left out of the reply.
        if (const auto amount = PromotionRules::discountFor(p, lines, orderTotal, moment)) {
            applied.push_back({{"promotion_id", p["id"]},
                               {"promotion_name", p["name"]},
                               {"discount_amount", *amount},
                               {"description", p.value("description", Json(nullptr))}});
        }
    }
    return ApiReply::json(200, applied);
}

// --- seed ---

void seed::addPromotions(SalesState &s)
{
    // Replaces the whole list, so anything stored before is lost. The first four entries pass a
    // null store and become templates; the last three name their store. The paused one has to
    // spell out that null to reach the active flag behind it.
    s.promotions = {
        promotion("prm_tpl_weekend", "Weekend 10% Off", "10% off orders of $50 or more on weekends",
                  "percentage_off", 10.0, "order", nullptr, 50.0, nullptr, nullptr, "6,7", nullptr),
        promotion("prm_tpl_coffee_hh", "Coffee Happy Hour",
                  "50 cents off every coffee, 15:00-17:00", "happy_hour", 0.5, "category", "Coffee",
                  nullptr, "15:00", "17:00", "1,2,3,4,5", nullptr),
        promotion("prm_tpl_bakery_bogo", "Bakery Buy 2 Get 1", nullptr, "bogo", nullptr, "category",
                  "Bakery", nullptr, nullptr, nullptr, nullptr, nullptr),
        promotion("prm_tpl_clearance", "Summer Clearance", "Paused", "percentage_off", 30.0,
                  "order", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false),
        promotion("prm_dtn_5off", "Downtown $5 Off $40", nullptr, "cash_off", 5.0, "order", nullptr,
                  40.0, nullptr, nullptr, nullptr, "str_downtown"),
        promotion("prm_dtn_tee", "Classic Tee 20%", "20% off the Classic Tee", "percentage_off",
                  20.0, "product", "prd_001", nullptr, nullptr, nullptr, nullptr, "str_downtown"),
        promotion("prm_hbr_morning", "Harbour Morning Coffee", "15% off coffee before 10:00",
                  "percentage_off", 15.0, "category", "Coffee", nullptr, "07:00", "10:00", nullptr,
                  "str_harbour"),
    };
}

} // namespace devbo
