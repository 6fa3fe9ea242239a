// The back office's selling, returns, approvals, promotions, customers, shifts, reports,
// notifications and updates: reply shapes, statuses and the arithmetic the screens show.
#include "backoffice_client.h"

#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <set>
#include <sstream>
#include <unistd.h>

namespace
{

using Clock = std::chrono::system_clock;

// Friday 2026-03-06, 16:00 in New York (the demo stores' zone).
const Clock::time_point kNow = Clock::from_time_t(1772830800);

// contains runs before the lookup, because operator[] on a const object must not be given a key
// that is absent. The is_object test lets a null or array reply fail as a plain false instead of
// going on to a lookup.
bool isText(const Json &o, const char *key)
{
    return o.is_object() && o.contains(key) && o[key].is_string();
}

// An optional field may be absent, null or text, so a number or a boolean fails. A value that is
// no object at all also passes, since contains is false for it. The record checks below therefore
// pair this with isText on a required field, which rejects such a value.
bool textOrNull(const Json &o, const char *key)
{
    return !o.contains(key) || o[key].is_null() || o[key].is_string();
}

// Accepts a sale as the register can read it back from a POST reply or from the history list. The
// sale may be identified by a text receipt_id or by an id of any type.
bool isOrder(const Json &o)
{
    if (!(isText(o, "receipt_id") || o.contains("id")) || !o["items"].is_array() ||
        !isText(o, "created_at") || !isText(o, "status") || !o["total"].is_number()) {
        return false;
    }
    // A missing order_type becomes the empty text here and is rejected by the next test. The
    // spelling is strict: "dineIn" fails and "dine_in" passes, which is how the sale row below
    // proves that the server normalises what it was sent.
    const std::string type = o.value("order_type", "");
    if (type != "dine_in" && type != "takeaway" && type != "delivery") {
        return false;
    }
    // Quantities must be JSON integers, so 2 passes while 2.0 or "2" makes the whole order fail.
    // An empty items array passes, as there is nothing to reject.
    for (const Json &i : o["items"]) {
        if (!isText(i, "product_id") || !isText(i, "name") || !i["quantity"].is_number_integer()) {
            return false;
        }
    }
    return true;
}

// Identity, workspace and name are required, while the remaining fields may be null. A customer
// created with a null phone or e-mail must still match.
bool isCustomer(const Json &c)
{
    return isText(c, "id") && isText(c, "tenant_id") && isText(c, "name") &&
           textOrNull(c, "group_id") && textOrNull(c, "phone") && textOrNull(c, "email") &&
           textOrNull(c, "member_code") && textOrNull(c, "notes");
}

bool isGroup(const Json &g)
{
    return isText(g, "id") && isText(g, "tenant_id") && isText(g, "name") &&
           textOrNull(g, "discount_type");
}

// closing_balance may be left out, as for a shift that is still open, but when it is present it
// has to be a number. A null there fails, unlike notes, where null is accepted.
bool isShift(const Json &s)
{
    return isText(s, "id") && isText(s, "status") && isText(s, "opened_at") &&
           s["opening_balance"].is_number() && textOrNull(s, "notes") &&
           (!s.contains("closing_balance") || s["closing_balance"].is_number());
}

// Times, days, dates and the target are optional text. An absent store_id is legal and marks a
// shared template, which the promotions test below counts on, but a null store_id fails.
bool isPromotion(const Json &p)
{
    for (const char *k : {"target_value", "start_time", "end_time", "days_of_week", "valid_from",
                          "valid_until", "description", "applies_to"}) {
        if (!textOrNull(p, k)) {
            return false;
        }
    }
    return isText(p, "id") && isText(p, "name") && isText(p, "promo_type") &&
           (!p.contains("is_active") || p["is_active"].is_boolean() || p["is_active"].is_null()) &&
           (!p.contains("store_id") || p["store_id"].is_string());
}

// parameters has to arrive as a parsed object, or as null or nothing. JSON handed over as a text
// string would fail here.
bool isNotification(const Json &n)
{
    return isText(n, "id") && isText(n, "code") && isText(n, "priority") &&
           isText(n, "created_at") && textOrNull(n, "read_at") && textOrNull(n, "dismissed_at") &&
           (!n.contains("parameters") || n["parameters"].is_object() || n["parameters"].is_null());
}

// Turns a check for one element into a check for a whole list reply. The element check is captured
// by value because the returned function is stored in a row and runs long after this call has
// ended.
template <typename F> std::function<bool(const Json &)> listOf(F each)
{
    return [each](const Json &j) {
        // all_of is true for an empty range, so without this test a list endpoint that returned
        // nothing would pass its shape check. It also means that every row using listOf needs at
        // least one record in the fresh seed.
        if (!j.is_array() || j.empty()) {
            return false;
        }
        return std::all_of(j.begin(), j.end(), each);
    };
}

// Builds one cart line. The price is text with four decimals, such as "2.8000", while the totals
// in sale() are JSON numbers, so a payload carries both forms.
Json item(const char *productId, const char *name, const char *price, int quantity)
{
    return {{"product_id", productId},
            {"sku", "SKU"},
            {"name", name},
            {"price", price},
            {"quantity", quantity},
            {"selected_size", nullptr},
            {"selected_color", nullptr},
            {"notes", nullptr}};
}

// A checkout payload as the register writes it, members in its order.
Json sale(const std::string &receipt, const std::string &payment, Json items, double subtotal,
          double discount = 0, const std::string &orderType = "takeaway")
{
    // Tax is 10 % of what is left after the discount. For a subtotal of 39.8 and a discount of 5
    // it is 34.8 * 0.1 = 3.48, and the total becomes 38.28. The subtotal comes from the caller and
    // is not derived from the items, so the two must be kept in step by hand.
    const double tax = (subtotal - discount) * 0.1;
    return {{"receipt_id", receipt},
            {"customer_name", nullptr},
            {"customer_id", nullptr},
            {"customer_group_id", nullptr},
            {"discount_type", discount > 0 ? "cash" : "none"},
            {"discount_value", discount},
            {"discount_amount", discount},
            {"tax_rate", 0.1},
            {"tax_amount", tax},
            {"subtotal", subtotal},
            {"total", subtotal - discount + tax},
            {"order_type", orderType},
            {"table_number", nullptr},
            {"payment_method", payment},
            {"items", items}};
}

// One running server is shared by the tests of this suite and put back to its seed before each of
// them. A test may thus change data freely, but it must not rely on what another test left. Its
// clock stands still at kNow, which makes time stamps and time-bound promotions predictable.
class DevBackofficeStore : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The clock has to be in the options before the server is built, so that the seed and the
        // first request already see kNow.
        devbo::Options o;
        o.clock = [] { return kNow; };
        server = new devbo::DevBackoffice(o);
        server->start();
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    // The reset also drops sessions, so a client has to be signed in inside the test body, after
    // this has run.
    void SetUp() override { server->reset(); }

    // A client signed in as `email` for a store.
    static BackofficeClient as(const std::string &email, const std::string &store = "str_downtown")
    {
        // The token is issued directly by the server object, without a sign-in request. The tenant
        // header has to match the account's workspace, so the one account of the other workspace
        // gets a different value. An empty store leaves the store header out altogether.
        BackofficeClient c(*server);
        c.setToken(server->issueToken(email));
        c.setHeader("X-Tenant-Id",
                    email == "owner@other.test" ? "tnt_other_demo" : "tnt_vidivo_demo");
        if (!store.empty()) {
            c.setHeader("X-Store-Id", store);
        }
        return c;
    }

    // Asks for a supervisor's approval and returns its id as text, ready for the
    // X-Approval-Request-Id header. Any status but 200 gives an empty string, which callers
    // compare with "" to see a refusal. A null resourceId asks for an approval that names no
    // particular sale.
    static std::string approve(BackofficeClient &c, const std::string &pin,
                               const std::string &operation, Json resourceId = nullptr)
    {
        const auto r =
            c.post("/api/v1/approvals/supervisor-authorizations", {{"operation", operation},
                                                                   {"resource_type", "pos_order"},
                                                                   {"resource_id", resourceId},
                                                                   {"proposal", Json::object()},
                                                                   {"reason", "test"},
                                                                   {"supervisor_pin", pin}});
        if (r.status != 200) {
            return {};
        }
        // An approval id may be text or a number. A text id is taken without its JSON quotes and a
        // number is dumped as its digits, so both give a usable header value.
        const Json id = r.json()["id"];
        return id.is_string() ? id.get<std::string>() : id.dump();
    }

    static inline devbo::DevBackoffice *server = nullptr;
};

