/*
 * Serves per-user inboxes from a single list of notifications shared by all tenants and users.
 * Entries are appended in time order, and every read or update filters on both the tenant and the
 * user of the caller. Replies leave out those two owner fields, which are there for the filtering.
 * The seeding part fills the same list with demo entries and sets the id counter to follow them.
 */
#include "operation_helpers.h"
#include "store_operations.h"
#include "store_seed.h"

#include <chrono>
#include <cstdio>

namespace devbo
{

using namespace ops;

namespace
{

using Time = std::chrono::system_clock::time_point;
using std::chrono::hours;
using std::chrono::minutes;

} // namespace

ApiReply StoreOperations::inbox(const CallerScope &c)
{
    Json list = Json::array();
    // Walks backwards because new entries are appended, so the reply lists the newest first.
    for (auto it = state_.notifications.rbegin(); it != state_.notifications.rend(); ++it) {
        if ((*it)["tenant_id"] == c.tenantId && (*it)["user_id"] == c.userId) {
            list.push_back(withoutKeys(*it, {"tenant_id", "user_id"}));
        }
    }
    return ApiReply::json(200, list);
}

// Stamps the timestamp member named by field, such as read_at, on one of the caller's own entries.
// An id belonging to another user ends in the same 404 as an unknown id.
ApiReply StoreOperations::markNotification(const std::string &id, const char *field,
                                           const CallerScope &c)
{
    for (Json &n : state_.notifications) {
        if (n["tenant_id"] == c.tenantId && n["user_id"] == c.userId && n["id"] == id) {
            // Only the first call sets the time. Repeating it returns 200 with the original stamp,
            // so a client may retry.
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
    // The defaults apply to missing keys only. A code or priority that is present but not a string
    // makes value() throw, while parameters may hold any JSON value.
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

// --- seed ---

void seed::addNotifications(SalesState &s, const WorkspaceData &data, Time now)
{
    // The same inbox for every member of the demo workspace.
    int n = 0;
    for (const Account &a : data.accounts) {
        if (a.tenantId != kTenant) {
            continue;
        }
        const auto entry = [&](const char *code, const char *priority, Json parameters, Time at,
                               Json read, Json dismissed) {
            char id[32];
            // The number runs on across accounts, so ids are unique in the whole list: the first
            // matching account gets ntf_0001 to ntf_0005, the next starts at ntf_0006.
            std::snprintf(id, sizeof id, "ntf_%04d", ++n);
            s.notifications.push_back({{"id", id},
                                       {"tenant_id", kTenant},
                                       {"user_id", a.userId},
                                       {"code", code},
                                       {"priority", priority},
                                       {"parameters", parameters},
                                       {"created_at", StoreClock::isoUtc(at)},
                                       {"read_at", read},
                                       {"dismissed_at", dismissed}});
        };
        // Twenty hours back is later than the creation of the two entries that use it, at 47 and
        // 21 hours, so neither is read before it exists.
        const Json yesterday = StoreClock::isoUtc(now - hours(20));
        // Entries go from oldest to newest, the order inbox() relies on. This one is read and
        // dismissed, the next only read, and the rest untouched.
        entry("order.review_required", "high",
              {{"title", "Sale needs review"},
               {"message", "Receipt ORD-418230 asked for more Denim Jackets than were in stock."}},
              now - hours(47), yesterday, yesterday);
        entry("shift.closed", "normal",
              {{"message", "Downtown Store closed its shift with a drawer discrepancy of -$4.50."}},
              now - hours(21), yesterday, nullptr);
        // The message is a number here, and the next entry has null parameters, so the demo inbox
        // also holds entries without plain text to show.
        entry("promotion.expiring", "normal",
              {{"title", "Weekend 10% Off ends soon"}, {"message", 42}}, now - hours(5), nullptr,
              nullptr);
        entry("system.maintenance_window", "high", nullptr, now - hours(2), nullptr, nullptr);
        entry("inventory.low_stock", "high",
              {{"title", "Low stock: Sourdough Loaf"},
               {"message", "Only 5.5 left in Downtown Store."}},
              now - minutes(20), nullptr, nullptr);
    }
    // Stores the last number used, so that ids counted on from here do not repeat a seeded one.
    // Two matching accounts leave it at 10.
    s.counters["ntf"] = n;
}

} // namespace devbo
