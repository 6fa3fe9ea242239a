/*
 * Dispatches requests for the trading endpoints, provides the lookups their handlers share, and
 * turns the trading state into JSON and back. A path is first claimed by prefix in handles, then
 * handle splits it into segments and calls the one method whose pattern and HTTP method both fit.
 * The handlers work on state_, which is seeded at construction, and on the workspace data held by
 * reference. The lookups compare the tenant and return pointers into those containers, so a result
 * must be used before the container grows, shrinks or is replaced by applyStateJson.
 */
#include "store_operations.h"

#include "operation_helpers.h"

#include <algorithm>
#include <cstdio>

namespace devbo
{

using namespace ops;

// The seed needs the current time, so state_ must stay declared after clock_ in the class: members
// are initialised in declaration order, and clock_() has to run on the moved-in clock. The caller
// must pass a callable clock, as it is invoked right here, and must keep data alive as long as
// this object.
StoreOperations::StoreOperations(WorkspaceData &data, Clock clock,
                                 std::shared_ptr<const ReleaseSigner> signer)
    : data_(data), clock_(std::move(clock)), signer_(std::move(signer)),
      state_(buildSalesSeed(data, clock_()))
{
}

// Claims whole path segments only: the added slash keeps "/api/v1/pos/orders2" from counting as
// "/api/v1/pos/orders". A claimed path need not have an endpoint; "/api/v1/pos/analytics" is
// claimed here, yet handle answers it with 404. A new resource needs its prefix in this table as
// well as its patterns in handle.
bool StoreOperations::handles(const std::string &path)
{
    static const char *prefixes[] = {
        "/api/v1/pos/orders",          "/api/v1/approvals/supervisor-authorizations",
        "/api/v1/pos/promotions",      "/api/v1/pos/customers",
        "/api/v1/pos/customer-groups", "/api/v1/pos/shifts",
        "/api/v1/pos/analytics",       "/api/v1/notifications",
        "/api/v1/desktop-updates",
    };
    for (const char *p : prefixes) {
        const std::string prefix = p;
        if (path == prefix || path.rfind(prefix + "/", 0) == 0) {
            return true;
        }
    }
    return false;
}

ApiReply StoreOperations::handle(const ApiRequest &r, const CallerScope &c)
{
    const auto seg = segmentsOf(r.path);
    const std::string &m = r.method;
    std::string id;
    bool known = false;
    // Tests path before method, so a path that fits with the wrong method still leaves its trace
    // in known. On a match, id holds the segment at "*" for the handler call that follows.
    const auto is = [&](const char *method, std::initializer_list<const char *> pattern) {
        if (!matches(seg, pattern, id)) {
            return false;
        }
        known = true;
        return m == method;
    };

    if (is("GET", {"api", "v1", "pos", "orders", "conflicts"})) {
        return listConflicts(c);
    }
    if (is("POST", {"api", "v1", "pos", "orders", "conflicts", "*", "resolve"})) {
        return resolveConflict(id, c);
    }
    if (is("GET", {"api", "v1", "pos", "orders"})) {
        return listOrders(c);
    }
    if (is("POST", {"api", "v1", "pos", "orders"})) {
        return postOrder(r, c);
    }
    if (is("POST", {"api", "v1", "pos", "orders", "*", "refunds"})) {
        return refund(id, r, c);
    }
    if (is("POST", {"api", "v1", "approvals", "supervisor-authorizations"})) {
        return authorize(r, c);
    }
    if (is("POST", {"api", "v1", "pos", "promotions", "evaluate"})) {
        return evaluate(r, c);
    }
    if (is("GET", {"api", "v1", "pos", "promotions"})) {
        return listPromotions(c);
    }
    if (is("POST", {"api", "v1", "pos", "promotions"})) {
        return createPromotion(r, c);
    }
    // Keeps "evaluate" from being taken as a promotion id. DELETE on that path then ends in 405,
    // because the POST pattern above has already set known. The size test comes first so that
    // seg[4] exists.
    if (seg.size() == 5 && seg[4] != "evaluate" &&
        is("DELETE", {"api", "v1", "pos", "promotions", "*"})) {
        return deletePromotion(id, c);
    }
    if (is("GET", {"api", "v1", "pos", "customers"})) {
        return listCustomers(r, c);
    }
    if (is("POST", {"api", "v1", "pos", "customers"})) {
        // POST and PATCH share one method; the empty id marks the request that names no existing
        // customer.
        return saveCustomer(r, c, {});
    }
    if (is("PATCH", {"api", "v1", "pos", "customers", "*"})) {
        return saveCustomer(r, c, id);
    }
    if (is("DELETE", {"api", "v1", "pos", "customers", "*"})) {
        return deleteCustomer(id, c);
    }
    if (is("GET", {"api", "v1", "pos", "customer-groups"})) {
        return listGroups(c);
    }
    if (is("POST", {"api", "v1", "pos", "customer-groups"})) {
        return saveGroup(r, c, {});
    }
    if (is("PATCH", {"api", "v1", "pos", "customer-groups", "*"})) {
        return saveGroup(r, c, id);
    }
    if (is("DELETE", {"api", "v1", "pos", "customer-groups", "*"})) {
        return deleteGroup(id, c);
    }
    if (is("GET", {"api", "v1", "pos", "shifts", "active"})) {
        return activeShift(c);
    }
    if (is("POST", {"api", "v1", "pos", "shifts"})) {
        return openShift(r, c);
    }
    if (is("POST", {"api", "v1", "pos", "shifts", "*", "close"})) {
        return closeShift(id, r, c);
    }
    if (is("GET", {"api", "v1", "pos", "shifts", "*", "report"})) {
        return shiftReport(id, c);
    }
    if (is("GET", {"api", "v1", "pos", "analytics", "summary"})) {
        return analytics(c);
    }
    if (is("GET", {"api", "v1", "notifications", "inbox"})) {
        return inbox(c);
    }
    if (is("POST", {"api", "v1", "notifications", "*", "read"})) {
        return markNotification(id, "read_at", c);
    }
    if (is("POST", {"api", "v1", "notifications", "*", "dismiss"})) {
        return markNotification(id, "dismissed_at", c);
    }
    if (is("POST", {"api", "v1", "desktop-updates", "check"})) {
        return updateCheck(r, c);
    }
    // PUT on /api/v1/pos/orders fits a pattern but no method and gets 405; a path that fits no
    // pattern gets 404.
    return known ? ApiReply::error(405, "METHOD_NOT_ALLOWED", m + " is not allowed on " + r.path)
                 : ApiReply::error(404, "NOT_FOUND", "No endpoint at " + r.path);
}

// A chosen store narrows the view to that store alone, even when the account may use others; the
// account's list counts only when no store is chosen.
bool StoreOperations::visibleStore(const CallerScope &c, const std::string &storeId) const
{
    if (!c.storeId.empty()) {
        return storeId == c.storeId;
    }
    return std::find(c.storeIds.begin(), c.storeIds.end(), storeId) != c.storeIds.end();
}

OrderRecord *StoreOperations::findOrder(const CallerScope &c, const std::string &id)
{
    // The server id first; a receipt id names the newest sale that carries it.
    OrderRecord *byReceipt = nullptr;
    for (OrderRecord &o : state_.orders) {
        if (o.order["tenant_id"] != c.tenantId ||
            !visibleStore(c, o.order["store_id"].get<std::string>())) {
            continue;
        }
        if (o.order["id"] == id) {
            return &o;
        }
        if (o.order["receipt_id"] == id) {
            // Keeps scanning, since a later sale may match by server id. Sales are stored oldest
            // first, so each overwrite moves to a newer one: with the receipt id at positions 2
            // and 7, position 7 is returned.
            byReceipt = &o;
        }
    }
    return byReceipt;
}

Json *StoreOperations::findIn(std::vector<Json> &list, const std::string &tenantId,
                              const std::string &id)
{
    for (Json &j : list) {
        if (j["tenant_id"] == tenantId && j["id"] == id) {
            return &j;
        }
    }
    return nullptr;
}

Json *StoreOperations::openShiftOf(const std::string &tenantId, const std::string &storeId)
{
    for (Json &s : state_.shifts) {
        if (s["tenant_id"] == tenantId && s["store_id"] == storeId && s["status"] == "open") {
            return &s;
        }
    }
    return nullptr;
}

// Null when the caller has no chosen store; it does not fall back to storeIds, even if that list
// has a single entry.
const Store *StoreOperations::storeOf(const CallerScope &c) const
{
    for (const Store &s : data_.stores) {
        if (s.tenantId == c.tenantId && s.id == c.storeId) {
            return &s;
        }
    }
    return nullptr;
}

// Callers must test the returned pointer, not body: when only the store is missing, body is
// already filled.
const Store *StoreOperations::storeBody(const ApiRequest &r, const CallerScope &c,
                                        const char *noStore, std::optional<Json> &body,
                                        ApiReply &error) const
{
    body = objectBody(r, error);
    if (!body)
        return nullptr;
    const Store *store = storeOf(c);
    if (!store)
        error = ApiReply::error(422, "STORE_REQUIRED", noStore);
    return store;
}

// Each prefix counts separately from 1, as a new map entry starts at 0 and is incremented before
// printing: "ord" gives ord_0001, then ord_0002. Four digits is a minimum width, so 10000 follows
// 9999 uncut, and the buffer fits any int.
std::string StoreOperations::nextId(const std::string &prefix)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d", ++state_.counters[prefix]);
    return prefix + "_" + buf;
}

