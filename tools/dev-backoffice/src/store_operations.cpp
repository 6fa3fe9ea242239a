#include "store_operations.h"

#include "promotion_rules.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <set>

namespace devbo
{
namespace
{

using Days = std::chrono::duration<long long, std::ratio<86400>>;

std::vector<std::string> segmentsOf(const std::string &path)
{
    std::vector<std::string> out;
    std::size_t pos = 1;
    while (pos <= path.size()) {
        const auto slash = path.find('/', pos);
        out.push_back(
            path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos));
        if (slash == std::string::npos) {
            break;
        }
        pos = slash + 1;
    }
    return out;
}

// Matches "api/v1/..." segments against a pattern where "*" takes one non-empty id.
bool matches(const std::vector<std::string> &seg, std::initializer_list<const char *> pattern,
             std::string &id)
{
    if (seg.size() != pattern.size()) {
        return false;
    }
    std::size_t i = 0;
    std::string captured;
    for (const char *p : pattern) {
        if (std::string(p) == "*") {
            if (seg[i].empty()) {
                return false;
            }
            captured = seg[i];
        } else if (seg[i] != p) {
            return false;
        }
        ++i;
    }
    id = captured;
    return true;
}

std::string trimmed(const std::string &s)
{
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) {
        return {};
    }
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

std::string lower(std::string s)
{
    for (char &c : s) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

std::string digitsOf(const std::string &s)
{
    std::string out;
    for (char c : s) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            out += c;
        }
    }
    return out;
}

ApiReply invalid(const std::string &message)
{
    return ApiReply::error(422, "VALIDATION_ERROR", message);
}

ApiReply notFound(const std::string &what)
{
    return ApiReply::error(404, "NOT_FOUND", what + " was not found.");
}

std::optional<Json> objectBody(const ApiRequest &r, ApiReply &error, bool emptyIsObject = false)
{
    if (emptyIsObject && trimmed(r.body).empty()) {
        return Json::object();
    }
    Json body = Json::parse(r.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
        error = ApiReply::error(400, "INVALID_JSON", "The request body must be a JSON object.");
        return std::nullopt;
    }
    return body;
}

std::string text(const Json &o, const char *key)
{
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool isStringMember(const Json &o, const char *key)
{
    auto it = o.find(key);
    return it != o.end() && it->is_string();
}

bool textOrNull(const Json &o, const char *key)
{
    auto it = o.find(key);
    return it == o.end() || it->is_null() || it->is_string();
}

// A decimal from a JSON number or a numeric text.
std::optional<double> decimal(const Json &v)
{
    if (v.is_number()) {
        return v.get<double>();
    }
    if (!v.is_string()) {
        return std::nullopt;
    }
    const std::string s = trimmed(v.get<std::string>());
    char *end = nullptr;
    const double d = std::strtod(s.c_str(), &end);
    if (s.empty() || *end != '\0' || !std::isfinite(d)) {
        return std::nullopt;
    }
    return d;
}

double cents(double v)
{
    return PromotionRules::roundCents(v);
}

// Nulls an empty or blank text, trims the rest.
Json cleanText(const Json &v)
{
    if (!v.is_string()) {
        return nullptr;
    }
    const std::string t = trimmed(v.get<std::string>());
    return t.empty() ? Json(nullptr) : Json(t);
}

std::string idText(const Json &id)
{
    return id.is_string() ? id.get<std::string>() : id.dump();
}

// 3.0 as 3, 3.5 as 3.5: counts read as the register shows them.
Json wholeOrDecimal(double v)
{
    return v == std::floor(v) && std::abs(v) < 1e15 ? Json(static_cast<long long>(v)) : Json(v);
}

Json withoutKeys(Json o, std::initializer_list<const char *> keys)
{
    for (const char *k : keys) {
        o.erase(k);
    }
    return o;
}

int compareVersions(const std::string &a, const std::string &b)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        long x = 0, y = 0;
        while (i < a.size() && a[i] != '.') {
            x = x * 10 + (std::isdigit((unsigned char)a[i]) ? a[i] - '0' : 0);
            ++i;
        }
        while (j < b.size() && b[j] != '.') {
            y = y * 10 + (std::isdigit((unsigned char)b[j]) ? b[j] - '0' : 0);
            ++j;
        }
        if (x != y) {
            return x < y ? -1 : 1;
        }
        ++i;
        ++j;
    }
    return 0;
}

