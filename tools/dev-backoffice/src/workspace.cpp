/*
 * Serves the workspace's HTTP API from memory: sign-in, sessions, stores, members, settings,
 * catalog and stock, with selling endpoints passed on to operations_. handle() picks the route,
 * and outside sign-in and the tokenless update check authenticate() first turns the bearer token
 * and scope headers into a Caller. Sessions live in sessions_ under the SHA-256 of their token and
 * hold weak pointers to their event streams, so ending a session can finish its streams. Changes
 * worth saving set dirty_; toStateJson and applyStateJson carry the changeable part of the data,
 * which is laid over the seed.
 */
#include "workspace.h"

#include "operation_helpers.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <stdexcept>

namespace devbo
{
namespace
{

using ops::isStringMember;
using ops::lower;
using ops::objectBody;
using ops::trimmed;

// std::toupper is undefined for negative values, so each character is passed as unsigned char.
std::string upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

std::string nowIso()
{
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

// A missing key and a member of another type both give an empty string. Callers that must tell
// these from a real empty text check isStringMember first.
std::string stringMember(const Json &body, const char *key)
{
    auto it = body.find(key);
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Reads a whole number from the query. A missing parameter gives the fallback; an empty, signed,
// non-numeric or out-of-range one gives nothing, which the caller has to refuse. With a range of 1
// to 500, "050" gives 50 and "501" gives nothing.
std::optional<int> intQuery(const ApiRequest &request, const char *name, int fallback, int min,
                            int max)
{
    auto text = request.queryValue(name);
    if (!text) {
        return fallback;
    }
    // Nine digits reach at most 999999999, which fits a 32-bit int, so std::stoi cannot overflow
    // below.
    if (text->empty() || text->size() > 9 ||
        !std::all_of(text->begin(), text->end(), [](unsigned char c) { return std::isdigit(c); })) {
        return std::nullopt;
    }
    const int value = std::stoi(*text);
    if (value < min || value > max) {
        return std::nullopt;
    }
    return value;
}

// A whole server-sent event: the blank line at its end is what makes the client deliver it.
const char *kRevokedEvent = "event: session.revoked\ndata: {\"reason\":\"session_taken_over\"}\n\n";

} // namespace

// operations_ keeps a reference to data_, so data_ must be declared before it in the class, and a
// copied or moved Workspace would leave that reference on the old object.
Workspace::Workspace(WorkspaceData seed, Clock clock, std::shared_ptr<const ReleaseSigner> signer)
    : data_(std::move(seed)), operations_(data_, std::move(clock), std::move(signer))
{
}

// Cleans the address the way login does, so both find the same account.
std::optional<std::pair<std::string, std::string>> Workspace::accountIds(const std::string &email)
{
    const Account *account = findAccountByEmail(lower(trimmed(email)));
    if (!account) {
        return std::nullopt;
    }
    return std::make_pair(account->tenantId, account->userId);
}

// Tries the tokenless update check first, then the selling endpoints, then the table. An unknown
// path or wrong method in the table part is answered with 404 or 405 before the token is looked
// at.
ApiReply Workspace::handle(const ApiRequest &r)
{
    const std::string &m = r.method;
    const std::string &p = r.path;

    struct Route {
        const char *method;
        const char *path;
        bool open; // reachable without a bearer token
    };
    static const Route routes[] = {
        {"POST", "/api/v1/auth/login", true},
        {"POST", "/api/v1/auth/pin/login", true},
        {"POST", "/api/v1/auth/pin/set", false},
        {"POST", "/api/v1/auth/logout", false},
        {"GET", "/api/v1/auth/events", false},
        {"POST", "/api/v1/authorization/check", false},
        {"GET", "/api/v1/stores", false},
        {"GET", "/api/v1/tenants/memberships", false},
        {"GET", "/api/v1/pos/settings", false},
        {"PATCH", "/api/v1/pos/settings", false},
        {"GET", "/api/v1/ims/catalog/products", false},
        {"GET", "/api/v1/ims/inventory/balances", false},
    };
    // A register asks for updates from its sign-in page too: without a token the check is
    // answered for an unknown user; a token, when sent, must be valid.
    if (p == "/api/v1/desktop-updates/check" && r.header("authorization").empty()) {
        CallerScope anonymous;
        anonymous.baseUrl = r.baseUrl;
        ApiReply reply = operations_.handle(r, anonymous);
        // The check stores a report, so even an anonymous call can leave something to save.
        dirty_ = dirty_ || reply.status < 300;
        return reply;
    }
    if (StoreOperations::handles(p)) {
        Caller caller;
        if (auto refused = authenticate(r, caller)) {
            return *refused;
        }
        CallerScope scope;
        scope.tenantId = caller.account->tenantId;
        scope.userId = caller.account->userId;
        scope.role = caller.account->role;
        // Sign-ins create sessions without a store, so the session's own store matters for those
        // made by issueToken with one.
        scope.storeId = caller.store ? caller.store->id : caller.session->storeId;
        // Spells the account's rights out as a list: an account without assigned stores gets each
        // store of its tenant, so the operations need not know that rule.
        for (const Store &s : data_.stores) {
            if (mayUseStore(*caller.account, s)) {
                scope.storeIds.push_back(s.id);
            }
        }
        scope.baseUrl = r.baseUrl;
        ApiReply reply = operations_.handle(r, scope);
        // GET requests are taken to change nothing; other methods count as a change once they
        // succeed.
        if (m != "GET" && reply.status < 300) {
            dirty_ = true;
        }
        return reply;
    }

    const Route *route = nullptr;
    // Remembers that the path exists under some method, which is what separates 405 from 404.
    bool pathKnown = false;
    for (const Route &candidate : routes) {
        if (p == candidate.path) {
            pathKnown = true;
            if (m == candidate.method) {
                route = &candidate;
            }
        }
    }
    if (!route) {
        return pathKnown ? ApiReply::error(405, "METHOD_NOT_ALLOWED", m + " is not allowed on " + p)
                         : ApiReply::error(404, "NOT_FOUND", "No endpoint at " + p);
    }
    if (route->open) {
        return p == "/api/v1/auth/login" ? login(r) : pinLogin(r);
    }

    Caller caller;
    if (auto refused = authenticate(r, caller)) {
        return *refused;
    }
    if (p == "/api/v1/auth/pin/set") {
        return pinSet(r, caller);
    }
    if (p == "/api/v1/auth/logout") {
        return logout(caller);
    }
    if (p == "/api/v1/auth/events") {
        return events(caller);
    }
    if (p == "/api/v1/authorization/check") {
        return authorizationCheck(r, caller);
    }
    if (p == "/api/v1/stores") {
        return stores(caller);
    }
    if (p == "/api/v1/tenants/memberships") {
        return memberships(caller);
    }
    if (p == "/api/v1/pos/settings") {
        return m == "GET" ? settings(caller) : patchSettings(r, caller);
    }
    if (p == "/api/v1/ims/catalog/products") {
        return products(r, caller);
    }
    // Whatever is not matched above ends up here, which today is only the balances route. A new
    // entry in the table needs its own branch before this line, or it would be answered with stock
    // balances.
    return balances(r, caller);
}

// Returns nothing when the request may go on, otherwise the refusal to send. The session and
// account are filled in before the tenant, store and company headers are checked, so `caller` may
// be used only when nothing was returned.
std::optional<ApiReply> Workspace::authenticate(const ApiRequest &r, Caller &caller)
{
    const std::string authorization = r.header("authorization");
    std::string token;
    // The seven characters are "bearer" and its space, compared without regard to case. A header
    // with nothing after them leaves the token empty and gets the 401 below.
    if (authorization.size() > 7 && lower(authorization.substr(0, 7)) == "bearer ") {
        token = trimmed(authorization.substr(7));
    }
    if (token.empty()) {
        return ApiReply::error(401, "UNAUTHORIZED", "Sign in to continue.");
    }
    // The map holds hashes only, so the token sent is hashed before the lookup.
    auto it = sessions_.find(sha256Hex(token));
    if (it == sessions_.end()) {
        return ApiReply::error(401, "UNAUTHORIZED", "The session has ended. Sign in again.");
    }
    Session &session = it->second;
    // Looked up on each request, so a member who is removed or made inactive is refused at once
    // although the session entry is still there.
    Account *account = findAccount(session.tenantId, session.userId);
    if (!account || account->status != "active") {
        return ApiReply::error(401, "UNAUTHORIZED", "The session has ended. Sign in again.");
    }
    // Both pointers lead into the workspace's own containers. The session pointer dies when
    // endSession erases the entry.
    caller.session = &session;
    caller.account = account;

    const std::string tenant = r.header("x-tenant-id");
    if (!tenant.empty() && tenant != session.tenantId) {
        return ApiReply::error(403, "TENANT_MISMATCH",
                               "This session belongs to another workspace.");
    }
    const std::string storeId = r.header("x-store-id");
    if (!storeId.empty()) {
        const Store *store = findStore(session.tenantId, storeId);
        if (!store || !mayUseStore(*account, *store)) {
            return ApiReply::error(403, "STORE_FORBIDDEN", "You do not have access to this store.");
        }
        caller.store = store;
    }
    const std::string company = r.header("x-company-id");
    if (!company.empty()) {
        // Without a store header it is enough that some store of this workspace belongs to the
        // company. With one, that very store must belong to it.
        const bool known =
            std::any_of(data_.stores.begin(), data_.stores.end(), [&](const Store &s) {
                return s.tenantId == session.tenantId && s.companyId == company;
            });
        if (!known || (caller.store && caller.store->companyId != company)) {
            return ApiReply::error(403, "COMPANY_FORBIDDEN",
                                   "The company does not match this workspace or store.");
        }
    }
    return std::nullopt;
}

// Checks the password, then the account's status, then the second factor, and starts a session
// only when all have passed. An unknown address and a wrong password get the same reply.
ApiReply Workspace::login(const ApiRequest &r)
{
    ApiReply error;
    auto body = objectBody(r, error);
    if (!body) {
        return error;
    }
    if (!isStringMember(*body, "email") || !isStringMember(*body, "password")) {
        return ApiReply::error(422, "VALIDATION_ERROR", "Email and password are required.");
    }
    Account *account = findAccountByEmail(lower(trimmed(stringMember(*body, "email"))));
    if (!account || !account->password.matches(stringMember(*body, "password"))) {
        return ApiReply::error(401, "INVALID_CREDENTIALS", "Incorrect email or password.");
    }
    if (account->status != "active") {
        return ApiReply::error(403, "ACCOUNT_INACTIVE",
                               "This account is inactive. Ask a workspace administrator.");
    }

    // Position of the recovery code that matched; stays empty when the authenticator code was
    // right or no second factor is needed.
    std::optional<std::size_t> recoveryUsed;
    if (account->mfa) {
        const std::string code = trimmed(stringMember(*body, "mfa_code"));
        if (code.empty()) {
            return ApiReply::error(
                401, "MFA_REQUIRED",
                "Enter the code from your authenticator app or a recovery code.");
        }
        if (!account->mfaCode.matches(code)) {
            // Recovery codes are compared in upper case, so they can be typed in either case,
            // provided the stored hashes were made from upper-case text.
            for (std::size_t i = 0; i < account->recoveryCodes.size(); ++i) {
                if (account->recoveryCodes[i].matches(upper(code))) {
                    recoveryUsed = i;
                    break;
                }
            }
            if (!recoveryUsed) {
                return ApiReply::error(401, "MFA_CODE_INVALID",
                                       "The authenticator or recovery code is not valid.");
            }
            // A spent code is remembered by account and position: the third code of usr_7 becomes
            // "usr_7:2". The order of an account's codes must therefore not change while saved
            // state refers to it.
            const std::string used = account->userId + ":" + std::to_string(*recoveryUsed);
            if (std::find(usedRecoveryCodes_.begin(), usedRecoveryCodes_.end(), used) !=
                usedRecoveryCodes_.end()) {
                return ApiReply::error(401, "MFA_CODE_REPLAYED",
                                       "This recovery code has already been used.");
            }
        }
    }

    // Only a JSON true asks for a takeover; a missing member, the text "true" or the number 1 does
    // not.
    auto takeOver = body->find("take_over_existing_session");
    ApiReply reply =
        startSession(*account, *body,
                     takeOver != body->end() && takeOver->is_boolean() && takeOver->get<bool>());
    if (reply.status == 200 && recoveryUsed) {
        // Spent only once the sign-in went through, so a takeover retry with it still works.
        usedRecoveryCodes_.push_back(account->userId + ":" + std::to_string(*recoveryUsed));
        dirty_ = true;
    }
    return reply;
}

// Signs a known member in by tenant, user id and PIN. It passes false for takeover, so a session
// on another device leads to a 409 here whatever the body says.
ApiReply Workspace::pinLogin(const ApiRequest &r)
{
    ApiReply error;
    auto body = objectBody(r, error);
    if (!body) {
        return error;
    }
    if (!isStringMember(*body, "tenant_id") || !isStringMember(*body, "user_id") ||
        !isStringMember(*body, "pin")) {
        return ApiReply::error(422, "VALIDATION_ERROR", "tenant_id, user_id and pin are required.");
    }
    Account *account =
        findAccount(stringMember(*body, "tenant_id"), stringMember(*body, "user_id"));
    if (!account) {
        return ApiReply::error(401, "INVALID_PIN", "Invalid PIN.");
    }
    if (account->status != "active") {
        return ApiReply::error(403, "MEMBER_INACTIVE", "This member is inactive.");
    }
    // Asked before the comparison, so a member who has never set a PIN is told so and not that the
    // PIN was wrong.
    if (account->pin.empty()) {
        return ApiReply::error(401, "PIN_NOT_SET",
                               "No PIN is set for this member. Sign in with email to set one.");
    }
    if (!account->pin.matches(stringMember(*body, "pin"))) {
        return ApiReply::error(401, "INVALID_PIN", "Invalid PIN.");
    }
    return startSession(*account, *body, false);
}

// Holds each account to one signed-in device. If the account is active on device A, a sign-in from
// B gets 409; with takeover, A's session ends and its streams are told why. A repeated sign-in
// from A just replaces the old session. Bodies without a device_id share the empty one and so
// count as the same device.
ApiReply Workspace::startSession(Account &account, const Json &body, bool takeOver)
{
    const std::string deviceId = stringMember(body, "device_id");
    // The hashes are collected first because endSession erases from sessions_, which must not
    // happen while the loop walks it.
    std::vector<std::string> elsewhere, here;
    for (const auto &[hash, session] : sessions_) {
        // Tokens handed out to tests directly stay out of the one-session rule.
        if (session.userId == account.userId && session.tenantId == account.tenantId &&
            !session.issuedForTests) {
            (session.deviceId == deviceId ? here : elsewhere).push_back(hash);
        }
    }
    if (!elsewhere.empty() && !takeOver) {
        // Neutral wording: the same refusal reaches the lock screen, which offers no takeover.
        return ApiReply::error(409, "CONCURRENT_LOGIN_DENIED",
                               "This account is already signed in on another device.");
    }
    for (const auto &hash : elsewhere) {
        endSession(hash, true);
    }
    // A new sign-in on the same device replaces its old session quietly.
    for (const auto &hash : here) {
        endSession(hash, false);
    }
    const std::string token = newSession(account, deviceId, stringMember(body, "device_label"),
                                         stringMember(body, "client_type"), {});
    // newSession returns only the token, so the session is fetched again for its id.
    const Session &session = sessions_.at(sha256Hex(token));
    Json user = {{"id", account.userId}, {"email", account.email}};
    user["display_name"] = account.displayName ? Json(*account.displayName) : Json(nullptr);
    user["role"] = account.role;
    return ApiReply::json(200, Json{{"access_token", token},
                                    {"token_type", "Bearer"},
                                    {"session_id", session.id},
                                    {"user_id", account.userId},
                                    {"tenant_id", account.tenantId},
                                    {"user", user}});
}

// Creates and stores a session and returns its token. The plain token is not kept, only its hash,
// so this return value is the one chance to hand it out.
std::string Workspace::newSession(Account &account, const std::string &deviceId,
                                  const std::string &deviceLabel, const std::string &clientType,
                                  const std::string &storeId)
{
    const std::string token = "vbo_" + randomHex(32);
    Session s;
    s.tokenHash = sha256Hex(token);
    // The counter is saved with the state, so numbering goes on after a reload.
    s.id = "ses_" + std::to_string(++sessionCounter_) + "_" + randomHex(4);
    s.userId = account.userId;
    s.tenantId = account.tenantId;
    s.deviceId = deviceId;
    s.deviceLabel = deviceLabel;
    s.clientType = clientType;
    s.storeId = storeId;
    s.createdAt = nowIso();
    sessions_[s.tokenHash] = s;
    dirty_ = true;
    return token;
}

// Removes a session and finishes its open streams; an unknown hash is ignored. With `announce` the
// streams first get the revoked event, otherwise they just end.
void Workspace::endSession(const std::string &tokenHash, bool announce)
{
    auto it = sessions_.find(tokenHash);
    if (it == sessions_.end()) {
        return;
    }
    // Must come before the erase, since the list of streams goes away with the session. A pointer
    // that no longer locks belongs to a stream already released and is passed over.
    for (auto &weak : it->second.streams) {
        if (auto stream = weak.lock()) {
            if (announce) {
                stream->pending += kRevokedEvent;
            }
            stream->finished = true;
        }
    }
    sessions_.erase(it);
    dirty_ = true;
}

// Sets the caller's own PIN. The length required is the tenant's current setting, or 4 if the
// tenant is not found.
ApiReply Workspace::pinSet(const ApiRequest &r, Caller &caller)
{
    ApiReply error;
    auto body = objectBody(r, error);
    if (!body) {
        return error;
    }
    const Tenant *tenant = findTenant(caller.account->tenantId);
    const int length = tenant ? tenant->pinLength : 4;
    const std::string pin = stringMember(*body, "pin");
    // The PIN stays text, so leading zeros count: "0042" is a valid four-digit PIN, while "42" is
    // refused.
    if (!isStringMember(*body, "pin") || static_cast<int>(pin.size()) != length ||
        !std::all_of(pin.begin(), pin.end(), [](unsigned char c) { return std::isdigit(c); })) {
        return ApiReply::error(422, "INVALID_PIN_FORMAT",
                               "PIN must be exactly " + std::to_string(length) + " digits.");
    }
    caller.account->pin = SecretHash::of(pin);
    dirty_ = true;
    return ApiReply::json(200, Json{{"updated", true}, {"user_id", caller.account->userId}});
}

ApiReply Workspace::logout(Caller &caller)
{
    // The hash is passed by reference from the entry that endSession erases. It is read only
    // before the erase, and caller.session must not be used after this call.
    endSession(caller.session->tokenHash, false);
    return ApiReply::json(200, Json{{"signed_out", true}});
}

// Opens an event stream for the session. The reply owns it and the session keeps only a weak
// pointer, so a stream goes away once its last holder drops it and needs no sign-off here.
ApiReply Workspace::events(Caller &caller)
{
    auto stream = std::make_shared<EventStream>();
    // A comment first, so the reply's headers and first bytes reach the client at once.
    stream->pending = ": connected\n\n";
    auto &streams = caller.session->streams;
    // Clears out streams that are gone, so a client that reconnects often does not make the list
    // grow.
    streams.erase(std::remove_if(streams.begin(), streams.end(),
                                 [](const std::weak_ptr<EventStream> &w) { return w.expired(); }),
                  streams.end());
    streams.push_back(stream);
    ApiReply reply;
    reply.contentType = "text/event-stream";
    reply.stream = stream;
    return reply;
}

// A denied permission is still a 200, with "allowed" false and a reason; error statuses are for
// malformed requests. The conditions are tried in order and the first that fails gives the reason,
// so an inactive store is reported as such even if the permission is missing too. Company and
// module are compared only when sent.
ApiReply Workspace::authorizationCheck(const ApiRequest &r, Caller &caller)
{
    ApiReply error;
    auto body = objectBody(r, error);
    if (!body) {
        return error;
    }
    if (!isStringMember(*body, "permission") || !isStringMember(*body, "store_id")) {
        return ApiReply::error(422, "VALIDATION_ERROR", "permission and store_id are required.");
    }
    const std::string permission = stringMember(*body, "permission");
    const std::string moduleKey = stringMember(*body, "module_key");
    const std::string companyId = stringMember(*body, "company_id");
    const std::string storeId = stringMember(*body, "store_id");

    const Store *store = findStore(caller.account->tenantId, storeId);
    std::string reason;
    if (!store) {
        reason = "store_not_found";
    } else if (store->status != "active") {
        reason = "store_inactive";
    } else if (!companyId.empty() && companyId != store->companyId) {
        reason = "company_mismatch";
    } else if (!mayUseStore(*caller.account, *store)) {
        reason = "store_not_assigned";
    } else if (!moduleKey.empty() && permission.rfind(moduleKey + ".", 0) != 0) {
        // The dot belongs to the comparison: module "pos" accepts "pos.refund" but not
        // "position.edit".
        reason = "module_mismatch";
    } else if (!hasPermission(*caller.account, permission)) {
        reason = "permission_missing";
    }
    Json reply = {{"allowed", reason.empty()},
                  {"permission", permission},
                  {"module_key", moduleKey},
                  {"company_id", companyId},
                  {"store_id", storeId}};
    if (!reason.empty()) {
        reply["reason"] = reason;
    }
    return ApiReply::json(200, reply);
}

// Lists the whole tenant, including inactive stores and those the caller is not assigned to.
// Access is checked where a store is used.
ApiReply Workspace::stores(Caller &caller)
{
    Json list = Json::array();
    for (const Store &s : data_.stores) {
        if (s.tenantId != caller.account->tenantId) {
            continue;
        }
        list.push_back({{"id", s.id},
                        {"tenant_id", s.tenantId},
                        {"company_id", s.companyId},
                        {"name", s.name},
                        {"code", s.code},
                        {"status", s.status},
                        {"address", s.address},
                        {"timezone", s.timezone}});
    }
    return ApiReply::json(200, list);
}

ApiReply Workspace::memberships(Caller &caller)
{
    Json list = Json::array();
    for (const Account &a : data_.accounts) {
        if (a.tenantId != caller.account->tenantId) {
            continue;
        }
        // Relies on user ids with a four-character prefix: "usr_7" becomes "mbr_7". An id shorter
        // than four characters would make substr throw.
        Json entry = {{"id", "mbr_" + a.userId.substr(4)},
                      {"tenant_id", a.tenantId},
                      {"user_id", a.userId},
                      {"email", a.email}};
        if (a.displayName) {
            entry["display_name"] = *a.displayName;
        }
        entry["role"] = a.role;
        entry["status"] = a.status;
        // No assigned stores means all of them, the same reading as in mayUseStore.
        entry["all_stores"] = a.storeIds.empty();
        entry["store_ids"] = a.storeIds;
        entry["has_pin"] = !a.pin.empty();
        list.push_back(std::move(entry));
    }
    return ApiReply::json(200, list);
}

ApiReply Workspace::settings(Caller &caller)
{
    const Tenant *tenant = findTenant(caller.account->tenantId);
    // The fallback length of 4 has to agree with the one in pinSet, or clients would ask for a PIN
    // that is then refused.
    return ApiReply::json(200,
                          Json{{"tenant_id", caller.account->tenantId},
                               {"store_id", caller.store ? Json(caller.store->id) : Json(nullptr)},
                               {"pin_length", tenant ? tenant->pinLength : 4},
                               {"currency", "USD"}});
}

// Changes the PIN length, the one setting read from the body; other members are ignored. A body
// without it changes nothing and returns the current settings.
ApiReply Workspace::patchSettings(const ApiRequest &r, Caller &caller)
{
    ApiReply error;
    auto body = objectBody(r, error);
    if (!body) {
        return error;
    }
    if (caller.account->role != "owner" && caller.account->role != "admin") {
        return ApiReply::error(403, "FORBIDDEN", "Only an owner or admin can change POS settings.");
    }
    auto length = body->find("pin_length");
    if (length != body->end()) {
        // The type is tested first because get<int>() would throw on a text and cut 4.5 down to 4.
        if (!length->is_number_integer() || (length->get<int>() != 4 && length->get<int>() != 6)) {
            return ApiReply::error(422, "VALIDATION_ERROR", "pin_length must be 4 or 6.");
        }
        if (Tenant *tenant = findTenant(caller.account->tenantId)) {
            // PINs already set keep working after a change, since the length is checked in pinSet
            // and not at sign-in.
            tenant->pinLength = length->get<int>();
            dirty_ = true;
        }
    }
    return settings(caller);
}

// Lists the tenant's products in stored order, filtered by `search` and then paged.
ApiReply Workspace::products(const ApiRequest &r, Caller &caller)
{
    const auto limit = intQuery(r, "limit", 100, 1, 500);
    const auto offset = intQuery(r, "offset", 0, 0, 1000000);
    if (!limit || !offset) {
        return ApiReply::error(422, "VALIDATION_ERROR",
                               "limit must be 1 to 500 and offset a whole number.");
    }
    const std::string search = lower(r.queryValue("search").value_or(""));
    Json list = Json::array();
    // Counts matching products only, so paging applies to the filtered list: offset 2 with limit 3
    // returns the third to fifth match.
    int skipped = 0;
    for (const Product &p : data_.products) {
        if (p.tenantId != caller.account->tenantId) {
            continue;
        }
        // Name and SKU match on any part of the text, a barcode only as a whole.
        if (!search.empty() && lower(p.name).find(search) == std::string::npos &&
            lower(p.sku).find(search) == std::string::npos && p.barcode != search) {
            continue;
        }
        if (skipped++ < *offset) {
            continue;
        }
        if (static_cast<int>(list.size()) >= *limit) {
            break;
        }
        list.push_back(productJson(p, r.baseUrl));
    }
    return ApiReply::json(200, list);
}

Json Workspace::productJson(const Product &p, const std::string &baseUrl) const
{
    Json variants = Json::array();
    // Variant ids come from the position in the list: product "prd_12" has "var_12_1", then
    // "var_12_2". Reordering the variants would therefore change their ids.
    int n = 0;
    for (const Variant &v : p.variants) {
        variants.push_back({{"id", "var_" + p.id.substr(4) + "_" + std::to_string(++n)},
                            {"name", v.name},
                            {"option", v.option}});
    }
    const std::string image = baseUrl + "/media/products/" + p.id + ".png";
    Json media = Json::array();
    // The kinds differ in how the main picture can be recognised: by "is_primary", by "primary" on
    // the second entry after a side view, or by a lone "url" without any flag. A client has to
    // cope with each form, and with an empty list.
    switch (p.media) {
    case MediaKind::None:
        break;
    case MediaKind::Primary:
        media.push_back({{"id", "med_" + p.id.substr(4)},
                         {"path", image},
                         {"is_primary", true},
                         {"mime_type", "image/png"}});
        break;
    case MediaKind::SecondIsPrimary:
        media.push_back({{"id", "med_" + p.id.substr(4) + "_side"},
                         {"path", baseUrl + "/media/products/" + p.id + "-side.png"},
                         {"is_primary", false},
                         {"mime_type", "image/png"}});
        media.push_back({{"id", "med_" + p.id.substr(4)},
                         {"path", image},
                         {"primary", true},
                         {"mime_type", "image/png"}});
        break;
    case MediaKind::UrlOnly:
        media.push_back(
            {{"id", "med_" + p.id.substr(4)}, {"url", image}, {"mime_type", "image/png"}});
        break;
    }
    return Json{{"id", p.id},
                {"name", p.name},
                {"sku", p.sku},
                {"barcode", p.barcode},
                {"price", p.price},
                {"cost", p.cost},
                {"currency", "USD"},
                {"category_name", p.categoryName ? Json(*p.categoryName) : Json(nullptr)},
                {"brand_name", p.brandName ? Json(*p.brandName) : Json(nullptr)},
                {"status", "active"},
                {"variants", variants},
                {"media_attachments", media}};
}

// Lists stock for the stores the caller may use, narrowed by store and product when given.
ApiReply Workspace::balances(const ApiRequest &r, Caller &caller)
{
    std::string storeFilter = caller.store ? caller.store->id : std::string();
    // An empty store_id counts as not sent. If the X-Store-Id header names a store as well, the
    // two must agree; the query cannot override the header.
    if (auto queried = r.queryValue("store_id"); queried && !queried->empty()) {
        const Store *store = findStore(caller.account->tenantId, *queried);
        if (!store || !mayUseStore(*caller.account, *store) ||
            (!storeFilter.empty() && storeFilter != *queried)) {
            return ApiReply::error(403, "STORE_FORBIDDEN", "You do not have access to this store.");
        }
        storeFilter = *queried;
    }
    const std::string productFilter = r.queryValue("product_id").value_or("");
    Json list = Json::array();
    int n = 0;
    for (const StockBalance &b : data_.balances) {
        // Counted before any filter, so a balance has the same id in a filtered list as in the
        // full one.
        ++n;
        // The lookup is limited to the caller's tenant, so this also drops the balances of other
        // tenants.
        const Store *store = findStore(caller.account->tenantId, b.storeId);
        if (!store || !mayUseStore(*caller.account, *store)) {
            continue;
        }
        if ((!storeFilter.empty() && b.storeId != storeFilter) ||
            (!productFilter.empty() && b.productId != productFilter)) {
            continue;
        }
        list.push_back({{"id", "bal_" + std::to_string(n)},
                        {"product_id", b.productId},
                        {"store_id", b.storeId},
                        {"location_name", b.location},
                        {"on_hand_quantity", b.available},
                        {"reserved_quantity", 0.0},
                        {"available_quantity", b.available}});
    }
    return ApiReply::json(200, list);
}

// Creates a session without a password, for a known account and optionally tied to a store. An
// unknown account or a store it may not use throws std::invalid_argument, so a wrong set-up shows
// at once.
std::string Workspace::issueToken(const std::string &email, const std::string &storeId)
{
    Account *account = findAccountByEmail(lower(trimmed(email)));
    if (!account) {
        throw std::invalid_argument("no seeded account " + email);
    }
    if (!storeId.empty()) {
        const Store *store = findStore(account->tenantId, storeId);
        if (!store || !mayUseStore(*account, *store)) {
            throw std::invalid_argument(email + " may not use store " + storeId);
        }
    }
    // newSession raises the counter by one, so the device gets the same number as the session:
    // with the counter at 4, "test-device-5" goes with "ses_5_".
    const std::string token =
        newSession(*account, "test-device-" + std::to_string(sessionCounter_ + 1), "test device",
                   "test", storeId);
    // Set after creation because newSession does not know the flag; startSession reads it to leave
    // this session alone.
    sessions_.at(sha256Hex(token)).issuedForTests = true;
    return token;
}

// Returns false for a token without a session. The check is made here because endSession does not
// say whether it found one.
bool Workspace::revokeSession(const std::string &token)
{
    const std::string hash = sha256Hex(token);
    if (!sessions_.count(hash)) {
        return false;
    }
    endSession(hash, true);
    return true;
}

// Ends the account's sessions on all devices, with the revoked event, and returns how many there
// were. Unlike the one-device rule in startSession, this includes sessions issued for tests. An
// unknown address gives 0.
int Workspace::revokeSessionsOf(const std::string &email)
{
    Account *account = findAccountByEmail(lower(trimmed(email)));
    if (!account) {
        return 0;
    }
    std::vector<std::string> hashes;
    for (const auto &[hash, session] : sessions_) {
        if (session.userId == account->userId && session.tenantId == account->tenantId) {
            hashes.push_back(hash);
        }
    }
    for (const auto &hash : hashes) {
        endSession(hash, true);
    }
    return static_cast<int>(hashes.size());
}

// Finishes the streams without the revoked event and leaves the sessions in place, so their tokens
// still work afterwards.
void Workspace::finishAllStreams()
{
    for (auto &[hash, session] : sessions_) {
        for (auto &weak : session.streams) {
            if (auto stream = weak.lock()) {
                stream->finished = true;
            }
        }
    }
}

// Counts streams that something still holds. One marked finished is included until its holder lets
// go of it.
int Workspace::openStreams() const
{
    int count = 0;
    for (const auto &[hash, session] : sessions_) {
        for (const auto &weak : session.streams) {
            count += weak.expired() ? 0 : 1;
        }
    }
    return count;
}

// Searches by id alone, so product ids have to be unique across tenants; otherwise the first match
// is returned.
const Product *Workspace::findProduct(const std::string &id) const
{
    for (const Product &p : data_.products) {
        if (p.id == id) {
            return &p;
        }
    }
    return nullptr;
}

// Compares exactly. Callers pass a trimmed, lower-case address, so accounts must be stored in that
// form to be found. The search spans all tenants.
Account *Workspace::findAccountByEmail(const std::string &email)
{
    for (Account &a : data_.accounts) {
        if (a.email == email) {
            return &a;
        }
    }
    return nullptr;
}

Account *Workspace::findAccount(const std::string &tenantId, const std::string &userId)
{
    for (Account &a : data_.accounts) {
        if (a.tenantId == tenantId && a.userId == userId) {
            return &a;
        }
    }
    return nullptr;
}

// A store of another tenant gives null just like an unknown id, so callers answer both alike.
const Store *Workspace::findStore(const std::string &tenantId, const std::string &storeId) const
{
    for (const Store &s : data_.stores) {
        if (s.tenantId == tenantId && s.id == storeId) {
            return &s;
        }
    }
    return nullptr;
}

Tenant *Workspace::findTenant(const std::string &tenantId)
{
    for (Tenant &t : data_.tenants) {
        if (t.id == tenantId) {
            return &t;
        }
    }
    return nullptr;
}

// An empty list of assigned stores means no restriction inside the tenant, not no access. A store
// of another tenant is refused in any case.
bool Workspace::mayUseStore(const Account &account, const Store &store) const
{
    return store.tenantId == account.tenantId &&
           (account.storeIds.empty() || std::find(account.storeIds.begin(), account.storeIds.end(),
                                                  store.id) != account.storeIds.end());
}

// Owners and admins hold every permission, a member those that begin with "pos.", and any other
// role none.
bool Workspace::hasPermission(const Account &account, const std::string &permission) const
{
    if (account.role == "owner" || account.role == "admin") {
        return true;
    }
    if (account.role == "member") {
        return permission.rfind("pos.", 0) == 0;
    }
    return false;
}

// Writes only what changes at run time: PIN lengths, PINs, spent recovery codes, sessions and the
// selling data. Accounts, stores and products are left to the seed. PINs and tokens appear only as
// hashes, and open streams are not saved.
Json Workspace::toStateJson() const
{
    Json state = {{"version", 1}};
    Json tenants = Json::array();
    for (const Tenant &t : data_.tenants) {
        tenants.push_back({{"id", t.id}, {"pin_length", t.pinLength}});
    }
    state["tenants"] = tenants;
    Json pins = Json::array();
    for (const Account &a : data_.accounts) {
        if (!a.pin.empty()) {
            pins.push_back({{"tenant_id", a.tenantId},
                            {"user_id", a.userId},
                            {"salt", a.pin.salt},
                            {"hash", a.pin.hash}});
        }
    }
    state["pins"] = pins;
    state["used_recovery_codes"] = usedRecoveryCodes_;
    Json sessions = Json::array();
    for (const auto &[hash, s] : sessions_) {
        sessions.push_back({{"token_sha256", hash},
                            {"id", s.id},
                            {"user_id", s.userId},
                            {"tenant_id", s.tenantId},
                            {"device_id", s.deviceId},
                            {"device_label", s.deviceLabel},
                            {"client_type", s.clientType},
                            {"store_id", s.storeId},
                            {"created_at", s.createdAt},
                            {"issued_for_tests", s.issuedForTests}});
    }
    state["sessions"] = sessions;
    state["session_counter"] = sessionCounter_;
    state["store_operations"] = operations_.toStateJson();
    return state;
}

// Lays a saved state over the seed. Tenants and accounts the seed does not know are skipped, and
// an account without a saved PIN keeps the one it has, whereas sessions and spent codes are
// replaced as a whole. An unknown version throws before anything is changed.
void Workspace::applyStateJson(const Json &state)
{
    if (!state.is_object() || state.value("version", 0) != 1) {
        throw std::runtime_error("unknown state file version");
    }
    for (const Json &t : state.value("tenants", Json::array())) {
        if (Tenant *tenant = findTenant(t.value("id", ""))) {
            tenant->pinLength = t.value("pin_length", tenant->pinLength);
        }
    }
    for (const Json &p : state.value("pins", Json::array())) {
        if (Account *a = findAccount(p.value("tenant_id", ""), p.value("user_id", ""))) {
            a->pin = SecretHash{p.value("salt", ""), p.value("hash", "")};
        }
    }
    usedRecoveryCodes_ = state.value("used_recovery_codes", std::vector<std::string>{});
    sessions_.clear();
    for (const Json &s : state.value("sessions", Json::array())) {
        // A restored session starts without streams, so clients have to open their event stream
        // again.
        Session session;
        session.tokenHash = s.value("token_sha256", "");
        session.id = s.value("id", "");
        session.userId = s.value("user_id", "");
        session.tenantId = s.value("tenant_id", "");
        session.deviceId = s.value("device_id", "");
        session.deviceLabel = s.value("device_label", "");
        session.clientType = s.value("client_type", "");
        session.storeId = s.value("store_id", "");
        session.createdAt = s.value("created_at", "");
        session.issuedForTests = s.value("issued_for_tests", false);
        // Without a hash no token could ever lead to this entry, so it is dropped.
        if (!session.tokenHash.empty()) {
            sessions_[session.tokenHash] = session;
        }
    }
    sessionCounter_ = state.value("session_counter", 0);
    // A state without this part leaves the selling data as it stands.
    if (state.contains("store_operations")) {
        operations_.applyStateJson(state["store_operations"]);
    }
}

} // namespace devbo