// One request and what its answer must look like. A null body means there is no payload to send,
// while a null shape demands an empty reply body. before runs on the signed-in client ahead of the
// request, for rows that need an extra header or an earlier call.
struct Row {
    const char *name;
    const char *method;
    std::string path;
    Json body;
    int status;
    std::function<bool(const Json &)> shape; // null: the body must be empty
    std::string store = "str_downtown";
    std::function<void(BackofficeClient &)> before = {};
};

// Walks a table of requests and checks status and reply shape for each. The sums and rules behind
// the replies are covered by the later tests, so a new endpoint needs a row here and, if it
// calculates something, a test of its own.
TEST_F(DevBackofficeStore, EachEndpointAnswersWithTheStatusAndShapeTheRegisterReads)
{
    // For replies of which just the kind matters, such as those to deletions: an object is enough,
    // whatever its members.
    const auto any = [](const Json &j) { return j.is_object(); };
    const std::vector<Row> rows = {
        {"sale", "POST", "/api/v1/pos/orders",
         sale("ORD-100001", "card", {item("prd_017", "Espresso", "2.8000", 2)}, 5.6, 0, "dineIn"),
         201, [](const Json &j) { return isOrder(j) && j["order_type"] == "dine_in"; }},
        {"history", "GET", "/api/v1/pos/orders", nullptr, 200, listOf(isOrder)},
        {"conflicts", "GET", "/api/v1/pos/orders/conflicts", nullptr, 200,
         listOf([](const Json &k) {
             return isText(k, "id") && isText(k, "order_id") && isText(k, "product_id") &&
                    k["requested_qty"].is_number() && k["available_qty"].is_number() &&
                    k["resolved"].is_boolean();
         })},
        {"conflict resolve", "POST", "/api/v1/pos/orders/conflicts/cnf_0001/resolve", nullptr, 200,
         [](const Json &j) { return j["resolved"] == true; }},
        {"supervisor authorization",
         "POST",
         "/api/v1/approvals/supervisor-authorizations",
         {{"operation", "pos.discount.apply"},
          {"resource_type", "pos_order"},
          {"resource_id", nullptr},
          {"proposal", Json::object()},
          {"reason", "Authorize order discount / promotion"},
          {"supervisor_pin", "1111"}},
         200,
         [](const Json &j) {
             // Both id types are allowed, because the type depends on whose PIN approved: text for
             // the owner and a number for an admin.
             return j.contains("id") && (j["id"].is_string() || j["id"].is_number());
         }},
        {"refund",
         "POST",
         "/api/v1/pos/orders/ORD-612003/refunds",
         {{"refunded_amount", 4.29},
          {"items", {{{"product_id", "prd_018"}, {"quantity", 1}, {"price", 3.9}}}}},
         200,
         [](const Json &j) { return isText(j, "id") && j["refunded_amount"] == 4.29; },
         "str_downtown",
         [](BackofficeClient &c) {
             // The approval must name the refund operation and this very receipt, and it must be
             // in the header before the refund is sent. The amount of 4.29 in the row is one item
             // at 3.9 plus 10 % tax.
             c.setHeader("X-Approval-Request-Id",
                         approve(c, "1111", "pos.sale.refund", "ORD-612003"));
         }},
        {"promotions", "GET", "/api/v1/pos/promotions", nullptr, 200, listOf(isPromotion)},
        {"promotion create",
         "POST",
         "/api/v1/pos/promotions",
         {{"name", "Lunch Deal"},
          {"description", nullptr},
          {"promo_type", "cash_off"},
          {"value", 2.5},
          {"applies_to", "category"},
          {"target_value", "Bakery"},
          {"min_order_amount", nullptr},
          {"start_time", "11:30"},
          {"end_time", "14:00"},
          {"days_of_week", "5,1"}},
         201,
         [](const Json &j) { return isPromotion(j) && j["store_id"] == "str_downtown"; }},
        {"promotion delete", "DELETE", "/api/v1/pos/promotions/prm_dtn_5off", nullptr, 200, any},
        {"promotion evaluation",
         "POST",
         "/api/v1/pos/promotions/evaluate",
         {{"items",
           {{{"product_id", "prd_001"},
             {"category", "Apparel"},
             {"price", "19.9"},
             {"quantity", 1}}}},
          {"order_total", "19.9"}},
         200,
         listOf([](const Json &p) {
             // The amount comes back as a JSON number although the request above gives its prices
             // and order total as text.
             return isText(p, "promotion_id") && isText(p, "promotion_name") &&
                    p["discount_amount"].is_number() && textOrNull(p, "description");
         })},
        {"customers", "GET", "/api/v1/pos/customers", nullptr, 200, listOf(isCustomer)},
        {"customer create",
         "POST",
         "/api/v1/pos/customers",
         {{"group_id", "grp_vip"},
          {"name", "Hana Ito"},
          {"phone", nullptr},
          {"email", nullptr},
          {"member_code", "MBR-2001"},
          {"notes", nullptr}},
         201,
         isCustomer},
        {"customer update",
         "PATCH",
         "/api/v1/pos/customers/cus_0001",
         {{"group_id", nullptr},
          {"name", "Ann Lee-Smith"},
          {"phone", "+1 555 0199"},
          {"email", nullptr},
          {"member_code", "MBR-1001"},
          {"notes", nullptr}},
         200,
         [](const Json &j) { return isCustomer(j) && j["name"] == "Ann Lee-Smith"; }},
        {"customer delete", "DELETE", "/api/v1/pos/customers/cus_0002", nullptr, 200, any},
        {"groups", "GET", "/api/v1/pos/customer-groups", nullptr, 200, listOf(isGroup)},
        {"group create",
         "POST",
         "/api/v1/pos/customer-groups",
         {{"name", "Students"}, {"discount_type", "percentage"}, {"discount_value", 12.5}},
         200,
         isGroup},
        {"group update",
         "PATCH",
         "/api/v1/pos/customer-groups/grp_wholesale",
         {{"name", "Wholesale"}, {"discount_type", "cash"}, {"discount_value", 7}},
         200,
         [](const Json &j) { return isGroup(j) && j["discount_value"] == 7.0; }},
        {"group delete", "DELETE", "/api/v1/pos/customer-groups/grp_staff", nullptr, 200, any},
        {"no active shift", "GET", "/api/v1/pos/shifts/active", nullptr, 200, nullptr},
        {"active shift", "GET", "/api/v1/pos/shifts/active", nullptr, 200, isShift, "str_harbour"},
        {"shift open",
         "POST",
         "/api/v1/pos/shifts",
         {{"opening_balance", 100.0}, {"notes", ""}},
         200,
         [](const Json &j) { return isShift(j) && j["status"] == "open"; }},
        {"shift close",
         "POST",
         "/api/v1/pos/shifts/shf_hbr_0001/close",
         {{"closing_balance", 100.0}, {"actual_balance", 100.0}, {"notes", ""}},
         200,
         isShift,
         "str_harbour"},
        {"shift report", "GET", "/api/v1/pos/shifts/shf_dtn_0001/report", nullptr, 200,
         [](const Json &j) {
             return isText(j, "id") && isText(j, "shift_id") && j["total_orders"].is_number() &&
                    j["total_refunds"].is_number() && isText(j, "generated_at");
         }},
        {"analytics", "GET", "/api/v1/pos/analytics/summary", nullptr, 200,
         [](const Json &j) {
             // The seed sells more than five products in this store, so exactly five entries shows
             // that the list is cut off. Which five they are is checked in the analytics test.
             return j["total_revenue"].is_number() && j["total_orders"].is_number() &&
                    j["avg_order_value"].is_number() && j["payment_methods"].is_object() &&
                    j["top_products"].is_object() && j["top_products"].size() == 5;
         }},
        {"inbox", "GET", "/api/v1/notifications/inbox", nullptr, 200, listOf(isNotification)},
        {"notification read", "POST", "/api/v1/notifications/ntf_0003/read", nullptr, 200,
         [](const Json &j) { return isText(j, "read_at"); }},
        {"notification dismiss", "POST", "/api/v1/notifications/ntf_0004/dismiss", nullptr, 200,
         [](const Json &j) { return isText(j, "dismissed_at"); }},
        {"update check",
         "POST",
         "/api/v1/desktop-updates/check",
         {{"product", "pos_desktop"},
          {"platform", "windows"},
          {"architecture", "x64"},
          {"channel", "preview"},
          {"current_version", "1.0.1"},
          {"device_id", "dev-1"}},
         200,
         [](const Json &j) {
             // Compares the whole reply, so a release member next to the decision "none" would
             // fail as well.
             return j == Json{{"decision", "none"}};
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Every row starts from a fresh seed, so the order of rows does not matter. Without it,
        // the deletions would change later lists, and a shift opened by one row could get in the
        // way of another. The client must be created after this, since the reset ends existing
        // sessions.
        server->reset();
        BackofficeClient client = as("owner@vidivo.test", row.store);
        if (row.before) {
            row.before(client);
        }
        const auto reply = client.send(row.method, row.path, row.body);
        EXPECT_EQ(reply.status, row.status) << reply.body;
        if (row.shape) {
            EXPECT_TRUE(row.shape(reply.json())) << reply.body;
        } else {
            // The body has to be truly empty, not the text null. The register is told that no
            // shift is open by status 200 with nothing in it.
            EXPECT_EQ(reply.body, "");
        }
    }
}

// Checks the order of the gates: token first, then store, then content. The POST endpoints are
// given an empty object, yet they must answer 401 or 403 and not complain about the missing
// fields.
TEST_F(DevBackofficeStore, NewEndpointsCheckTheTokenAndTheStore)
{
    const std::vector<std::pair<const char *, const char *>> endpoints = {
        {"GET", "/api/v1/pos/orders"},
        {"POST", "/api/v1/pos/orders"},
        {"GET", "/api/v1/pos/orders/conflicts"},
        {"POST", "/api/v1/approvals/supervisor-authorizations"},
        {"GET", "/api/v1/pos/promotions"},
        {"POST", "/api/v1/pos/promotions/evaluate"},
        {"GET", "/api/v1/pos/customers"},
        {"GET", "/api/v1/pos/customer-groups"},
        {"GET", "/api/v1/pos/shifts/active"},
        {"GET", "/api/v1/pos/analytics/summary"},
        {"GET", "/api/v1/notifications/inbox"},
    };
    for (const auto &[method, path] : endpoints) {
        SCOPED_TRACE(std::string(method) + " " + path);
        BackofficeClient anonymous(*server);
        EXPECT_EQ(anonymous.send(method, path, Json::object()).status, 401);
        // This account is signed in correctly and sends its own tenant, so the 403 can come only
        // from the store it asks for. The error code is checked too, because the status alone
        // would not tell a forbidden store from another refusal.
        BackofficeClient single = as("single@vidivo.test", "str_harbour");
        const auto forbidden = single.send(method, path, Json::object());
        EXPECT_EQ(forbidden.status, 403);
        EXPECT_EQ(forbidden.json()["error"]["code"], "STORE_FORBIDDEN");
    }
    // A register asks for updates from its sign-in page: without a token too, but a token sent
    // must be valid.
    const Json check = {{"product", "pos_desktop"},   {"platform", "windows"},
                        {"architecture", "x64"},      {"channel", "preview"},
                        {"current_version", "1.0.1"}, {"device_id", "till-1"}};
    BackofficeClient anonymous(*server);
    EXPECT_EQ(anonymous.send("POST", "/api/v1/desktop-updates/check", check).status, 200);
    // Doing without a token does not mean doing without validation: an empty check is still
    // refused as 422.
    EXPECT_EQ(anonymous.send("POST", "/api/v1/desktop-updates/check", Json::object()).status, 422);
    // A bad token is worse than none here. The same body that passed without a token is answered
    // with 401 as soon as an unknown one is attached.
    BackofficeClient stale(*server);
    stale.setToken("not-a-session");
    EXPECT_EQ(stale.send("POST", "/api/v1/desktop-updates/check", check).status, 401);

    BackofficeClient owner = as("owner@vidivo.test");
    // The refusals are kept apart: 405 for a known path with an unsupported method, 404 for an
    // unknown id, 422 for an object whose content cannot be used, and 400 for a body that is valid
    // JSON but not an object.
    EXPECT_EQ(owner.send("DELETE", "/api/v1/pos/orders", nullptr).status, 405);
    EXPECT_EQ(owner.get("/api/v1/pos/shifts/nope/report").status, 404);
    EXPECT_EQ(owner.post("/api/v1/pos/orders", {{"receipt_id", "ORD-1"}, {"items", Json::array()}})
                  .status,
              422);
    EXPECT_EQ(owner.postRaw("/api/v1/pos/orders", "[]").status, 400);
}

// A register that got no answer posts the same sale again, and that must not book it twice. The
// receipt id alone cannot decide this, because ids recur, so the content is compared as well.
TEST_F(DevBackofficeStore, RepeatedSaleIsKeptOnceButTheSameReceiptWithOtherContentIsANewSale)
{
    BackofficeClient c = as("cashier@vidivo.test");
    const auto count = [&] { return c.get("/api/v1/pos/orders").json().size(); };
    // The seed already holds sales, so the test works with differences from this count instead of
    // fixed totals.
    const std::size_t before = count();
    const Json body = sale("ORD-555001", "cash", {item("prd_017", "Espresso", "2.8000", 1)}, 2.8);
    const auto first = c.post("/api/v1/pos/orders", body);
    ASSERT_EQ(first.status, 201);

    // The same body again, even with its members in another order: the first answer, no new sale.
    Json reordered = Json::object();
    // Walking backwards writes the same members in reverse order. The text of the request then
    // differs while its content is equal, so a comparison of raw bodies would wrongly see a new
    // sale.
    for (auto it = body.rbegin(); it != body.rend(); ++it) {
        reordered[it.key()] = it.value();
    }
    const auto again = c.post("/api/v1/pos/orders", reordered);
    EXPECT_EQ(again.status, 201);
    // The reply must be the first one byte for byte, including the sale's id, so the register
    // cannot tell a retry from the original answer.
    EXPECT_EQ(again.body, first.body);
    EXPECT_EQ(count(), before + 1);

    // Receipt ids come round again: same id, different content is another sale.
    Json other = body;
    // Just the quantity and the subtotal change, while tax and total keep the values for one
    // espresso (0.28 and 3.08). A difference in the content is enough to make this another sale,
    // even under the same receipt id.
    other["items"][0]["quantity"] = 2;
    other["subtotal"] = 5.6;
    const auto second = c.post("/api/v1/pos/orders", other);
    EXPECT_EQ(second.status, 201);
    EXPECT_NE(second.json()["id"], first.json()["id"]);
    EXPECT_EQ(count(), before + 2);

    // Both are in the history, newest first, read as the register reads them.
    const Json history = c.get("/api/v1/pos/orders").json();
    // Both sales carry the same created_at, since the clock stands still. Newest first must
    // therefore hold for equal times too, with the later post ahead; the quantity of 2 identifies
    // it.
    EXPECT_EQ(history[0]["receipt_id"], "ORD-555001");
    EXPECT_EQ(history[0]["items"][0]["quantity"], 2);
    EXPECT_EQ(history[1]["receipt_id"], "ORD-555001");
    // The server writes times in UTC: 16:00 in New York on this winter date is 21:00Z.
    EXPECT_EQ(history[0]["created_at"], "2026-03-06T21:00:00Z");
}

// The ten minutes are counted from the latest post of the sale and not from the first, so a long
// series of retries stays one sale.
TEST_F(DevBackofficeStore, RepeatedSaleCountsAsARetryOnlyWhilePostsKeepComingWithinTenMinutes)
{
    BackofficeClient c = as("cashier@vidivo.test");
    const auto count = [&] { return c.get("/api/v1/pos/orders").json().size(); };
    const std::size_t before = count();
    const Json body = sale("ORD-555002", "cash", {item("prd_017", "Espresso", "2.8000", 1)}, 2.8);
    // Moves the server's clock to kNow plus the given time and posts the unchanged sale. The
    // offset is captured by value because the server keeps using the clock after this lambda has
    // returned.
    const auto postAt = [&](std::chrono::seconds after) {
        server->setClock([after] { return kNow + after; });
        return c.post("/api/v1/pos/orders", body);
    };
    const auto first = postAt(std::chrono::seconds(0));
    ASSERT_EQ(first.status, 201);

    // A register retrying every minute for half an hour still makes one sale.
    for (int minute = 1; minute <= 30; ++minute) {
        // From minute 11 on, the first post is more than ten minutes back, but the previous one is
        // just one minute old. If the window did not slide, a second sale would appear there.
        EXPECT_EQ(postAt(std::chrono::minutes(minute)).body, first.body) << minute;
    }
    EXPECT_EQ(count(), before + 1);

    // The same receipt id and cart 1 000 s after the last post is the next sale whose millisecond
    // count ends the same way.
    const auto later = postAt(std::chrono::minutes(30) + std::chrono::seconds(1000));
    EXPECT_EQ(later.status, 201);
    EXPECT_NE(later.json()["id"], first.json()["id"]);
    EXPECT_EQ(count(), before + 2);
    // The server is shared by the suite, so the standing clock is put back for the tests that
    // follow.
    server->setClock([] { return kNow; });
}

// Follows an approval from the PIN to its use. It must come from an accepted PIN, match the
// operation and, for a refund, the sale, and it is spent by the first action that uses it.
TEST_F(DevBackofficeStore, ApprovalsComeOnlyFromOwnerOrAdminPinsAndCoverOneAction)
{
    BackofficeClient c = as("cashier@vidivo.test");
    // The owner's approval has a text id, an admin's a numeric one.
    auto r =
        c.post("/api/v1/approvals/supervisor-authorizations", {{"operation", "pos.discount.apply"},
                                                               {"resource_type", "pos_order"},
                                                               {"resource_id", nullptr},
                                                               {"proposal", Json::object()},
                                                               {"reason", "x"},
                                                               {"supervisor_pin", "2222"}});
    ASSERT_EQ(r.status, 200);
    EXPECT_TRUE(r.json()["id"].is_number_integer());
    // rfind with position 0 can match only at the start, so this tests the prefix. The refused
    // PINs below yield "" from approve(), meaning that the answer was not 200.
    EXPECT_EQ(approve(c, "1111", "pos.discount.apply").rfind("apr_", 0), 0u);
    for (const char *pin : {"3333", "9999", "0000", "6666"}) {
        SCOPED_TRACE(pin);
        EXPECT_EQ(approve(c, pin, "pos.discount.apply"), "");
    }

    // The sale records the approval it gets; an approval serves once.
    const std::string discount = approve(c, "2222", "pos.discount.apply");
    // The header stays on this client for all its later requests. That is why the second sale
    // below presents the same approval again without any further step.
    c.setHeader("X-Approval-Request-Id", discount);
    const Json body =
        sale("ORD-777001", "card", {item("prd_001", "Classic Tee", "19.9000", 2)}, 39.8, 5.0);
    const auto sold = c.post("/api/v1/pos/orders", body);
    ASSERT_EQ(sold.status, 201) << sold.body;
    // The id was issued as a number but comes back on the sale as text, equal to the header value.
    // Code that compares the two must not expect the number.
    EXPECT_EQ(sold.json()["approval_request_id"], discount);
    Json other = body;
    // With a new receipt id this is a sale in its own right. Unchanged, the body would count as a
    // repeat and be answered with the first reply, and the spent approval would not be tested.
    other["receipt_id"] = "ORD-777002";
    EXPECT_EQ(c.post("/api/v1/pos/orders", other).json()["error"]["code"], "APPROVAL_INVALID");

    // Refunds need a refund approval for this sale.
    const std::string path = "/api/v1/pos/orders/ORD-777001/refunds";
    // Refunds one of the two tees. The order discount is spread by price: 5 of 39.8 takes 2.50 off
    // a tee, leaving 17.40, and 10 % tax makes 19.14. That is exactly half of the 38.28 paid.
    const Json refund = {
        {"refunded_amount", 19.9 * (1 - 5.0 / 39.8) * 1.1},
        {"items", {{{"product_id", "prd_001"}, {"quantity", 1}, {"price", 19.9}}}}};
    // Each wrong case differs from the good one in a single respect: no approval, an approval for
    // another operation, and a refund approval for another sale. A missing approval has its own
    // error code, so the register can tell when to ask for one.
    BackofficeClient plain = as("cashier@vidivo.test");
    EXPECT_EQ(plain.post(path, refund).json()["error"]["code"], "APPROVAL_REQUIRED");
    plain.setHeader("X-Approval-Request-Id", approve(plain, "1111", "pos.discount.apply"));
    EXPECT_EQ(plain.post(path, refund).json()["error"]["code"], "APPROVAL_INVALID");
    BackofficeClient wrongSale = as("cashier@vidivo.test");
    wrongSale.setHeader("X-Approval-Request-Id",
                        approve(wrongSale, "1111", "pos.sale.refund", "ORD-612001"));
    EXPECT_EQ(wrongSale.post(path, refund).json()["error"]["code"], "APPROVAL_INVALID");

    // A fresh client carries just the approval that fits. The refusals above must have left the
    // sale unrefunded, or this refund would fail.
    BackofficeClient ok = as("cashier@vidivo.test");
    const std::string numeric = approve(ok, "2222", "pos.sale.refund", "ORD-777001");
    ok.setHeader("X-Approval-Request-Id", numeric);
    const auto done = ok.post(path, refund);
    ASSERT_EQ(done.status, 200) << done.body;
    EXPECT_EQ(done.json()["approval_request_id"], numeric);

    BackofficeClient more = as("cashier@vidivo.test");
    more.setHeader("X-Approval-Request-Id", approve(more, "1111", "pos.sale.refund", "ORD-777001"));
    Json tooMany = refund;
    // Two were sold and one has been refunded, so asking for two more would make three. The limit
    // counts earlier refunds of the sale, and a valid approval does not lift it.
    tooMany["items"][0]["quantity"] = 2;
    EXPECT_EQ(more.post(path, tooMany).json()["error"]["code"], "REFUND_EXCEEDS_SALE");
    // The approval held here is for another receipt, yet an unknown sale answers 404. The sale is
    // looked up before the approval is judged.
    EXPECT_EQ(more.post("/api/v1/pos/orders/ORD-000000/refunds", refund).status, 404);
}

// A sale that asks for more than the stock holds is accepted and marked for review, not refused.
// The conflict list and the sale's status must change together.
TEST_F(DevBackofficeStore, SeededConflictIsListedAndResolved)
{
    BackofficeClient c = as("cashier@vidivo.test");
    // Reads the history anew at each call, so it shows the status at that moment. A receipt that
    // is not found gives a null value, whose status then fails the comparison.
    const auto orderOf = [&](const std::string &receipt) {
        for (const Json &o : c.get("/api/v1/pos/orders").json()) {
            if (o["receipt_id"] == receipt) {
                return o;
            }
        }
        return Json();
    };
    EXPECT_EQ(orderOf("ORD-418230")["status"], "review_required");
    const Json conflicts = c.get("/api/v1/pos/orders/conflicts").json();
    // An ASSERT, because the lines below index the first entry and would have nothing to read in
    // an empty list.
    ASSERT_EQ(conflicts.size(), 1u);
    EXPECT_EQ(conflicts[0]["order_id"], "ORD-418230");
    EXPECT_EQ(conflicts[0]["product_id"], "prd_006");
    EXPECT_EQ(conflicts[0]["resolved"], false);

    EXPECT_EQ(c.send("POST", "/api/v1/pos/orders/conflicts/cnf_0001/resolve", nullptr).status, 200);
    // A resolved conflict stays in the list with its flag turned, while the sale itself goes from
    // review_required to completed.
    EXPECT_EQ(c.get("/api/v1/pos/orders/conflicts").json()[0]["resolved"], true);
    EXPECT_EQ(orderOf("ORD-418230")["status"], "completed");
    EXPECT_EQ(c.send("POST", "/api/v1/pos/orders/conflicts/cnf_9999/resolve", nullptr).status, 404);

    // A sale asking for more than the shelf holds is flagged the same way, and stock drops.
    const auto flagged =
        c.post("/api/v1/pos/orders",
               sale("ORD-888001", "cash", {item("prd_006", "Denim Jacket", "89.0000", 1)}, 89));
    EXPECT_EQ(flagged.json()["status"], "review_required");
    // The new conflict is at the end of the list, after the seeded one, so back() finds it.
    const Json flaggedConflict = c.get("/api/v1/pos/orders/conflicts").json().back();
    EXPECT_EQ(flaggedConflict["order_id"], "ORD-888001");
    EXPECT_EQ(flaggedConflict["requested_qty"], 1);
    // Json compares numbers by value, so 0.0 would pass the comparison with 0 below. This line is
    // what insists on an integer.
    EXPECT_TRUE(flaggedConflict["available_qty"].is_number_integer()) << flaggedConflict;
    EXPECT_EQ(flaggedConflict["available_qty"], 0);
    c.post("/api/v1/pos/orders",
           sale("ORD-888002", "cash", {item("prd_003", "Oversized Tee", "24.0000", 1)}, 24));
    const Json stock = c.get("/api/v1/ims/inventory/balances?product_id=prd_003").json();
    EXPECT_DOUBLE_EQ(stock[0]["available_quantity"].get<double>(), 3.0); // 4 seeded, 1 sold
    // Harbour sees none of Downtown's conflicts.
    EXPECT_TRUE(as("cashier@vidivo.test", "str_harbour")
                    .get("/api/v1/pos/orders/conflicts")
                    .json()
                    .empty());
}

// Covers who may see and delete a rule, which rules can be created, and what the rules give for
// one fixed cart at different times and in different stores.
TEST_F(DevBackofficeStore, PromotionsListCreateDeleteAndEvaluateAtTheStoreClock)
{
    BackofficeClient c = as("owner@vidivo.test");
    const Json list = c.get("/api/v1/pos/promotions").json();
    std::set<std::string> ids;
    int templates = 0;
    for (const Json &p : list) {
        ids.insert(p["id"].get<std::string>());
        // A rule without a store_id is a template shared by the stores; the comparison adds 1 for
        // each of them.
        templates += !p.contains("store_id");
    }
    EXPECT_GE(templates, 3);
    EXPECT_TRUE(ids.count("prm_dtn_5off"));
    EXPECT_FALSE(ids.count("prm_hbr_morning")) << "another store's own rule";

    // A template is visible but cannot be deleted here and gets its own error code. Another
    // store's rule answers 404 instead, just as if it did not exist.
    EXPECT_EQ(
        c.send("DELETE", "/api/v1/pos/promotions/prm_tpl_weekend", nullptr).json()["error"]["code"],
        "PROMOTION_READ_ONLY");
    EXPECT_EQ(c.send("DELETE", "/api/v1/pos/promotions/prm_hbr_morning", nullptr).status, 404);
    // A name made of blanks counts as missing, so the text has to be trimmed before it is checked.
    Json bad = {{"name", " "}, {"promo_type", "cash_off"}, {"value", 1}};
    EXPECT_EQ(c.post("/api/v1/pos/promotions", bad).status, 422);
    bad = {{"name", "X"},
           {"promo_type", "bogo"},
           {"value", nullptr},
           {"applies_to", "category"},
           {"target_value", nullptr}};
    EXPECT_EQ(c.post("/api/v1/pos/promotions", bad).status, 422);
    // The time lacks its leading zero. "11:30" is accepted in the endpoint table above, so the
    // form with two digits on both sides is the one to send.
    bad = {{"name", "X"}, {"promo_type", "percentage_off"}, {"value", 10}, {"start_time", "9:05"}};
    EXPECT_EQ(c.post("/api/v1/pos/promotions", bad).status, 422);

    // Friday 16:00 in New York: the coffee happy hour runs, the weekend rule does not.
    const Json cart = {
        {"items",
         {{{"product_id", "prd_017"}, {"category", "Coffee"}, {"price", "2.8"}, {"quantity", 2}},
          {{"product_id", "prd_025"}, {"category", "Bakery"}, {"price", "2.6"}, {"quantity", 3}},
          {{"product_id", "prd_001"},
           {"category", "Apparel"},
           {"price", "19.9"},
           {"quantity", 2}}}},
        {"order_total", "53.2"}};
    // Collects the discounts by promotion id. The order of the reply then does not matter, while a
    // missing or an additional promotion still makes the maps differ.
    const auto amounts = [&](BackofficeClient &client) {
        std::map<std::string, double> out;
        for (const Json &p : client.post("/api/v1/pos/promotions/evaluate", cart).json()) {
            out[p["promotion_id"].get<std::string>()] = p["discount_amount"].get<double>();
        }
        return out;
    };
    // The cart holds coffee for 5.60, bakery for 7.80 and tees for 39.80, which is 53.20 in all.
    // The bakery rule gives one of the three croissants free (2.60), and the tee rule gives 20 %
    // of 39.80, which is 7.96. The maps are compared exactly, so the server has to return amounts
    // rounded to cents.
    std::map<std::string, double> expected = {{"prm_tpl_coffee_hh", 1.00},
                                              {"prm_tpl_bakery_bogo", 2.60},
                                              {"prm_dtn_5off", 5.00},
                                              {"prm_dtn_tee", 7.96}};
    EXPECT_EQ(amounts(c), expected);

    // Saturday morning: weekend rule instead of the happy hour.
    server->setClock([] { return kNow + std::chrono::hours(18); });
    // Friday 16:00 plus 18 hours is Saturday 10:00 at the store. The weekend rule's 5.32 is 10 %
    // of the whole 53.20, and the remaining rules do not depend on the change of day.
    expected.erase("prm_tpl_coffee_hh");
    expected["prm_tpl_weekend"] = 5.32;
    EXPECT_EQ(amounts(c), expected);
    // Back to Friday before going on, because the Harbour amounts and the rule created below are
    // both expected at that time.
    server->setClock([] { return kNow; });

    // Harbour at 16:00 has no morning coffee and no Downtown rules.
    BackofficeClient harbour = as("owner@vidivo.test", "str_harbour");
    EXPECT_EQ(amounts(harbour), (std::map<std::string, double>{{"prm_tpl_coffee_hh", 1.00},
                                                               {"prm_tpl_bakery_bogo", 2.60}}));

    // A store rule created here applies at once and can be deleted.
    const auto created = c.post("/api/v1/pos/promotions", {{"name", "Tee Tuesday"},
                                                           {"description", nullptr},
                                                           {"promo_type", "cash_off"},
                                                           {"value", 3},
                                                           {"applies_to", "product"},
                                                           {"target_value", "prd_001"},
                                                           {"min_order_amount", 50},
                                                           {"start_time", nullptr},
                                                           {"end_time", nullptr},
                                                           {"days_of_week", "5"}});
    ASSERT_EQ(created.status, 201) << created.body;
    const std::string id = created.json()["id"];
    // The rule passes on both conditions: day 5 is the clock's Friday, and 53.20 is above the
    // minimum of 50. Three is taken off once although the cart holds two tees. at() throws if the
    // promotion is missing, which also fails the test.
    EXPECT_DOUBLE_EQ(amounts(c).at(id), 3.0);
    EXPECT_EQ(c.send("DELETE", "/api/v1/pos/promotions/" + id, nullptr).status, 200);
    EXPECT_EQ(amounts(c).count(id), 0u);
}

// One search field serves names, phone numbers and scanned member codes, regardless of case, and
// stays within the signed-in workspace.
TEST_F(DevBackofficeStore, CustomersAreFoundByNamePhoneOrMemberCode)
{
    BackofficeClient c = as("cashier@vidivo.test");
    // The query goes into the URL as it is, so the caller has to encode it: a blank in a phone
    // number is written as %20.
    const auto names = [&](const std::string &q) {
        std::vector<std::string> out;
        for (const Json &cu : c.get("/api/v1/pos/customers?q=" + q).json()) {
            out.push_back(cu["name"]);
        }
        return out;
    };
    EXPECT_EQ(names("chloe"), std::vector<std::string>{"Chloe Park"});
    EXPECT_EQ(names("555%200104"), std::vector<std::string>{"Dev Patel"});
    EXPECT_EQ(names("mbr-1007"), std::vector<std::string>{"Gina Rossi"});
    EXPECT_TRUE(names("APP-TEE-001").empty()) << "a product code is no member";
    EXPECT_TRUE(names("Otto").empty()) << "another workspace's member";
    EXPECT_GE(c.get("/api/v1/pos/customers").json().size(), 7u);

    // A scanned code puts its exact member first even when others contain it.
    const auto created = c.post("/api/v1/pos/customers", {{"group_id", nullptr},
                                                          {"name", "MBR-1001 Fan"},
                                                          {"phone", nullptr},
                                                          {"email", nullptr},
                                                          {"member_code", nullptr},
                                                          {"notes", nullptr}});
    ASSERT_EQ(created.status, 201);
    EXPECT_EQ(created.json()["phone"], nullptr);
    // The new customer has the code in its name, so both records match the search. The one whose
    // member code equals the query must come first, since a scan takes the first hit.
    EXPECT_EQ(names("MBR-1001").front(), "Ann Lee");

    // The code differs from the seeded one in case alone and is still a duplicate, answered with
    // 409. An unknown group or a blank name is an error in the content and gets 422.
    EXPECT_EQ(
        c.post("/api/v1/pos/customers", {{"name", "Dup"}, {"member_code", "mbr-1003"}}).status,
        409);
    EXPECT_EQ(c.post("/api/v1/pos/customers", {{"name", "X"}, {"group_id", "grp_nope"}}).status,
              422);
    EXPECT_EQ(c.post("/api/v1/pos/customers", {{"name", "  "}}).status, 422);
    EXPECT_EQ(c.send("DELETE", "/api/v1/pos/customers/cus_9999", nullptr).status, 404);

    // Deleting a group leaves its members without one.
    EXPECT_EQ(c.send("DELETE", "/api/v1/pos/customer-groups/grp_vip", nullptr).status, 200);
    // Searches the member again after the deletion. The customer must still be there, now with a
    // null group_id instead of the id of a group that is gone.
    EXPECT_EQ(c.get("/api/v1/pos/customers?q=MBR-1001").json()[0]["group_id"], nullptr);
    // A percentage above 100 is refused, while the endpoint table above creates a group with 12.5
    // and gets it.
    EXPECT_EQ(c.post("/api/v1/pos/customer-groups",
                     {{"name", "P"}, {"discount_type", "percentage"}, {"discount_value", 120}})
                  .status,
              422);
}

// Checks the report twice: on a seeded shift with known sums, and on a shift that the test opens,
// fills and closes itself, so that each figure can be recalculated from the requests.
TEST_F(DevBackofficeStore, ShiftReportSumsTheShiftsSalesRefundsAndDrawer)
{
    // The seeded closed shift: five sales, one refund, counted 4.50 short.
    BackofficeClient c = as("owner@vidivo.test");
    const Json seeded = c.get("/api/v1/pos/shifts/shf_dtn_0001/report").json();
    EXPECT_EQ(seeded["total_orders"], 5);
    // The four payment totals add up to the revenue: 63.37 + 43.78 + 4.29 + 19.80 = 131.24.
    // Revenue is what was sold; the refund of 21.89 is reported beside it and not subtracted.
    EXPECT_DOUBLE_EQ(seeded["total_revenue"].get<double>(), 131.24);
    EXPECT_DOUBLE_EQ(seeded["cash_total"].get<double>(), 63.37);
    EXPECT_DOUBLE_EQ(seeded["card_total"].get<double>(), 43.78);
    EXPECT_DOUBLE_EQ(seeded["qr_total"].get<double>(), 4.29);
    EXPECT_DOUBLE_EQ(seeded["other_total"].get<double>(), 19.80);
    EXPECT_EQ(seeded["total_refunds"], 1);
    EXPECT_DOUBLE_EQ(seeded["total_refund_amount"].get<double>(), 21.89);
    // The sign matters: money missing from the drawer gives a negative figure.
    EXPECT_DOUBLE_EQ(seeded["discrepancy"].get<double>(), -4.5);

    // A new shift: open, sell, refund, close, report.
    ASSERT_EQ(c.get("/api/v1/pos/shifts/active").body, "");
    const auto opened =
        c.post("/api/v1/pos/shifts", {{"opening_balance", 120.0}, {"notes", "morning"}});
    ASSERT_EQ(opened.status, 200);
    const std::string id = opened.json()["id"];
    // A store has at most one open shift. The second request is refused with 409, and the first
    // shift stays the active one.
    EXPECT_EQ(c.post("/api/v1/pos/shifts", {{"opening_balance", 1.0}, {"notes", ""}}).status, 409);
    EXPECT_EQ(c.get("/api/v1/pos/shifts/active").json()["id"], id);

    // These requests do not name the shift; the server books them on the one that is open. One
    // sale for each kind of payment fills each total of the report with a different amount.
    c.post("/api/v1/pos/orders",
           sale("ORD-900001", "cash", {item("prd_017", "Espresso", "2.8000", 3)}, 8.4));
    c.post("/api/v1/pos/orders",
           sale("ORD-900002", "card", {item("prd_001", "Classic Tee", "19.9000", 1)}, 19.9));
    c.post("/api/v1/pos/orders",
           sale("ORD-900003", "qr", {item("prd_025", "Butter Croissant", "2.6000", 2)}, 5.2));
    c.post("/api/v1/pos/orders",
           sale("ORD-900004", "voucher", {item("prd_018", "Cappuccino", "3.9000", 1)}, 3.9));
    // A separate client holds the approval header, so that the later requests of the first client
    // do not carry it. The refund of 3.08 is one espresso at 2.80 plus 10 % tax.
    BackofficeClient refunder = as("owner@vidivo.test");
    refunder.setHeader("X-Approval-Request-Id",
                       approve(refunder, "1111", "pos.sale.refund", "ORD-900001"));
    ASSERT_EQ(refunder
                  .post("/api/v1/pos/orders/ORD-900001/refunds",
                        {{"refunded_amount", 3.08},
                         {"items", {{{"product_id", "prd_017"}, {"quantity", 1}, {"price", 2.8}}}}})
                  .status,
              200);
    // The expected drawer content is sent by the register: 120.00 at opening plus 9.24 from the
    // cash sale gives 129.24. The counted amount is 130.00.
    const auto closed =
        c.post("/api/v1/pos/shifts/" + id + "/close",
               {{"closing_balance", 129.24}, {"actual_balance", 130.0}, {"notes", ""}});
    ASSERT_EQ(closed.status, 200);
    EXPECT_EQ(closed.json()["status"], "closed");
    // Closing works once. The second attempt gets 409, and the figures sent with it must not reach
    // the report checked below.
    EXPECT_EQ(c.post("/api/v1/pos/shifts/" + id + "/close",
                     {{"closing_balance", 1.0}, {"actual_balance", 1.0}, {"notes", ""}})
                  .status,
              409);

    const Json report = c.get("/api/v1/pos/shifts/" + id + "/report").json();
    EXPECT_EQ(report["shift_id"], id);
    EXPECT_EQ(report["total_orders"], 4);
    EXPECT_DOUBLE_EQ(report["total_revenue"].get<double>(), 41.14); // 37.4 + 10 % tax
    EXPECT_DOUBLE_EQ(report["cash_total"].get<double>(), 9.24);
    EXPECT_DOUBLE_EQ(report["card_total"].get<double>(), 21.89);
    EXPECT_DOUBLE_EQ(report["qr_total"].get<double>(), 5.72);
    // The voucher sale lands here: payment methods other than cash, card and qr are gathered in
    // one total.
    EXPECT_DOUBLE_EQ(report["other_total"].get<double>(), 4.29);
    EXPECT_EQ(report["total_refunds"], 1);
    EXPECT_DOUBLE_EQ(report["total_refund_amount"].get<double>(), 3.08);
    EXPECT_DOUBLE_EQ(report["opening_balance"].get<double>(), 120.0);
    EXPECT_DOUBLE_EQ(report["closing_balance"].get<double>(), 129.24);
    EXPECT_DOUBLE_EQ(report["actual_balance"].get<double>(), 130.0);
    // The counted amount minus the expected one: 130.00 - 129.24 = 0.76, positive because there is
    // more in the drawer than expected.
    EXPECT_DOUBLE_EQ(report["discrepancy"].get<double>(), 0.76);
    EXPECT_EQ(c.get("/api/v1/pos/shifts/active").body, "");

    // The open Harbour shift has no drawer figures yet.
    const Json running =
        as("owner@vidivo.test", "str_harbour").get("/api/v1/pos/shifts/shf_hbr_0001/report").json();
    // A report can be fetched while the shift is still open. The difference is then left out
    // altogether and not sent as zero, which would read as a drawer that balances.
    EXPECT_EQ(running["total_orders"], 2);
    EXPECT_FALSE(running.contains("discrepancy"));
}

// Calculates the summary a second time from the order history and compares. No totals are fixed
// here, so the seed may change as long as it keeps orders on both sides of the 30-day limit and at
// least five products sold in each store.
TEST_F(DevBackofficeStore, AnalyticsSummarisesTheStoresLastThirtyDays)
{
    for (const char *store : {"str_downtown", "str_harbour"}) {
        SCOPED_TRACE(store);
        BackofficeClient c = as("owner@vidivo.test", store);
        const Clock::time_point from = kNow - std::chrono::hours(24 * 30);
        double revenue = 0;
        int orders = 0, older = 0;
        std::map<std::string, double> methods;
        std::map<std::string, long long> sold;
        for (const Json &o : c.get("/api/v1/pos/orders").json()) {
            ASSERT_EQ(o["store_id"], store);
            // The tm is zeroed because strptime fills in just the fields that its format names.
            // timegm then reads them as UTC, matching the Z in the text; mktime would apply the
            // test machine's own time zone and shift the limit.
            std::tm tm{};
            strptime(o["created_at"].get<std::string>().c_str(), "%Y-%m-%dT%H:%M:%SZ", &tm);
            // An order exactly 30 days old still counts, as just those before the limit are
            // skipped.
            if (Clock::from_time_t(timegm(&tm)) < from) {
                ++older;
                continue;
            }
            ++orders;
            revenue += o["total"].get<double>();
            methods[o["payment_method"]] += o["total"].get<double>();
            for (const Json &i : o["items"]) {
                sold[i["name"]] += i["quantity"].get<long long>();
            }
        }
        // Without older orders, a summary that ignored the limit would give the same figures and
        // the test would prove nothing.
        EXPECT_GT(older, 0) << "the seed reaches beyond 30 days";
        const Json s = c.get("/api/v1/pos/analytics/summary").json();
        EXPECT_EQ(s["total_orders"], orders);
        // Within half a cent, because the sum of many doubles can differ slightly from a figure
        // rounded to cents.
        EXPECT_NEAR(s["total_revenue"].get<double>(), revenue, 0.005);
        EXPECT_NEAR(s["avg_order_value"].get<double>(), revenue / orders, 0.005);
        // Equal sizes plus the loop below rule out a payment method that the summary has in
        // addition, which the loop alone would not notice.
        ASSERT_EQ(s["payment_methods"].size(), methods.size());
        for (const auto &[method, amount] : methods) {
            EXPECT_NEAR(s["payment_methods"][method].get<double>(), amount, 0.005) << method;
        }
        // The five best sellers by units, in falling order.
        ASSERT_EQ(s["top_products"].size(), 5u);
        // Starts at the largest value so that the first product passes. The members are visited in
        // the order of the Json object, so the falling order is checked as the reply gives it.
        long long previous = LLONG_MAX;
        for (const auto &[name, units] : s["top_products"].items()) {
            EXPECT_EQ(units.get<long long>(), sold[name]) << name;
            EXPECT_LE(units.get<long long>(), previous);
            previous = units.get<long long>();
        }
        // After the loop above, previous holds the units of the fifth product. A product that is
        // not listed may tie with it but not exceed it, so the choice among equals is left open.
        for (const auto &[name, units] : sold) {
            if (!s["top_products"].contains(name)) {
                EXPECT_LE(units, previous) << name;
            }
        }
    }
}

// The inbox belongs to the operator and not to the store: marking an entry touches one user's
// copy.
TEST_F(DevBackofficeStore, NotificationInboxIsPerUserWithBothPriorities)
{
    BackofficeClient c = as("cashier@vidivo.test");
    const Json inbox = c.get("/api/v1/notifications/inbox").json();
    std::set<std::string> priorities;
    int unread = 0, dismissed = 0;
    for (const Json &n : inbox) {
        priorities.insert(n["priority"].get<std::string>());
        // Adds 1 for each entry without a read time. The dismissed count works the other way
        // round, since a time there means that it was dismissed.
        unread += n["read_at"].is_null();
        dismissed += !n["dismissed_at"].is_null();
    }
    EXPECT_EQ(priorities, (std::set<std::string>{"high", "normal"}));
    EXPECT_EQ(unread, 3);
    EXPECT_EQ(dismissed, 1);

    const std::string id = inbox[0]["id"];
    EXPECT_TRUE(c.send("POST", "/api/v1/notifications/" + id + "/read", nullptr)
                    .json()["read_at"]
                    .is_string());
    EXPECT_TRUE(c.send("POST", "/api/v1/notifications/" + id + "/dismiss", nullptr)
                    .json()["dismissed_at"]
                    .is_string());
    // Another operator's entries are not reachable.
    BackofficeClient owner = as("owner@vidivo.test");
    // The id is real but belongs to someone else, so the answer is 404, and the next line checks
    // that the owner's newest entry is still unread.
    EXPECT_EQ(owner.send("POST", "/api/v1/notifications/" + id + "/read", nullptr).status, 404);
    EXPECT_TRUE(owner.get("/api/v1/notifications/inbox").json()[0]["read_at"].is_null());

    // The parameters are passed in as JSON text and must come back as an object that can be
    // indexed. The new entry appears at the front of the inbox.
    server->addNotification("cashier@vidivo.test", "stock.arrived", "high",
                            R"({"title":"Stock in"})");
    EXPECT_EQ(c.get("/api/v1/notifications/inbox").json()[0]["parameters"]["title"], "Stock in");
}

// Ed25519 verification, as the register does it.
bool verifies(const std::string &publicKeyBase64, const std::string &message,
              const std::string &sigBase64)
{
    // EVP_DecodeBlock counts the padding as decoded zero bytes, so those have to be cut off. A
    // 44-character key ending in one "=" decodes to 33 bytes and is cut to 32; an 88-character
    // signature ending in "==" goes from 66 to 64. Invalid input gives an empty string.
    const auto decode = [](const std::string &b64) {
        std::string out(b64.size(), '\0');
        const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char *>(out.data()),
                                      reinterpret_cast<const unsigned char *>(b64.data()),
                                      static_cast<int>(b64.size()));
        out.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
        while (!b64.empty() && b64.back() == '=' && !out.empty() &&
               out.size() > (b64.size() / 4) * 3 - (b64[b64.size() - 2] == '=' ? 2 : 1)) {
            out.pop_back();
        }
        return out;
    };
    const std::string key = decode(publicKeyBase64), sig = decode(sigBase64);
    // Returns null unless the key has the 32 bytes of an Ed25519 key. The && chain below then
    // stops at once, so a malformed key counts as a failed verification.
    EVP_PKEY *pkey = EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char *>(key.data()), key.size());
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    // The digest argument stays null because Ed25519 does its own hashing, and OpenSSL verifies it
    // in a single call over the whole message. Only a result of 1 means valid; 0 and negative
    // values do not.
    const bool ok =
        pkey && EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, pkey) == 1 &&
        EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char *>(sig.data()), sig.size(),
                         reinterpret_cast<const unsigned char *>(message.data()),
                         message.size()) == 1;
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(pkey);
    return ok;
}