const char *kReleaseKeyId = "pos-2026-01";

} // namespace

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

std::string requestKeyOf(const Json &body)
{
    // Member order does not make a different sale.
    return nlohmann::json::parse(body.dump()).dump();
}

StoreOperations::StoreOperations(WorkspaceData &data, Clock clock,
                                 std::shared_ptr<const ReleaseSigner> signer)
    : data_(data), clock_(std::move(clock)), signer_(std::move(signer)),
      state_(buildSalesSeed(data, clock_()))
{
}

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
    if (seg.size() == 5 && seg[4] != "evaluate" &&
        is("DELETE", {"api", "v1", "pos", "promotions", "*"})) {
        return deletePromotion(id, c);
    }
    if (is("GET", {"api", "v1", "pos", "customers"})) {
        return listCustomers(r, c);
    }
    if (is("POST", {"api", "v1", "pos", "customers"})) {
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
    return known ? ApiReply::error(405, "METHOD_NOT_ALLOWED", m + " is not allowed on " + r.path)
                 : ApiReply::error(404, "NOT_FOUND", "No endpoint at " + r.path);
}

// --- orders ---

ApiReply StoreOperations::postOrder(const ApiRequest &r, const CallerScope &c)
{
    ApiReply error;
    auto body = objectBody(r, error);
    if (!body) {
        return error;
    }
    const Store *store = storeOf(c);
    if (!store) {
        return ApiReply::error(422, "STORE_REQUIRED", "Choose a store before selling.");
    }
    const std::string receipt = trimmed(text(*body, "receipt_id"));
    if (receipt.empty() || receipt.size() > 64) {
        return invalid("receipt_id must be a text of 1 to 64 characters.");
    }
    const Json &items = body->contains("items") ? (*body)["items"] : Json();
    if (!items.is_array() || items.empty()) {
        return invalid("items must list at least one line.");
    }
    for (const Json &item : items) {
        if (!item.is_object() || !item.contains("product_id") || !item["product_id"].is_string() ||
            !item.contains("quantity") || !item["quantity"].is_number_integer() ||
            item["quantity"].get<long long>() < 1 || !item.contains("price") ||
            !decimal(item["price"])) {
            return invalid("Each item needs a product_id, a whole quantity of at least 1 and a "
                           "price.");
        }
    }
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
    for (const OrderRecord &o : state_.orders) {
        if (o.order["tenant_id"] == c.tenantId && o.order["store_id"] == store->id &&
            o.order["receipt_id"] == receipt && o.requestKey == key) {
            return ApiReply{201, o.firstReply, "application/json", nullptr};
        }
    }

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
        for (StockBalance &b : data_.balances) {
            if (b.productId == productId && b.storeId == store->id && wanted > 0) {
                const double taken = std::min(wanted, b.available);
                b.available -= taken;
                wanted -= taken;
            }
        }
    }

    OrderRecord record{order, key, ApiReply::json(201, order).body};
    state_.orders.push_back(record);
    return ApiReply{201, record.firstReply, "application/json", nullptr};
}

ApiReply StoreOperations::listOrders(const CallerScope &c)
{
    Json list = Json::array();
    for (auto it = state_.orders.rbegin(); it != state_.orders.rend(); ++it) {
        if (it->order["tenant_id"] == c.tenantId &&
            visibleStore(c, it->order["store_id"].get<std::string>())) {
            list.push_back(it->order);
        }
    }
    return ApiReply::json(200, list);
}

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

