/*
 * Runs a store's cash shifts from opening to report and sums up the last 30 days of sales. A shift
 * is a Json object in state_.shifts: openShift appends it with status "open", closeShift turns the
 * same object to "closed" and adds the final balances, and shiftReport works out its totals from
 * state_.orders and state_.refunds at request time. openShift first asks openShiftOf, so it adds
 * no second open shift to a store. The tenant id stays in the record for lookups and is stripped
 * from the shift replies.
 */
#include "operation_helpers.h"
#include "store_operations.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <utility>
#include <vector>

namespace devbo
{

using namespace ops;

namespace
{

using Days = std::chrono::duration<long long, std::ratio<86400>>;

} // namespace

// Needs one chosen store in the caller's scope: a caller who may see several stores but has picked
// none gets the 422.
ApiReply StoreOperations::activeShift(const CallerScope &c)
{
    const Store *store = storeOf(c);
    if (!store) {
        return ApiReply::error(422, "STORE_REQUIRED", "Choose a store first.");
    }
    if (const Json *shift = openShiftOf(c.tenantId, store->id)) {
        return ApiReply::json(200, withoutKeys(*shift, {"tenant_id"}));
    }
    // Having no open shift is a normal state, so the status is 200 rather than 404, and the client
    // tells the two cases apart by the empty body.
    return ApiReply{200, "", "application/json", nullptr}; // no open shift: an empty body
}

// Checks run from body and store through the field values to the open-shift conflict. Nothing is
// changed until they have passed, so a refused request adds no shift and uses up no id.
ApiReply StoreOperations::openShift(const ApiRequest &r, const CallerScope &c)
{
    ApiReply error;
    std::optional<Json> body;
    const Store *store = storeBody(r, c, "Choose a store first.", body, error);
    if (!store) {
        return error;
    }
    // A missing opening_balance becomes null, which fails is_number before get<double> could throw
    // on it. Zero is accepted.
    const Json opening = body->value("opening_balance", Json(nullptr));
    if (!opening.is_number() || opening.get<double>() < 0 || !textOrNull(*body, "notes")) {
        return invalid("opening_balance must be a number of 0 or more; notes a text.");
    }
    // Has to come before the push_back: openShiftOf returns the first match, so a second open
    // shift in the same store would stay hidden behind the first.
    if (openShiftOf(c.tenantId, store->id)) {
        return ApiReply::error(409, "SHIFT_ALREADY_OPEN", "This store already has an open shift.");
    }
    Json shift = {{"id", nextId("shf")},
                  {"tenant_id", c.tenantId},
                  {"store_id", store->id},
                  {"status", "open"},
                  {"opening_balance", opening.get<double>()},
                  {"notes", text(*body, "notes")},
                  {"opened_by", c.userId},
                  {"opened_at", StoreClock::isoUtc(now())}};
    state_.shifts.push_back(shift);
    return ApiReply::json(200, withoutKeys(shift, {"tenant_id"}));
}

// An unknown id, another tenant's shift and a shift in a store the caller can't see get the same
// 404, so the reply doesn't tell which it was.
ApiReply StoreOperations::closeShift(const std::string &id, const ApiRequest &r,
                                     const CallerScope &c)
{
    Json *shift = findIn(state_.shifts, c.tenantId, id);
    if (!shift || !visibleStore(c, (*shift)["store_id"].get<std::string>())) {
        return notFound("Shift " + id);
    }
    ApiReply error;
    auto body = objectBody(r, error);
    if (!body) {
        return error;
    }
    const Json closing = body->value("closing_balance", Json(nullptr));
    const Json actual = body->value("actual_balance", Json(nullptr));
    if (!closing.is_number() || !actual.is_number() || !textOrNull(*body, "notes")) {
        return invalid("closing_balance and actual_balance must be numbers; notes a text.");
    }
    // Tested after the body, so a malformed request on a closed shift gets the validation error,
    // not the 409. Past this point nothing is refused, and the fields change together.
    if ((*shift)["status"] != "open") {
        return ApiReply::error(409, "SHIFT_NOT_OPEN", "This shift is already closed.");
    }
    (*shift)["status"] = "closed";
    (*shift)["closing_balance"] = closing.get<double>();
    (*shift)["actual_balance"] = actual.get<double>();
    // A missing or null note keeps the one given at opening; a text, even an empty one, replaces
    // it.
    if (body->contains("notes") && (*body)["notes"].is_string()) {
        (*shift)["notes"] = (*body)["notes"];
    }
    (*shift)["closed_by"] = c.userId;
    (*shift)["closed_at"] = StoreClock::isoUtc(now());
    return ApiReply::json(200, withoutKeys(*shift, {"tenant_id"}));
}

// Accepts open and closed shifts alike and stores nothing, so the report on an open shift is an
// interim one that later sales can change.
ApiReply StoreOperations::shiftReport(const std::string &id, const CallerScope &c)
{
    const Json *shift = findIn(state_.shifts, c.tenantId, id);
    if (!shift || !visibleStore(c, (*shift)["store_id"].get<std::string>())) {
        return notFound("Shift " + id);
    }
    int orders = 0, refunds = 0;
    double revenue = 0, refunded = 0, cash = 0, card = 0, qr = 0, other = 0;
    for (const OrderRecord &o : state_.orders) {
        // shift_id alone ties an order to the shift; tenant and store were settled when the shift
        // itself was looked up.
        if (o.order["shift_id"] != (*shift)["id"]) {
            continue;
        }
        ++orders;
        const double total = o.order["total"].get<double>();
        revenue += total;
        // The conditional chain below yields a reference to one of the four sums, so += changes
        // that variable: a card sale of 12.50 raises card by 12.50. Other methods fall into other,
        // so the four sums together match revenue.
        const std::string method = text(o.order, "payment_method");
        (method == "cash" ? cash : method == "card" ? card : method == "qr" ? qr : other) += total;
    }
    // Refunds are matched by their own shift_id and don't reduce revenue: sales of 100 with a
    // refund of 20 give total_revenue 100 and total_refund_amount 20.
    for (const Json &rf : state_.refunds) {
        if (rf["shift_id"] == (*shift)["id"]) {
            ++refunds;
            refunded += rf["refunded_amount"].get<double>();
        }
    }
    Json report = {{"id", "rpt_" + id},
                   {"shift_id", id},
                   {"store_id", (*shift)["store_id"]},
                   {"status", (*shift)["status"]},
                   {"total_orders", orders},
                   {"total_revenue", cents(revenue)},
                   {"total_refunds", refunds},
                   {"total_refund_amount", cents(refunded)},
                   {"cash_total", cents(cash)},
                   {"card_total", cents(card)},
                   {"qr_total", cents(qr)},
                   {"other_total", cents(other)},
                   {"opening_balance", (*shift)["opening_balance"]}};
    // closeShift writes these two balances, so an open shift doesn't have them yet. With closing
    // 250 and actual 245.50 the discrepancy is -4.50; a negative value means money is short.
    if ((*shift)["status"] == "closed") {
        const double closing = (*shift)["closing_balance"].get<double>();
        const double actual = (*shift)["actual_balance"].get<double>();
        report["closing_balance"] = closing;
        report["actual_balance"] = actual;
        report["discrepancy"] = cents(actual - closing); // counted minus expected
    }
    report["generated_at"] = StoreClock::isoUtc(now());
    return ApiReply::json(200, report);
}

ApiReply StoreOperations::analytics(const CallerScope &c)
{
    const auto from = now() - Days(30);
    int orders = 0;
    double revenue = 0;
    std::vector<std::pair<std::string, double>> methods;
    std::map<std::string, long long> sold;
    for (const OrderRecord &o : state_.orders) {
        if (o.order["tenant_id"] != c.tenantId ||
            !visibleStore(c, o.order["store_id"].get<std::string>())) {
            continue;
        }
        const auto at = StoreClock::parseIsoUtc(text(o.order, "created_at"));
        // Both ends of the window count as inside. An order whose time can't be parsed is left out
        // of all figures.
        if (!at || *at < from || *at > now()) {
            continue;
        }
        ++orders;
        const double total = o.order["total"].get<double>();
        revenue += total;
        const std::string method = text(o.order, "payment_method");
        // The vector keeps methods in the order they were first met, and the stable sort below
        // preserves that order between equal amounts.
        auto it = std::find_if(methods.begin(), methods.end(),
                               [&](const auto &m) { return m.first == method; });
        if (it == methods.end()) {
            methods.emplace_back(method, total);
        } else {
            it->second += total;
        }
        for (const Json &line : o.order["items"]) {
            sold[text(line, "name")] += line.value("quantity", 0LL);
        }
    }
    std::stable_sort(methods.begin(), methods.end(),
                     [](const auto &a, const auto &b) { return a.second > b.second; });
    Json paymentMethods = Json::object();
    for (const auto &[method, amount] : methods) {
        paymentMethods[method] = cents(amount);
    }
    // The map hands over products in name order and the stable sort keeps it among equal
    // quantities, so a tie for fifth place goes to the name that sorts first.
    std::vector<std::pair<std::string, long long>> top(sold.begin(), sold.end());
    std::stable_sort(top.begin(), top.end(),
                     [](const auto &a, const auto &b) { return a.second > b.second; });
    Json topProducts = Json::object();
    for (std::size_t i = 0; i < top.size() && i < 5; ++i) {
        topProducts[top[i].first] = top[i].second;
    }
    // Without orders the average is set to 0.0, which avoids dividing by zero.
    return ApiReply::json(200, Json{{"period_days", 30},
                                    {"total_revenue", cents(revenue)},
                                    {"total_orders", orders},
                                    {"avg_order_value", orders ? cents(revenue / orders) : 0.0},
                                    {"payment_methods", paymentMethods},
                                    {"top_products", topProducts}});
}

} // namespace devbo
