/*
 * Keeps the customers and customer groups of each workspace, and seeds the demo ones. Lookups,
 * edits and deletions match the caller's tenant, so a record of another workspace is answered as
 * not found. Both save methods serve create and update: they start in namedRecordBody, validate
 * everything, and only then change the stored list. Customers refer to groups by id and orders
 * refer to customers by id, so each delete also clears the references left behind.
 */
#include "operation_helpers.h"
#include "store_operations.h"
#include "store_seed.h"

#include <string>
#include <vector>

namespace devbo
{

using namespace ops;

namespace
{

// The optional fields are Json so that a seed row can pass nullptr and store a JSON null. The
// tenant comes last because just the rows of another workspace need to give it.
Json customer(const char *id, const char *name, Json group, Json phone, Json email, Json code,
              Json notes, const char *tenant = seed::kTenant)
{
    return {{"id", id},
            {"tenant_id", tenant},
            {"group_id", group},
            {"name", name},
            {"phone", phone},
            {"email", email},
            {"member_code", code},
            {"notes", notes},
            {"created_at", "2026-01-05T10:00:00Z"}};
}

} // namespace

// Searches name, member code and phone without regard to case, in stored order within each of two
// groups: exact member code first, then partial matches. An empty query lists every customer of
// the workspace.
ApiReply StoreOperations::listCustomers(const ApiRequest &r, const CallerScope &c)
{
    const std::string q = lower(trimmed(r.queryValue("q").value_or("")));
    const std::string qDigits = digitsOf(q);
    // "555 0101" finds "+1 555 0101": a phone-like query compares digits only.
    const bool phoneLike =
        qDigits.size() >= 3 && q.find_first_not_of("0123456789 +-()") == std::string::npos;
    // These point into state_.customers, which must not change until the reply list has been
    // filled.
    std::vector<const Json *> exact, others;
    for (const Json &cu : state_.customers) {
        if (cu["tenant_id"] != c.tenantId) {
            continue;
        }
        const std::string code = lower(text(cu, "member_code"));
        const std::string phone = text(cu, "phone");
        // An exact hit skips the partial tests, so no customer is listed twice. With the seed data
        // "mbr-1001" puts Ann Lee first, while "mbr-100" is only a partial match for several
        // members.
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
    // The pointer leads into the caller's list and lets the save methods write in place. It is
    // valid only until that list gains or loses an element.
    existing = id.empty() ? nullptr : findIn(list, c.tenantId, id);
    if (!id.empty() && !existing) {
        error = notFound(what + " " + id);
        return std::nullopt;
    }
    // An update may leave the name out and keep the stored one, but a blank name is refused in
    // both cases.
    if ((!existing || body->contains("name")) && trimmed(text(*body, "name")).empty()) {
        error = invalid("name is required.");
        return std::nullopt;
    }
    return body;
}

// An empty id creates, any other id updates. On update a key that is absent keeps its stored
// value, while a key sent as null clears it.
ApiReply StoreOperations::saveCustomer(const ApiRequest &r, const CallerScope &c,
                                       const std::string &id)
{
    ApiReply error;
    Json *existing = nullptr;
    const auto body = namedRecordBody(r, state_.customers, c, id, "Customer", existing, error);
    if (!body) {
        return error;
    }
    // Settles the types before the fields are read as text below, so a number sent as a phone gets
    // an error reply.
    for (const char *key : {"phone", "email", "member_code", "notes", "group_id"}) {
        if (!textOrNull(*body, key)) {
            return invalid(std::string(key) + " must be a text or null.");
        }
    }
    // An absent group_id reads as null and skips this check. A member whose stored group no longer
    // exists, such as cus_0006 in the seed, can therefore still have its other fields edited.
    const Json group = cleanText(body->value("group_id", Json(nullptr)));
    if (!group.is_null() && !findIn(state_.groups, c.tenantId, group.get<std::string>())) {
        return ApiReply::error(422, "UNKNOWN_GROUP",
                               "No customer group " + group.get<std::string>() + ".");
    }
    const Json code = cleanText(body->value("member_code", Json(nullptr)));
    if (!code.is_null() && body->contains("member_code")) {
        for (const Json &other : state_.customers) {
            // Codes are unique per workspace, ignoring case. The address comparison leaves out the
            // record being edited: cus_0001 may send "mbr-1001" again, but cus_0002 sending it
            // gets 409. On create existing is null and excludes nothing.
            if (other["tenant_id"] == c.tenantId && &other != existing &&
                lower(text(other, "member_code")) == lower(code.get<std::string>())) {
                return ApiReply::error(409, "MEMBER_CODE_TAKEN",
                                       "Another member already has this code.");
            }
        }
    }
    // Changes go to a copy that is written back at the end. The new id is drawn only on create and
    // after all checks, so a refused request uses none.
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
            // Erasing invalidates the iterator, so the loop must not go on after this; the method
            // returns from this branch.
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

// Validates the type and value that will result, taking whatever the body omits from the stored
// group, or from "none" and 0 on create. Changing a cash group of 150 to percentage without a new
// value is thus refused, since 150 is over 100.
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
    // A null type counts as "none". Any other non-text becomes "?", which matches no known type
    // and is refused below.
    const std::string typeText = type.is_null()     ? "none"
                                 : type.is_string() ? type.get<std::string>()
                                                    : "?";
    if (typeText != "none" && typeText != "percentage" && typeText != "cash") {
        return invalid("discount_type must be none, percentage or cash.");
    }
    const Json value =
        body->value("discount_value", existing ? (*existing)["discount_value"] : Json(0.0));
    // is_number() has to come first, because get<double>() throws on a text or null.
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
    // Written even when the body omits them, as both variables already hold the stored value or
    // the default.
    group["discount_type"] = typeText;
    group["discount_value"] = value.get<double>();
    if (existing) {
        *existing = group;
    } else {
        state_.groups.push_back(group);
    }
    // Create and update both answer 200 here, while saveCustomer answers 201 for a create.
    return ApiReply::json(200, group);
}

ApiReply StoreOperations::deleteGroup(const std::string &id, const CallerScope &c)
{
    for (auto it = state_.groups.begin(); it != state_.groups.end(); ++it) {
        if ((*it)["tenant_id"] == c.tenantId && (*it)["id"] == id) {
            state_.groups.erase(it);
            // Members of the deleted group stay as customers without a group, so none keeps an id
            // that no longer resolves.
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

// --- seed ---

void seed::addCustomers(SalesState &s)
{
    // Customer groups and members (MBR-… codes are what the scanner reads).
    s.groups = {
        {{"id", "grp_vip"},
         {"tenant_id", kTenant},
         {"name", "VIP Members"},
         {"discount_type", "percentage"},
         {"discount_value", 10.0},
         {"created_at", "2026-01-02T08:00:00Z"}},
        {{"id", "grp_staff"},
         {"tenant_id", kTenant},
         {"name", "Staff"},
         {"discount_type", "percentage"},
         {"discount_value", 20.0},
         {"created_at", "2026-01-02T08:00:00Z"}},
        {{"id", "grp_wholesale"},
         {"tenant_id", kTenant},
         {"name", "Wholesale"},
         {"discount_type", "cash"},
         {"discount_value", 5.0},
         {"created_at", "2026-01-02T08:00:00Z"}},
        {{"id", "grp_regulars"},
         {"tenant_id", kTenant},
         {"name", "Regulars"},
         {"discount_type", "none"},
         {"discount_value", 0.0},
         {"created_at", "2026-01-02T08:00:00Z"}},
        {{"id", "grp_other"},
         {"tenant_id", "tnt_other_demo"},
         {"name", "Other Club"},
         {"discount_type", "percentage"},
         {"discount_value", 5.0},
         {"created_at", "2026-01-02T08:00:00Z"}},
    };
    // Some rows cover special cases: cus_0005 has nothing but a name, cus_0006 names a group that
    // is not seeded, and cus_oth_1 belongs to another workspace, so the main one must not see it.
    s.customers = {
        customer("cus_0001", "Ann Lee", "grp_vip", "+1 555 0101", "ann.lee@example.test",
                 "MBR-1001", "Prefers oat milk"),
        customer("cus_0002", "Ben Ortiz", "grp_staff", "+1 555 0102", nullptr, "MBR-1002", nullptr),
        customer("cus_0003", "Chloe Park", "grp_wholesale", "+1 555 0103", "orders@parkcafe.test",
                 "MBR-1003", "Invoices monthly"),
        customer("cus_0004", "Dev Patel", "grp_regulars", "+1 555 0104", nullptr, "MBR-1004",
                 nullptr),
        customer("cus_0005", "Eva Novak", nullptr, nullptr, nullptr, nullptr, nullptr),
        customer("cus_0006", "Femi Adeyemi", "grp_retired", "+1 555 0106", nullptr, "MBR-1006",
                 "Group no longer exists"),
        customer("cus_0007", "Gina Rossi", "grp_vip", "+1 555 0107", nullptr, "MBR-1007", nullptr),
        customer("cus_oth_1", "Otto Member", "grp_other", "+44 20 7946 0000", nullptr, "MBR-9001",
                 nullptr, "tnt_other_demo"),
    };
    // Matches the highest number used above, cus_0007. Raise it when adding another numbered
    // customer, or a new id could repeat a seeded one.
    s.counters["cus"] = 7;
}

} // namespace devbo