ApiReply StoreOperations::resolveConflict(const std::string &id, const CallerScope &c)
{
    for (Json &k : state_.conflicts) {
        if (k["tenant_id"] != c.tenantId || k["id"] != id ||
            !visibleStore(c, k["store_id"].get<std::string>())) {
            continue;
        }
        k["resolved"] = true;
        k["resolved_by"] = c.userId;
        k["resolved_at"] = StoreClock::isoUtc(now());
        // The sale is settled once none of its conflicts is open.
        const Json ref = k["order_ref"];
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
    const double amount = amountValue.is_number() ? amountValue.get<double>() : 0.0;
    const Json &items = body->contains("items") ? (*body)["items"] : Json();
    if (amount <= 0 || !items.is_array() || items.empty()) {
        return invalid("refunded_amount must be above 0 and items must list what comes back.");
    }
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
    for (const auto &[product, qty] : asked) {
        if (qty + returned[product] > sold[product]) {
            return ApiReply::error(422, "REFUND_EXCEEDS_SALE",
                                   "More units of " + product + " than the sale has left.");
        }
    }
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
    if (const Json *shift = openShiftOf(c.tenantId, order["store_id"].get<std::string>())) {
        refund["shift_id"] = (*shift)["id"];
    }
    (*approval)["used_by"] = refund["id"];
    order["refunded_amount"] = order["refunded_amount"].get<double>() + amount;
    for (const auto &[product, qty] : asked) {
        for (StockBalance &b : data_.balances) {
            if (b.productId == product && b.storeId == order["store_id"]) {
                b.available += static_cast<double>(qty);
                break;
            }
        }
    }
    state_.refunds.push_back(refund);
    return ApiReply::json(200, refund);
}

// --- approvals ---

ApiReply StoreOperations::authorize(const ApiRequest &r, const CallerScope &c)
{
    ApiReply error;
    auto body = objectBody(r, error);
    if (!body) {
        return error;
    }
    const std::string operation = trimmed(text(*body, "operation"));
    if (operation.empty() || !isStringMember(*body, "supervisor_pin") ||
        !textOrNull(*body, "resource_type") || !textOrNull(*body, "resource_id") ||
        !textOrNull(*body, "reason") ||
        (body->contains("proposal") && !(*body)["proposal"].is_object() &&
         !(*body)["proposal"].is_null())) {
        return invalid("operation and supervisor_pin are required.");
    }
    const std::string pin = (*body)["supervisor_pin"].get<std::string>();
    const Account *supervisor = nullptr;
    for (const Account &a : data_.accounts) {
        if (a.tenantId == c.tenantId && a.status == "active" &&
            (a.role == "owner" || a.role == "admin") && !a.pin.empty() && a.pin.matches(pin)) {
            supervisor = &a;
            break;
        }
    }
    if (!supervisor) {
        return ApiReply::error(403, "SUPERVISOR_PIN_INVALID",
                               "The PIN does not belong to an owner or admin.");
    }
    // Approvals by admins carry numeric ids, by owners text ids: the register reads both.
    const int n = ++state_.counters["apr"];
    const Json id = supervisor->role == "admin" ? Json(7000 + n) : Json("apr_" + std::to_string(n));
    Json approval = {{"id", id},
                     {"status", "granted"},
                     {"operation", operation},
                     {"resource_type", body->value("resource_type", Json(nullptr))},
                     {"resource_id", body->value("resource_id", Json(nullptr))},
                     {"reason", body->value("reason", Json(nullptr))},
                     {"proposal", body->value("proposal", Json(nullptr))},
                     {"approved_by", supervisor->userId},
                     {"requested_by", c.userId},
                     {"store_id", c.storeId.empty() ? Json(nullptr) : Json(c.storeId)},
                     {"created_at", StoreClock::isoUtc(now())}};
    Json kept = approval;
    kept["tenant_id"] = c.tenantId;
    kept["used_by"] = nullptr;
    state_.approvals.push_back(kept);
    return ApiReply::json(200, approval);
}

// --- promotions ---

ApiReply StoreOperations::listPromotions(const CallerScope &c)
{
    Json list = Json::array();
    for (const Json &p : state_.promotions) {
        if (p["tenant_id"] != c.tenantId) {
            continue;
        }
        if (p.contains("store_id") && !visibleStore(c, p["store_id"].get<std::string>())) {
            continue;
        }
        list.push_back(withoutKeys(p, {"tenant_id"}));
    }
    return ApiReply::json(200, list);
}

ApiReply StoreOperations::createPromotion(const ApiRequest &r, const CallerScope &c)
{
    ApiReply error;
    auto body = objectBody(r, error);
    if (!body) {
        return error;
    }
    const Store *store = storeOf(c);
    if (!store) {
        return ApiReply::error(422, "STORE_REQUIRED", "Choose a store for the promotion.");
    }
    const std::string name = trimmed(text(*body, "name"));
    const std::string type = text(*body, "promo_type");
    const Json value = body->value("value", Json(nullptr));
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
    if (type == "bogo" ? !(value.is_null() || value.is_number())
                       : !value.is_number() || value.get<double>() < 0 ||
                             (type == "percentage_off" && value.get<double>() > 100)) {
        return invalid("value must be a number (0 to 100 for a percentage).");
    }
    if (appliesTo != "order" && appliesTo != "category" && appliesTo != "product") {
        return invalid("applies_to must be order, category or product.");
    }
    if (appliesTo != "order" && target.is_null()) {
        return invalid("target_value is required unless the promotion applies to the order.");
    }
    if (!minimum.is_null() && (!minimum.is_number() || minimum.get<double>() < 0)) {
        return invalid("min_order_amount must be a number or null.");
    }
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
        state_.promotions.erase(it);
        return ApiReply::json(200, Json{{"id", id}, {"deleted", true}});
    }
    return notFound("Promotion " + id);
}