// Rebuilds the exact text that is signed. Member names, their order and the number format all
// count, since one changed byte breaks the signature. Product, platform, architecture and channel
// are written as constants, so a release signed for another target cannot verify here.
std::string canonical(const Json &release)
{
    return Json{{"schema_version", release.value("schema_version", 1)},
                {"key_id", release["key_id"]},
                {"id", release["id"]},
                {"product", "pos_desktop"},
                {"platform", "windows"},
                {"architecture", "x64"},
                {"channel", "preview"},
                {"version", release["version"]},
                {"installer_url", release["installer_url"]},
                {"checksum_sha256", release["checksum_sha256"]},
                {"size_bytes", release["size_bytes"]}}
        .dump();
}

// Gives the digest in lower-case hex, two digits a byte, which is the form of checksum_sha256 in
// the release. The buffer of three holds those two digits and the terminating zero.
std::string sha256Hex(const std::string &bytes)
{
    unsigned char digest[32];
    unsigned int n = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &n, EVP_sha256(), nullptr);
    std::string out;
    char buf[3];
    for (unsigned int i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, "%02x", digest[i]);
        out += buf;
    }
    return out;
}

// Takes the register's side of an update: ask, verify the signature, download, compare size and
// checksum. After that each protection is spoiled in turn to see that the matching check notices
// it.
TEST_F(DevBackofficeStore, UpdateCheckOffersASignedReleaseServedHere)
{
    BackofficeClient c = as("owner@vidivo.test");
    const Json check = {{"product", "pos_desktop"},   {"platform", "windows"},
                        {"architecture", "x64"},      {"channel", "preview"},
                        {"current_version", "1.0.1"}, {"device_id", "dev-1"}};
    EXPECT_EQ(c.post("/api/v1/desktop-updates/check", check).json(), Json({{"decision", "none"}}));

    for (const char *decision : {"optional", "required"}) {
        SCOPED_TRACE(decision);
        server->setReleaseOffer(decision);
        const Json reply = c.post("/api/v1/desktop-updates/check", check).json();
        EXPECT_EQ(reply["decision"], decision);
        const Json release = reply["release"];
        EXPECT_EQ(release["key_id"], "pos-2026-01");
        EXPECT_TRUE(verifies(server->releasePublicKey(), canonical(release), release["signature"]));
        const std::string url = release["installer_url"];
        // An ASSERT, because the path for the download is cut out of this address by length, which
        // makes sense only if it begins with the server's own base address.
        ASSERT_EQ(url.rfind(server->baseUrl() + "/downloads/", 0), 0u) << url;
        BackofficeClient anonymous(*server);
        // The installer is fetched without a token, as the check itself may be made from the
        // sign-in page.
        const auto installer = anonymous.get(url.substr(server->baseUrl().size()));
        ASSERT_EQ(installer.status, 200);
        EXPECT_EQ(installer.body.size(), release["size_bytes"].get<std::size_t>());
        EXPECT_EQ(sha256Hex(installer.body), release["checksum_sha256"]);
    }

    // Spoiled on purpose, each in the part the register checks.
    server->setReleaseOffer("required", "1.0.2", "signature");
    Json release = c.post("/api/v1/desktop-updates/check", check).json()["release"];
    EXPECT_FALSE(verifies(server->releasePublicKey(), canonical(release), release["signature"]));
    server->setReleaseOffer("required", "1.0.2", "checksum");
    release = c.post("/api/v1/desktop-updates/check", check).json()["release"];
    // The wrong checksum is part of the signed text, so the signature is still valid. Only hashing
    // the downloaded bytes reveals the mismatch, which is why a register needs both checks.
    EXPECT_TRUE(verifies(server->releasePublicKey(), canonical(release), release["signature"]));
    EXPECT_NE(sha256Hex(BackofficeClient(*server).get("/downloads/vidivo-pos-1.0.2-x64.msi").body),
              release["checksum_sha256"]);
    // An unknown decision throws before anything is changed: the offer of 1.0.2 set above is the
    // one the following checks run against.
    EXPECT_THROW(server->setReleaseOffer("maybe"), std::invalid_argument);

    // Up to date, or another channel: nothing to offer. Status reports are kept.
    Json current = check;
    current["current_version"] = "1.0.2";
    // The offer says required, but the device already runs 1.0.2, so the version decides and the
    // answer is none.
    EXPECT_EQ(c.post("/api/v1/desktop-updates/check", current).json()["decision"], "none");
    Json failed = check;
    failed["install_status"] = "failed";
    failed["error_message"] = "Installer checksum verification failed.";
    c.post("/api/v1/desktop-updates/check", failed);
    // A report is sent as a normal check with extra fields. The latest one is last in the list and
    // keeps the device id it came with.
    const auto reports = server->updateReports();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().installStatus, "failed");
    EXPECT_EQ(reports.back().errorMessage, "Installer checksum verification failed.");
    EXPECT_EQ(reports.back().deviceId, "dev-1");
}

