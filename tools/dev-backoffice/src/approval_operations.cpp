/*
 * Grants a supervisor approval for an operation the caller wants to perform. The request body is
 * checked first, then the PIN is matched against the accounts of the caller's workspace, and only
 * then is a number drawn and a record stored. The reply and the stored record share their fields,
 * except that the stored one also carries its workspace and a use marker.
 */
#include "operation_helpers.h"
#include "store_operations.h"

#include <string>

namespace devbo
{

using namespace ops;

ApiReply StoreOperations::authorize(const ApiRequest &r, const CallerScope &c)
{
    ApiReply error;
    auto body = objectBody(r, error);
    if (!body) {
        return error;
    }
    const std::string operation = trimmed(text(*body, "operation"));
    // The PIN must be known to be a string before get<std::string>() below, which throws on
    // another type.
    if (operation.empty() || !isStringMember(*body, "supervisor_pin") ||
        !textOrNull(*body, "resource_type") || !textOrNull(*body, "resource_id") ||
        !textOrNull(*body, "reason") ||
        (body->contains("proposal") && !(*body)["proposal"].is_object() &&
         !(*body)["proposal"].is_null())) {
        return invalid("operation and supervisor_pin are required.");
    }
    const std::string pin = (*body)["supervisor_pin"].get<std::string>();
    const Account *supervisor = nullptr;
    // The first match in account order becomes approved_by. Accounts with an empty PIN are skipped
    // before any comparison.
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
    // Both forms share one counter: if it reaches 3, an admin's approval is 7003 and an owner's is
    // "apr_3".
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
    // The workspace and used_by go on a copy, so the reply does not show them; used_by starts as
    // null.
    Json kept = approval;
    kept["tenant_id"] = c.tenantId;
    kept["used_by"] = nullptr;
    state_.approvals.push_back(kept);
    return ApiReply::json(200, approval);
}

} // namespace devbo