ApiReply StoreOperations::evaluate(const ApiRequest &r, const CallerScope &c)
{
    ApiReply error;
    auto body = objectBody(r, error);
    if (!body) {
        return error;
    }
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
        lines.push_back({item["product_id"].get<std::string>(), text(item, "category"),
                         *decimal(item["price"]), item["quantity"].get<long long>()});
    }
    double orderTotal = 0;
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
    const LocalMoment moment = StoreClock::local(store ? store->timezone : "UTC", now());
    Json applied = Json::array();
    for (const Json &p : state_.promotions) {
        if (p["tenant_id"] != c.tenantId ||
            (p.contains("store_id") && !visibleStore(c, p["store_id"].get<std::string>()))) {
            continue;
        }
        if (const auto amount = PromotionRules::discountFor(p, lines, orderTotal, moment)) {
            applied.push_back({{"promotion_id", p["id"]},
                               {"promotion_name", p["name"]},
                               {"discount_amount", *amount},
                               {"description", p.value("description", Json(nullptr))}});
        }
    }
    return ApiReply::json(200, applied);
}

// --- customers and groups ---

ApiReply StoreOperations::listCustomers(const ApiRequest &r, const CallerScope &c)
{
    const std::string q = lower(trimmed(r.queryValue("q").value_or("")));
    const std::string qDigits = digitsOf(q);
    // "555 0101" finds "+1 555 0101": a phone-like query compares digits only.
    const bool phoneLike =
        qDigits.size() >= 3 && q.find_first_not_of("0123456789 +-()") == std::string::npos;
    std::vector<const Json *> exact, others;
    for (const Json &cu : state_.customers) {
        if (cu["tenant_id"] != c.tenantId) {
            continue;
        }
        const std::string code = lower(text(cu, "member_code"));
        const std::string phone = text(cu, "phone");
        if (!q.empty() && !code.empty() && code == q) {
            exact.push_back(&cu);
        } else if (q.empty() || lower(text(cu, "name")).find(q) != std::string::npos ||
                   (!code.empty() && code.find(q) != std::string::npos) ||
                   lower(phone).find(q) != std::string::npos ||
                   (phoneLike && digitsOf(phone).find(qDigits) != std::string::npos)) {
            others.push_back(&cu);
        }
    }
    // A scanned member code puts its member first.
    Json list = Json::array();
    for (const Json *cu : exact) {
        list.push_back(*cu);
    }
    for (const Json *cu : others) {
        list.push_back(*cu);
    }
    return ApiReply::json(200, list);
}