// A build can install the development releases only if the key compiled into it matches the one
// this server signs with. The server need not be started, since its public key is available
// without it.
TEST(DevBackofficeReleaseKey, DevAndDemoPresetsTrustTheDevelopmentKey)
{
    devbo::DevBackoffice server;
    std::ifstream in(SOURCE_DIR "/CMakePresets.json");
    std::stringstream text;
    text << in.rdbuf();
    // If the presets file cannot be read, the text is empty and parse throws, so the test fails
    // instead of passing without having looked at anything.
    const Json presets = Json::parse(text.str());
    int checked = 0;
    for (const Json &p : presets["configurePresets"]) {
        if (p["name"] == "dev" || p["name"] == "demo") {
            EXPECT_EQ(p["cacheVariables"]["POS_RELEASE_KEY_POS_2026_01"], server.releasePublicKey())
                << p["name"];
            ++checked;
        }
    }
    // Guards the loop: if a preset were renamed or removed, no comparison would run for it and its
    // absence would go unnoticed.
    EXPECT_EQ(checked, 2);
}

} // namespace

namespace
{

// Drives the administration endpoints used for manual testing and checks that each switch has its
// effect on what a register sees. It uses a server of its own, as it changes the clock and needs a
// printer.
TEST(DevBackofficeStoreAdmin, SwitchesForReleaseClockNotificationsAndPrinter)
{
    devbo::Options o;
    // The host setting is what gives this server a printer; the ASSERT below must hold before
    // printer() is used.
    o.printerHost = "127.0.0.1";
    devbo::DevBackoffice server(o);
    server.start();
    ASSERT_NE(server.printer(), nullptr);
    BackofficeClient admin(server);
    const auto ok = [](const BackofficeClient::Reply &r) { return r.status == 200; };

    EXPECT_TRUE(
        ok(admin.post("/__admin/updates", {{"decision", "required"}, {"version", "1.1.0"}})));
    // A refused value must leave the earlier setting alone: the read that follows still finds
    // required.
    EXPECT_EQ(admin.post("/__admin/updates", {{"decision", "soon"}}).status, 422);
    const Json updates = admin.get("/__admin/updates").json();
    EXPECT_EQ(updates["decision"], "required");
    EXPECT_EQ(updates["public_key"], server.releasePublicKey());

    EXPECT_EQ(admin.post("/__admin/clock", {{"now", "2026-03-07T15:00:00Z"}}).json()["now"],
              "2026-03-07T15:00:00Z");
    EXPECT_EQ(admin.post("/__admin/clock", {{"now", "yesterday"}}).status, 422);

    EXPECT_EQ(admin
                  .post("/__admin/notifications", {{"email", "owner@vidivo.test"},
                                                   {"code", "bulk.test"},
                                                   {"priority", "high"},
                                                   {"count", 100}})
                  .json()["added"],
              100);

    // The administration client sends no token, so the register's view needs a second client that
    // is signed in and has a store.
    BackofficeClient owner(server);
    owner.setToken(server.issueToken("owner@vidivo.test", "str_downtown"));
    owner.setHeader("X-Store-Id", "str_downtown");
    const Json check = {{"product", "pos_desktop"},   {"platform", "windows"},
                        {"architecture", "x64"},      {"channel", "preview"},
                        {"current_version", "1.0.1"}, {"device_id", "d"}};
    EXPECT_EQ(owner.post("/api/v1/desktop-updates/check", check).json()["release"]["version"],
              "1.1.0");
    // The fixed clock dates new sales; Saturday brings the weekend rule.
    const auto sold =
        owner.post("/api/v1/pos/orders",
                   sale("ORD-1", "cash", {item("prd_017", "Espresso", "2.8000", 1)}, 2.8));
    EXPECT_EQ(sold.json()["created_at"], "2026-03-07T15:00:00Z");
    // The 100 entries just added come on top of the five that the owner has from the seed.
    EXPECT_EQ(owner.get("/api/v1/notifications/inbox").json().size(), 105u);

    EXPECT_EQ(admin.post("/__admin/printer", {{"mode", "refuse"}}).json()["mode"], "refuse");
    // Asks the printer object itself, to see that the switch reached it and was not merely echoed
    // in the reply.
    EXPECT_EQ(server.printer()->mode(), devbo::PrinterMode::Refuse);
    EXPECT_EQ(admin.post("/__admin/printer", {{"mode", "off"}}).status, 422);
    EXPECT_EQ(admin.post("/__admin/printer", {{"mode", "normal"}}).json()["port"],
              server.printer()->port());

    // A reset goes back to no release.
    server.reset();
    owner.setToken(
        server.issueToken("owner@vidivo.test", "str_downtown")); // sessions are reset too
    EXPECT_EQ(owner.post("/api/v1/desktop-updates/check", check).json()["decision"], "none");
}

// Runs two servers one after the other on the same state file and checks that the second carries
// on where the first stopped, including the memory of sales already posted.
TEST(DevBackofficeStoreState, SalesShiftsAndCustomersSurviveARestart)
{
    // The process id keeps test programs that run at the same time off each other's file. A
    // leftover with the same name is removed first, because the server would otherwise start from
    // old data.
    const auto file = std::filesystem::temp_directory_path() /
                      ("bo-store-state-" + std::to_string(::getpid()) + ".json");
    std::filesystem::remove(file);
    devbo::Options o;
    o.stateFile = file.string();
    o.clock = [] { return kNow; };
    std::string openedShift;
    {
        // The inner block destroys this server before the next one is built, so the second can
        // know the data only from the file.
        devbo::DevBackoffice server(o);
        server.start();
        BackofficeClient c(server);
        c.setToken(server.issueToken("owner@vidivo.test"));
        c.setHeader("X-Store-Id", "str_downtown");
        ASSERT_EQ(
            c.post("/api/v1/pos/orders",
                   sale("ORD-424242", "cash", {item("prd_017", "Espresso", "2.8000", 1)}, 2.8))
                .status,
            201);
        openedShift =
            c.post("/api/v1/pos/shifts", {{"opening_balance", 50.0}, {"notes", ""}}).json()["id"];
        ASSERT_EQ(c.post("/api/v1/pos/customers",
                         {{"name", "Kept Customer"}, {"member_code", "MBR-4242"}})
                      .status,
                  201);
    }
    devbo::DevBackoffice again(o);
    again.start();
    // A new client is needed, because the old one was bound to the server that is gone, and a new
    // token is issued along with it.
    BackofficeClient c(again);
    c.setToken(again.issueToken("owner@vidivo.test"));
    c.setHeader("X-Store-Id", "str_downtown");
    EXPECT_EQ(c.get("/api/v1/pos/orders").json()[0]["receipt_id"], "ORD-424242");
    EXPECT_EQ(c.get("/api/v1/pos/shifts/active").json()["id"], openedShift);
    EXPECT_EQ(c.get("/api/v1/pos/customers?q=MBR-4242").json()[0]["name"], "Kept Customer");
    // The repeated-sale rule holds across the restart.
    const auto before = c.get("/api/v1/pos/orders").json().size();
    // Both servers stand at kNow, so this post falls within the ten minutes. The 201 alone would
    // also fit a new sale; the unchanged count below is what shows that it was recognised as a
    // repeat.
    EXPECT_EQ(c.post("/api/v1/pos/orders",
                     sale("ORD-424242", "cash", {item("prd_017", "Espresso", "2.8000", 1)}, 2.8))
                  .status,
              201);
    EXPECT_EQ(c.get("/api/v1/pos/orders").json().size(), before);
    again.stop();
    std::filesystem::remove(file);
}

} // namespace
