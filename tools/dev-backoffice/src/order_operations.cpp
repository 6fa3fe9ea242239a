/*
 * Records posted sales, moves store stock, and handles the stock conflicts and refunds that
 * follow. A sale enters through postOrder, which validates it, answers a repeat from the stored
 * reply, and otherwise appends an OrderRecord and lowers the balances in data_. A line short of
 * stock adds a conflict tied to the order by order_ref, and resolveConflict completes the order
 * once the last of them is closed. A refund works on that same record, spends an approval and puts
 * units back. The listings read the same state_, so they show later changes, while the reply kept
 * for repeats does not change.
 */
#include "operation_helpers.h"
#include "store_operations.h"

#include <algorithm>
#include <map>

namespace devbo
{

using namespace ops;

// Builds the stored order from the payload, keeping only the members named here. The value()
// defaults apply to missing members only, so an explicit null stays null. It checks nothing
// itself: each item must already be an object, since value() throws on other types.
Json orderFromPayload(const Json &p, const std::string &id, const std::string &tenantId,
                      const std::string &storeId, const std::string &createdAt)
{
    Json items = Json::array();
    for (const Json &i : p.value("items", Json::array())) {
        items.push_back({{"product_id", i.value("product_id", Json(nullptr))},
                         {"sku", i.value("sku", Json(nullptr))},
                         {"name", i.value("name", Json(nullptr))},
                         {"price", i.value("price", Json(nullptr))},
                         {"quantity", i.value("quantity", Json(1))},
                         {"selected_size", i.value("selected_size", Json(nullptr))},
                         {"selected_color", i.value("selected_color", Json(nullptr))},
                         {"notes", i.value("notes", Json(nullptr))}});
    }
    // text() gives "" for a missing or non-text member, so both cases take the defaults below.
    // "dineIn" and "dine_in" are both stored as "dine_in", no type becomes "takeaway", and another
    // text is kept as sent.
    const std::string type = text(p, "order_type");
    const std::string paid = text(p, "payment_method");
    return Json{{"id", id},
                {"receipt_id", text(p, "receipt_id")},
                {"tenant_id", tenantId},
                {"store_id", storeId},
                {"status", "completed"},
                {"created_at", createdAt},
                {"customer_name", p.value("customer_name", Json(nullptr))},
                {"customer_id", p.value("customer_id", Json(nullptr))},
                {"customer_group_id", p.value("customer_group_id", Json(nullptr))},
                {"discount_type", p.value("discount_type", Json("none"))},
                {"discount_value", p.value("discount_value", Json(0.0))},
                {"discount_amount", p.value("discount_amount", Json(0.0))},
                {"tax_rate", p.value("tax_rate", Json(0.1))},
                {"tax_amount", p.value("tax_amount", Json(0.0))},
                {"subtotal", p.value("subtotal", Json(0.0))},
                {"total", p.value("total", Json(0.0))},
                {"order_type", type == "dineIn" || type == "dine_in" ? "dine_in"
                               : type.empty()                        ? "takeaway"
                                                                     : type},
                {"table_number", p.value("table_number", Json(nullptr))},
                {"payment_method", paid.empty() ? "cash" : paid},
                {"items", items},
                {"refunded_amount", 0.0},
                {"shift_id", nullptr},
                {"cashier_id", nullptr},
                {"approval_request_id", nullptr}};
}

// Parsing into nlohmann::json sorts object members by name, so {"b":1,"a":2} and {"a":2,"b":1}
// both give {"a":2,"b":1}. Arrays keep their order, so the same items listed in another order give
// a different key.
std::string requestKeyOf(const Json &body)
{
    // Member order does not make a different sale.
    return nlohmann::json::parse(body.dump()).dump();
}

// Checks come first, then the repeat lookup, then the approval, and only after that are the order
// and stock written, so a refusal here leaves no half-recorded sale.
ApiReply StoreOperations::postOrder(const ApiRequest &r, const CallerScope &c)
{
    ApiReply error;
    std::optional<Json> body;
    const Store *store = storeBody(r, c, "Choose a store before selling.", body, error);
    if (!store) {
        return error;
    }
    const std::string receipt = trimmed(text(*body, "receipt_id"));
    if (receipt.empty() || receipt.size() > 64) {
        return invalid("receipt_id must be a text of 1 to 64 characters.");
    }
    // The conditional yields a temporary copy, which the const reference keeps alive until the
    // function returns. Missing items become a null value and fail the array test.
    const Json &items = body->contains("items") ? (*body)["items"] : Json();
    if (!items.is_array() || items.empty()) {
        return invalid("items must list at least one line.");
    }
    // The order of the tests matters: type checks come before get(), which would throw on a wrong
    // type. A price may be a number or a numeric text, but a quantity such as 1.5 or "2" is
    // refused.
    for (const Json &item : items) {
        if (!item.is_object() || !item.contains("product_id") || !item["product_id"].is_string() ||
            !item.contains("quantity") || !item["quantity"].is_number_integer() ||
            item["quantity"].get<long long>() < 1 || !item.contains("price") ||
            !decimal(item["price"])) {
            return invalid("Each item needs a product_id, a whole quantity of at least 1 and a "
                           "price.");
        }
    }
    // These must be JSON numbers, not numeric texts: refund later reads the stored total with
    // get<double>(), which throws on a text.
    for (const char *key : {"subtotal", "total", "tax_amount"}) {
        if (!body->contains(key) || !(*body)[key].is_number()) {
            return invalid(std::string(key) + " must be a number.");
        }
    }
    const std::string discountType = text(*body, "discount_type");
    if (!discountType.empty() && discountType != "none" && discountType != "percentage" &&
        discountType != "cash") {
        return invalid("discount_type must be none, percentage or cash.");
    }

    // The same receipt id and the same body is the same sale posted again.
    const std::string key = requestKeyOf(*body);
    const Time postedAt = now();
    // This runs before the approval check because the first post already marked its approval used;
    // a repeat carrying the same approval would otherwise get a 403. Each repeat moves lastPosted,
    // so the window counts from the latest post, and abs() also covers a clock that was set back.
    for (OrderRecord &o : state_.orders) {
        if (o.order["tenant_id"] == c.tenantId && o.order["store_id"] == store->id &&
            o.order["receipt_id"] == receipt && o.requestKey == key &&
            std::chrono::abs(postedAt - o.lastPosted) < kRetryWindow) {
            o.lastPosted = postedAt;
            return ApiReply{201, o.firstReply, "application/json", nullptr};
        }
    }

    // An approval is optional for a sale, but one that is named must exist for this tenant, be for
    // a discount and be unused.
    const std::string approvalId = trimmed(r.header("x-approval-request-id"));
    Json *approval = nullptr;
    if (!approvalId.empty()) {
        for (Json &a : state_.approvals) {
            if (a["tenant_id"] == c.tenantId && idText(a["id"]) == approvalId) {
                approval = &a;
            }
        }
        if (!approval || (*approval)["operation"] != "pos.discount.apply" ||
            !(*approval)["used_by"].is_null()) {
            return ApiReply::error(403, "APPROVAL_INVALID",
                                   "The approval does not cover this sale.");
        }
    }

    // No refusal follows from here on, so the approval can be marked used and stock taken.
    Json order =
        orderFromPayload(*body, nextId("ord"), c.tenantId, store->id, StoreClock::isoUtc(now()));
    order["cashier_id"] = c.userId;
    if (const Json *shift = openShiftOf(c.tenantId, store->id)) {
        order["shift_id"] = (*shift)["id"];
    }
    if (approval) {
        order["approval_request_id"] = approvalId;
        (*approval)["used_by"] = order["id"];
    }

    // Stock leaves the store's shelves; a line asking for more than there is becomes a conflict.
    for (const Json &item : items) {
        // Lines are handled one after another, each seeing what earlier ones left. With 5 in stock
        // and two lines of 3 for one product, the first leaves 2, and the second records a
        // conflict with 3 requested and 2 available, then takes those 2.
        const std::string productId = item["product_id"].get<std::string>();
        double wanted = static_cast<double>(item["quantity"].get<long long>());
        double available = 0;
        bool known = false;
        for (const StockBalance &b : data_.balances) {
            if (b.productId == productId && b.storeId == store->id) {
                available += b.available;
                known = true;
            }
        }
        // A product with no balance row in this store has no tracked stock, so it sells without a
        // conflict. A row holding 0 does count as known and leads to one.
        if (!known) {
            continue;
        }
        if (wanted > available) {
            state_.conflicts.push_back({{"id", nextId("cnf")},
                                        {"order_id", receipt},
                                        {"order_ref", order["id"]},
                                        {"tenant_id", c.tenantId},
                                        {"store_id", store->id},
                                        {"product_id", productId},
                                        {"requested_qty", item["quantity"]},
                                        {"available_qty", wholeOrDecimal(available)},
                                        {"resolved", false},
                                        {"created_at", order["created_at"]}});
            order["status"] = "review_required";
        }
        // Drains the matching rows in order until the line is met. Rows of 2 and 3 with 4 wanted
        // end at 0 and 1. The min() keeps a short sale from taking more than a row holds.
        for (StockBalance &b : data_.balances) {
            if (b.productId == productId && b.storeId == store->id && wanted > 0) {
                const double taken = std::min(wanted, b.available);
                b.available -= taken;
                wanted -= taken;
            }
        }
    }

    // Built after the stock loop so that the record and its reply carry a "review_required"
    // status. firstReply is a snapshot: later refunds or resolved conflicts change the order but
    // not what a repeat receives.
    OrderRecord record{order, key, ApiReply::json(201, order).body, postedAt};
    state_.orders.push_back(record);
    return ApiReply{201, record.firstReply, "application/json", nullptr};
}

// Walks the records backwards, so the latest recorded sale comes first. The limit counts only
// orders the caller may see, and 0 means no limit.
ApiReply StoreOperations::listOrders(const CallerScope &c)
{
    Json list = Json::array();
    for (auto it = state_.orders.rbegin(); it != state_.orders.rend(); ++it) {
        if (orderListLimit_ > 0 && list.size() >= orderListLimit_) {
            break;
        }
        if (it->order["tenant_id"] == c.tenantId &&
            visibleStore(c, it->order["store_id"].get<std::string>())) {
            list.push_back(it->order);
        }
    }
    return ApiReply::json(200, list);
}

// Takes no caller, so it covers the orders of every tenant and store, in the order they were
// recorded. refunded_amount is the running sum at the time of the call.
Json StoreOperations::salesSummary() const
{
    Json list = Json::array();
    for (const OrderRecord &o : state_.orders) {
        list.push_back({{"id", o.order["id"]},
                        {"receipt_id", o.order["receipt_id"]},
                        {"store_id", o.order["store_id"]},
                        {"created_at", o.order["created_at"]},
                        {"payment_method", o.order["payment_method"]},
                        {"total", o.order["total"]},
                        {"refunded_amount", o.order["refunded_amount"]}});
    }
    return list;
}

// Lists resolved conflicts as well as open ones, oldest first; tenant_id serves the filter and is
// left out of the reply.
ApiReply StoreOperations::listConflicts(const CallerScope &c)
{
    Json list = Json::array();
    for (const Json &k : state_.conflicts) {
        if (k["tenant_id"] == c.tenantId && visibleStore(c, k["store_id"].get<std::string>())) {
            list.push_back(withoutKeys(k, {"tenant_id"}));
        }
    }
    return ApiReply::json(200, list);
}

// A conflict of another tenant or of a store the caller cannot see gives the same 404 as an
// unknown id.
ApiReply StoreOperations::resolveConflict(const std::string &id, const CallerScope &c)
{
    for (Json &k : state_.conflicts) {
        if (k["tenant_id"] != c.tenantId || k["id"] != id ||
            !visibleStore(c, k["store_id"].get<std::string>())) {
            continue;
        }
        // Must be set before the search below, or this conflict would count as still open and its
        // sale would never settle.
        k["resolved"] = true;
        k["resolved_by"] = c.userId;
        k["resolved_at"] = StoreClock::isoUtc(now());
        // The sale is settled once none of its conflicts is open.
        const Json ref = k["order_ref"];
        // A sale with two short lines has two conflicts under one order_ref: resolving the first
        // leaves it in review, resolving the second completes it.
        const bool open =
            std::any_of(state_.conflicts.begin(), state_.conflicts.end(), [&](const Json &o) {
                return o["order_ref"] == ref && !o["resolved"].get<bool>();
            });
        for (OrderRecord &o : state_.orders) {
            if (o.order["id"] == ref && !open && o.order["status"] == "review_required") {
                o.order["status"] = "completed";
            }
        }
        return ApiReply::json(200, withoutKeys(k, {"tenant_id"}));
    }
    return notFound("Conflict " + id);
}

// Checks the approval before the body, so a request without one gets a 403 even if its body is
// malformed. The approval is spent only after all checks pass, so a refused refund can be sent
// again with it.
ApiReply StoreOperations::refund(const std::string &orderId, const ApiRequest &r,
                                 const CallerScope &c)
{
    OrderRecord *record = findOrder(c, orderId);
    if (!record) {
        return notFound("Order " + orderId);
    }
    Json &order = record->order;
    const std::string approvalId = trimmed(r.header("x-approval-request-id"));
    if (approvalId.empty()) {
        return ApiReply::error(403, "APPROVAL_REQUIRED", "A supervisor approval is required.");
    }
    Json *approval = nullptr;
    for (Json &a : state_.approvals) {
        if (a["tenant_id"] == c.tenantId && idText(a["id"]) == approvalId) {
            approval = &a;
        }
    }
    // A null resource_id covers any sale of the tenant; otherwise it must equal the order's id or
    // its receipt id. The parameter is const, so the member has to be present: operator[] on a
    // const Json does not add missing keys.
    const auto coversOrder = [&](const Json &a) {
        const Json &res = a["resource_id"];
        return res.is_null() || res == order["id"] || res == order["receipt_id"];
    };
    if (!approval || (*approval)["operation"] != "pos.sale.refund" ||
        !(*approval)["used_by"].is_null() || !coversOrder(*approval)) {
        return ApiReply::error(403, "APPROVAL_INVALID", "The approval does not cover this refund.");
    }

    ApiReply error;
    auto body = objectBody(r, error);
    if (!body) {
        return error;
    }
    const Json amountValue = body->value("refunded_amount", Json(nullptr));
    // A missing or non-number amount becomes 0 and is refused by the test below.
    const double amount = amountValue.is_number() ? amountValue.get<double>() : 0.0;
    const Json &items = body->contains("items") ? (*body)["items"] : Json();
    if (amount <= 0 || !items.is_array() || items.empty()) {
        return invalid("refunded_amount must be above 0 and items must list what comes back.");
    }
    // Units are totalled per product id, so lines differing only in size or color share one count,
    // and splitting a request over several lines does not get past the limit.
    std::map<std::string, long long> sold, returned, asked;
    for (const Json &line : order["items"]) {
        sold[text(line, "product_id")] += line.value("quantity", 0LL);
    }
    for (const Json &rf : state_.refunds) {
        if (rf["order_ref"] == order["id"]) {
            for (const Json &line : rf["items"]) {
                returned[text(line, "product_id")] += line.value("quantity", 0LL);
            }
        }
    }
    for (const Json &line : items) {
        if (!line.is_object() || !line.contains("product_id") || !line["product_id"].is_string() ||
            !line.contains("quantity") || !line["quantity"].is_number_integer() ||
            line["quantity"].get<long long>() < 1 || !line.contains("price") ||
            !decimal(line["price"])) {
            return invalid("Each item needs a product_id, a whole quantity of at least 1 and a "
                           "price.");
        }
        asked[line["product_id"].get<std::string>()] += line["quantity"].get<long long>();
    }
    // With 3 sold and 1 already returned, asking for 2 passes and asking for 3 is refused. A
    // product not in the sale reads as 0 sold, since operator[] on the map adds a zero.
    for (const auto &[product, qty] : asked) {
        if (qty + returned[product] > sold[product]) {
            return ApiReply::error(422, "REFUND_EXCEEDS_SALE",
                                   "More units of " + product + " than the sale has left.");
        }
    }
    // The half-cent margin absorbs floating-point error. For a total of 10.00 with 3.00 refunded,
    // 7.00 passes and 7.01 does not.
    const double left = order["total"].get<double>() - order["refunded_amount"].get<double>();
    if (amount > left + 0.005) {
        return ApiReply::error(422, "REFUND_EXCEEDS_SALE",
                               "The refund is more than the sale has left.");
    }

    Json refund = {{"id", nextId("rfd")},
                   {"order_id", order["receipt_id"]},
                   {"order_ref", order["id"]},
                   {"store_id", order["store_id"]},
                   {"refunded_amount", amount},
                   {"items", items},
                   {"approval_request_id", approvalId},
                   {"shift_id", nullptr},
                   {"created_by", c.userId},
                   {"created_at", StoreClock::isoUtc(now())}};
    // This is the shift open now in the order's store, which may differ from the one the sale was
    // made in; it stays null when none is open.
    if (const Json *shift = openShiftOf(c.tenantId, order["store_id"].get<std::string>())) {
        refund["shift_id"] = (*shift)["id"];
    }
    (*approval)["used_by"] = refund["id"];
    // order refers to the stored record, so the next refund and the listings see the new sum.
    order["refunded_amount"] = order["refunded_amount"].get<double>() + amount;
    for (const auto &[product, qty] : asked) {
        for (StockBalance &b : data_.balances) {
            if (b.productId == product && b.storeId == order["store_id"]) {
                b.available += static_cast<double>(qty);
                // Credits the first matching row only; without the break, a product with several
                // rows in the store would get the full quantity back in each.
                break;
            }
        }
    }
    state_.refunds.push_back(refund);
    return ApiReply::json(200, refund);
}

} // namespace devbo