// The start of a create (empty id) or an update of a named record of the caller's workspace:
// the request's object body and the record updated (null on create). A name is required on
// create and whenever one is sent.
std::optional<Json> StoreOperations::namedRecordBody(const ApiRequest &r, std::vector<Json> &list,
                                                     const CallerScope &c, const std::string &id,
                                                     const std::string &what, Json *&existing,
                                                     ApiReply &error)
{
    auto body = objectBody(r, error);
    if (!body) {
        return std::nullopt;
    }
    existing = id.empty() ? nullptr : findIn(list, c.tenantId, id);
    if (!id.empty() && !existing) {
        error = notFound(what + " " + id);
        return std::nullopt;
    }
    if ((!existing || body->contains("name")) && trimmed(text(*body, "name")).empty()) {
        error = invalid("name is required.");
        return std::nullopt;
    }
    return body;
}

ApiReply StoreOperations::saveCustomer(const ApiRequest &r, const CallerScope &c,
                                       const std::string &id)
{
    ApiReply error;
    Json *existing = nullptr;
    const auto body = namedRecordBody(r, state_.customers, c, id, "Customer", existing, error);
    if (!body) {
        return error;
    }
    for (const char *key : {"phone", "email", "member_code", "notes", "group_id"}) {
        if (!textOrNull(*body, key)) {
            return invalid(std::string(key) + " must be a text or null.");
        }
    }
    const Json group = cleanText(body->value("group_id", Json(nullptr)));
    if (!group.is_null() && !findIn(state_.groups, c.tenantId, group.get<std::string>())) {
        return ApiReply::error(422, "UNKNOWN_GROUP",
                               "No customer group " + group.get<std::string>() + ".");
    }
    const Json code = cleanText(body->value("member_code", Json(nullptr)));
    if (!code.is_null() && body->contains("member_code")) {
        for (const Json &other : state_.customers) {
            if (other["tenant_id"] == c.tenantId && &other != existing &&
                lower(text(other, "member_code")) == lower(code.get<std::string>())) {
                return ApiReply::error(409, "MEMBER_CODE_TAKEN",
                                       "Another member already has this code.");
            }
        }
    }
    Json customer = existing ? *existing
                             : Json{{"id", nextId("cus")},
                                    {"tenant_id", c.tenantId},
                                    {"group_id", nullptr},
                                    {"name", ""},
                                    {"phone", nullptr},
                                    {"email", nullptr},
                                    {"member_code", nullptr},
                                    {"notes", nullptr},
                                    {"created_at", StoreClock::isoUtc(now())}};
    if (body->contains("name")) {
        customer["name"] = trimmed(text(*body, "name"));
    }
    for (const char *key : {"group_id", "phone", "email", "member_code", "notes"}) {
        if (body->contains(key)) {
            customer[key] = cleanText((*body)[key]);
        }
    }
    if (existing) {
        *existing = customer;
        return ApiReply::json(200, customer);
    }
    state_.customers.push_back(customer);
    return ApiReply::json(201, customer);
}

ApiReply StoreOperations::deleteCustomer(const std::string &id, const CallerScope &c)
{
    for (auto it = state_.customers.begin(); it != state_.customers.end(); ++it) {
        if ((*it)["tenant_id"] == c.tenantId && (*it)["id"] == id) {
            state_.customers.erase(it);
            // Past sales keep the name they were sold under.
            for (OrderRecord &o : state_.orders) {
                if (o.order["customer_id"] == id) {
                    o.order["customer_id"] = nullptr;
                }
            }
            return ApiReply::json(200, Json{{"id", id}, {"deleted", true}});
        }
    }
    return notFound("Customer " + id);
}

ApiReply StoreOperations::listGroups(const CallerScope &c)
{
    Json list = Json::array();
    for (const Json &g : state_.groups) {
        if (g["tenant_id"] == c.tenantId) {
            list.push_back(g);
        }
    }
    return ApiReply::json(200, list);
}