Json StoreOperations::toStateJson() const
{
    Json orders = Json::array();
    for (const OrderRecord &o : state_.orders) {
        orders.push_back({{"order", o.order},
                          {"key", o.requestKey},
                          {"first_reply", o.firstReply},
                          {"last_posted_ms", std::chrono::duration_cast<std::chrono::milliseconds>(
                                                 o.lastPosted.time_since_epoch())
                                                 .count()}});
    }
    // Balances belong to the workspace data, but are saved here so that stock and sales come back
    // from the same snapshot.
    Json balances = Json::array();
    for (const StockBalance &b : data_.balances) {
        balances.push_back({{"product_id", b.productId},
                            {"store_id", b.storeId},
                            {"location", b.location},
                            {"available", b.available}});
    }
    return Json{{"orders", orders},
                {"conflicts", state_.conflicts},
                {"refunds", state_.refunds},
                {"approvals", state_.approvals},
                {"promotions", state_.promotions},
                {"customers", state_.customers},
                {"groups", state_.groups},
                {"shifts", state_.shifts},
                {"notifications", state_.notifications},
                {"update_reports", state_.updateReports},
                {"counters", state_.counters},
                {"balances", balances}};
}

// Replaces the state instead of merging into it. A non-object leaves everything as it was, while
// an object lacking a list empties that list, seeded entries included. Balances differ: without
// that key the current stock stays.
void StoreOperations::applyStateJson(const Json &s)
{
    if (!s.is_object()) {
        return;
    }
    const auto list = [&](const char *key) {
        std::vector<Json> out;
        for (const Json &j : s.value(key, Json::array())) {
            out.push_back(j);
        }
        return out;
    };
    state_.orders.clear();
    for (const Json &o : s.value("orders", Json::array())) {
        // A state file from before the retry window: its sales count as just posted.
        const Time lastPosted =
            o.contains("last_posted_ms")
                ? Time{std::chrono::milliseconds{o.value("last_posted_ms", std::int64_t{0})}}
                : now();
        state_.orders.push_back({o.value("order", Json::object()), o.value("key", ""),
                                 o.value("first_reply", ""), lastPosted});
    }
    state_.conflicts = list("conflicts");
    state_.refunds = list("refunds");
    state_.approvals = list("approvals");
    state_.promotions = list("promotions");
    state_.customers = list("customers");
    state_.groups = list("groups");
    state_.shifts = list("shifts");
    state_.notifications = list("notifications");
    state_.updateReports = list("update_reports");
    // Restored with the records so that new ids continue after the saved ones: a counter saved as
    // 41 makes the next id end in 0042.
    state_.counters = s.value("counters", std::map<std::string, int>{});
    // The check must come before s["balances"], because indexing a const Json with a missing key
    // is undefined.
    if (s.contains("balances")) {
        data_.balances.clear();
        for (const Json &b : s["balances"]) {
            data_.balances.push_back({b.value("product_id", ""), b.value("store_id", ""),
                                      b.value("location", ""), b.value("available", 0.0)});
        }
    }
}

} // namespace devbo