ApiReply StoreOperations::saveGroup(const ApiRequest &r, const CallerScope &c,
                                    const std::string &id)
{
    ApiReply error;
    Json *existing = nullptr;
    const auto body = namedRecordBody(r, state_.groups, c, id, "Customer group", existing, error);
    if (!body) {
        return error;
    }
    const Json type =
        body->value("discount_type", existing ? (*existing)["discount_type"] : Json("none"));
    const std::string typeText = type.is_null()     ? "none"
                                 : type.is_string() ? type.get<std::string>()
                                                    : "?";
    if (typeText != "none" && typeText != "percentage" && typeText != "cash") {
        return invalid("discount_type must be none, percentage or cash.");
    }
    const Json value =
        body->value("discount_value", existing ? (*existing)["discount_value"] : Json(0.0));
    if (!value.is_number() || value.get<double>() < 0 ||
        (typeText == "percentage" && value.get<double>() > 100)) {
        return invalid("discount_value must be a number (0 to 100 for a percentage).");
    }
    Json group = existing ? *existing : Json{{"id", nextId("grp")},
                                             {"tenant_id", c.tenantId},
                                             {"name", ""},
                                             {"discount_type", "none"},
                                             {"discount_value", 0.0},
                                             {"created_at", StoreClock::isoUtc(now())}};
    if (body->contains("name")) {
        group["name"] = trimmed(text(*body, "name"));
    }
    group["discount_type"] = typeText;
    group["discount_value"] = value.get<double>();
    if (existing) {
        *existing = group;
    } else {
        state_.groups.push_back(group);
    }
    return ApiReply::json(200, group);
}

ApiReply StoreOperations::deleteGroup(const std::string &id, const CallerScope &c)
{
    for (auto it = state_.groups.begin(); it != state_.groups.end(); ++it) {
        if ((*it)["tenant_id"] == c.tenantId && (*it)["id"] == id) {
            state_.groups.erase(it);
            for (Json &cu : state_.customers) {
                if (cu["tenant_id"] == c.tenantId && cu["group_id"] == id) {
                    cu["group_id"] = nullptr;
                }
            }
            return ApiReply::json(200, Json{{"id", id}, {"deleted", true}});
        }
    }
    return notFound("Customer group " + id);
}

// --- shifts and reports ---

ApiReply StoreOperations::activeShift(const CallerScope &c)
{
    const Store *store = storeOf(c);
    if (!store) {
        return ApiReply::error(422, "STORE_REQUIRED", "Choose a store first.");
    }
    if (const Json *shift = openShiftOf(c.tenantId, store->id)) {
        return ApiReply::json(200, withoutKeys(*shift, {"tenant_id"}));
    }
    return ApiReply{200, "", "application/json", nullptr}; // no open shift: an empty body
}

ApiReply StoreOperations::openShift(const ApiRequest &r, const CallerScope &c)
{
    ApiReply error;
    auto body = objectBody(r, error);
    if (!body) {
        return error;
    }
    const Store *store = storeOf(c);
    if (!store) {
        return ApiReply::error(422, "STORE_REQUIRED", "Choose a store first.");
    }
    const Json opening = body->value("opening_balance", Json(nullptr));
    if (!opening.is_number() || opening.get<double>() < 0 || !textOrNull(*body, "notes")) {
        return invalid("opening_balance must be a number of 0 or more; notes a text.");
    }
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
    if ((*shift)["status"] != "open") {
        return ApiReply::error(409, "SHIFT_NOT_OPEN", "This shift is already closed.");
    }
    (*shift)["status"] = "closed";
    (*shift)["closing_balance"] = closing.get<double>();
    (*shift)["actual_balance"] = actual.get<double>();
    if (body->contains("notes") && (*body)["notes"].is_string()) {
        (*shift)["notes"] = (*body)["notes"];
    }
    (*shift)["closed_by"] = c.userId;
    (*shift)["closed_at"] = StoreClock::isoUtc(now());
    return ApiReply::json(200, withoutKeys(*shift, {"tenant_id"}));
}

ApiReply StoreOperations::shiftReport(const std::string &id, const CallerScope &c)
{
    const Json *shift = findIn(state_.shifts, c.tenantId, id);
    if (!shift || !visibleStore(c, (*shift)["store_id"].get<std::string>())) {
        return notFound("Shift " + id);
    }
    int orders = 0, refunds = 0;
    double revenue = 0, refunded = 0, cash = 0, card = 0, qr = 0, other = 0;
    for (const OrderRecord &o : state_.orders) {
        if (o.order["shift_id"] != (*shift)["id"]) {
            continue;
        }
        ++orders;
        const double total = o.order["total"].get<double>();
        revenue += total;
        const std::string method = text(o.order, "payment_method");
        (method == "cash" ? cash : method == "card" ? card : method == "qr" ? qr : other) += total;
    }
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
        if (!at || *at < from || *at > now()) {
            continue;
        }
        ++orders;
        const double total = o.order["total"].get<double>();
        revenue += total;
        const std::string method = text(o.order, "payment_method");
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
    std::vector<std::pair<std::string, long long>> top(sold.begin(), sold.end());
    std::stable_sort(top.begin(), top.end(),
                     [](const auto &a, const auto &b) { return a.second > b.second; });
    Json topProducts = Json::object();
    for (std::size_t i = 0; i < top.size() && i < 5; ++i) {
        topProducts[top[i].first] = top[i].second;
    }
    return ApiReply::json(200, Json{{"period_days", 30},
                                    {"total_revenue", cents(revenue)},
                                    {"total_orders", orders},
                                    {"avg_order_value", orders ? cents(revenue / orders) : 0.0},
                                    {"payment_methods", paymentMethods},
                                    {"top_products", topProducts}});
}

// --- notifications ---

ApiReply StoreOperations::inbox(const CallerScope &c)
{
    Json list = Json::array();
    for (auto it = state_.notifications.rbegin(); it != state_.notifications.rend(); ++it) {
        if ((*it)["tenant_id"] == c.tenantId && (*it)["user_id"] == c.userId) {
            list.push_back(withoutKeys(*it, {"tenant_id", "user_id"}));
        }
    }
    return ApiReply::json(200, list);
}

ApiReply StoreOperations::markNotification(const std::string &id, const char *field,
                                           const CallerScope &c)
{
    for (Json &n : state_.notifications) {
        if (n["tenant_id"] == c.tenantId && n["user_id"] == c.userId && n["id"] == id) {
            if (n[field].is_null()) {
                n[field] = StoreClock::isoUtc(now());
            }
            return ApiReply::json(200, withoutKeys(n, {"tenant_id", "user_id"}));
        }
    }
    return notFound("Notification " + id);
}

void StoreOperations::addNotification(const std::string &tenantId, const std::string &userId,
                                      Json entry)
{
    Json n = {{"id", nextId("ntf")},
              {"tenant_id", tenantId},
              {"user_id", userId},
              {"code", entry.value("code", std::string("workspace.notice"))},
              {"priority", entry.value("priority", std::string("normal"))},
              {"parameters", entry.value("parameters", Json::object())},
              {"created_at", StoreClock::isoUtc(now())},
              {"read_at", nullptr},
              {"dismissed_at", nullptr}};
    state_.notifications.push_back(n);
}

// --- desktop updates ---

std::optional<std::string> StoreOperations::installer(const std::string &fileName)
{
    if (fileName != "vidivo-pos-" + offer_.version + "-x64.msi") {
        return std::nullopt;
    }
    auto it = installers_.find(offer_.version);
    if (it == installers_.end()) {
        // A stand-in package: the compound-file signature of an installer, then filler bytes
        // that depend on the version only.
        std::string bytes("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
        std::uint32_t x = 2166136261u;
        for (char ch : offer_.version) {
            x = (x ^ static_cast<unsigned char>(ch)) * 16777619u;
        }
        while (bytes.size() < 192 * 1024) {
            x = x * 1664525u + 1013904223u;
            bytes += static_cast<char>(x >> 24);
        }
        it = installers_.emplace(offer_.version, std::move(bytes)).first;
    }
    return it->second;
}

ApiReply StoreOperations::updateCheck(const ApiRequest &r, const CallerScope &c)
{
    ApiReply error;
    auto body = objectBody(r, error);
    if (!body) {
        return error;
    }
    for (const char *key :
         {"product", "platform", "architecture", "channel", "current_version", "device_id"}) {
        if (!isStringMember(*body, key)) {
            return invalid(std::string(key) + " is required.");
        }
    }
    if (!textOrNull(*body, "install_status") || !textOrNull(*body, "error_message")) {
        return invalid("install_status and error_message must be texts.");
    }
    Json report = {{"received_at", StoreClock::isoUtc(now())},
                   {"user_id", c.userId},
                   {"device_id", text(*body, "device_id")},
                   {"current_version", text(*body, "current_version")},
                   {"install_status", body->value("install_status", Json(nullptr))},
                   {"error_message", body->value("error_message", Json(nullptr))}};
    state_.updateReports.push_back(report);

    const bool ours = text(*body, "product") == "pos_desktop" &&
                      text(*body, "platform") == "windows" &&
                      text(*body, "architecture") == "x64" && text(*body, "channel") == "preview";
    if (offer_.decision == "none" || !ours ||
        compareVersions(text(*body, "current_version"), offer_.version) >= 0) {
        return ApiReply::json(200, Json{{"decision", "none"}});
    }
    const std::string file = "vidivo-pos-" + offer_.version + "-x64.msi";
    const std::string bytes = *installer(file);
    std::string version = offer_.version;
    std::string id = "rel_" + version;
    std::replace(id.begin(), id.end(), '.', '_');
    const std::string checksum =
        offer_.tamper == "checksum" ? sha256HexOf(bytes + "tampered") : sha256HexOf(bytes);
    const long long size = static_cast<long long>(bytes.size()) - (offer_.tamper == "size" ? 1 : 0);
    const std::string url = c.baseUrl + "/downloads/" + file;
    // The canonical manifest the register verifies: compact, these members in this order.
    const Json manifest = {
        {"schema_version", 1},         {"key_id", kReleaseKeyId}, {"id", id},
        {"product", "pos_desktop"},    {"platform", "windows"},   {"architecture", "x64"},
        {"channel", "preview"},        {"version", version},      {"installer_url", url},
        {"checksum_sha256", checksum}, {"size_bytes", size}};
    Json signedManifest = manifest;
    if (offer_.tamper == "signature") {
        signedManifest["version"] = version + "-other";
    }
    const Json release = {{"id", id},
                          {"version", version},
                          {"installer_url", url},
                          {"checksum_sha256", checksum},
                          {"size_bytes", size},
                          {"signature", signer_->signBase64(signedManifest.dump())},
                          {"schema_version", 1},
                          {"key_id", kReleaseKeyId},
                          {"release_notes", "Faster checkout and clearer receipts."}};
    return ApiReply::json(200, Json{{"decision", offer_.decision}, {"release", release}});
}

// --- helpers and state ---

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

const Store *StoreOperations::storeOf(const CallerScope &c) const
{
    for (const Store &s : data_.stores) {
        if (s.tenantId == c.tenantId && s.id == c.storeId) {
            return &s;
        }
    }
    return nullptr;
}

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
        orders.push_back(
            {{"order", o.order}, {"key", o.requestKey}, {"first_reply", o.firstReply}});
    }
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
        state_.orders.push_back(
            {o.value("order", Json::object()), o.value("key", ""), o.value("first_reply", "")});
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
    state_.counters = s.value("counters", std::map<std::string, int>{});
    if (s.contains("balances")) {
        data_.balances.clear();
        for (const Json &b : s["balances"]) {
            data_.balances.push_back({b.value("product_id", ""), b.value("store_id", ""),
                                      b.value("location", ""), b.value("available", 0.0)});
        }
    }
}

} // namespace devbo
