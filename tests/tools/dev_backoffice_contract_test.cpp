// The back office's replies have the shapes and statuses the register reads.
#include "backoffice_client.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace
{

// The order of the checks matters: on a const value, operator[] with an absent key is undefined
// behaviour, so contains() has to succeed before the type is looked at.
bool isText(const Json &o, const char *key)
{
    return o.is_object() && o.contains(key) && o[key].is_string();
}

// Accepts an amount sent either as a JSON number or as text that strtod consumes to its last
// character. "12.50" passes; "12.50 kg" fails because parsing stops at the blank. Empty text needs
// its own test, since there strtod stops at the terminator too.
bool isDecimalText(const Json &v)
{
    if (v.is_number()) {
        return true;
    }
    if (!v.is_string()) {
        return false;
    }
    const std::string s = v.get<std::string>();
    char *end = nullptr;
    std::strtod(s.c_str(), &end);
    return !s.empty() && *end == '\0';
}

bool isSessionReply(const Json &j)
{
    // The isText() calls run first, so get<std::string>() below cannot throw on a missing or
    // non-text token.
    return isText(j, "access_token") && isText(j, "user_id") && isText(j, "tenant_id") &&
           !j["access_token"].get<std::string>().empty();
}

bool isStoreList(const Json &j)
{
    // An empty list is refused, since the loop below would accept it without having checked a
    // single store.
    if (!j.is_array() || j.empty()) {
        return false;
    }
    for (const Json &s : j) {
        if (!isText(s, "id") || !isText(s, "company_id") || !isText(s, "name") ||
            !isText(s, "code") || !isText(s, "status")) {
            return false;
        }
    }
    return true;
}

bool isMemberList(const Json &j)
{
    if (!j.is_array() || j.empty()) {
        return false;
    }
    for (const Json &m : j) {
        // display_name may be absent, but when present it has to be text; an explicit null fails.
        // The seed test makes sure that a member without the name really occurs.
        if (!isText(m, "user_id") || !isText(m, "email") || !isText(m, "role") ||
            !isText(m, "status") ||
            (m.contains("display_name") && !m["display_name"].is_string())) {
            return false;
        }
    }
    return true;
}

bool isProductList(const Json &j)
{
    if (!j.is_array() || j.empty()) {
        return false;
    }
    // Price and cost may be numbers or decimal text. Both arrays have to be present but may be
    // empty, so a product without variants or pictures still passes. Each variant that is there
    // needs a name and an option.
    for (const Json &p : j) {
        if (!p.is_object() || !isText(p, "id") || !isText(p, "name") || !isText(p, "sku") ||
            !isDecimalText(p["price"]) || !isDecimalText(p["cost"]) || !p["variants"].is_array() ||
            !p["media_attachments"].is_array()) {
            return false;
        }
        for (const Json &v : p["variants"]) {
            if (!isText(v, "name") || !isText(v, "option")) {
                return false;
            }
        }
    }
    return true;
}

bool isBalanceList(const Json &j)
{
    if (!j.is_array() || j.empty()) {
        return false;
    }
    for (const Json &b : j) {
        if (!isText(b, "product_id") || !isDecimalText(b["available_quantity"])) {
            return false;
        }
    }
    return true;
}

// One server runs for the whole suite, and SetUp() resets it before each test, so no test inherits
// sessions, PINs, settings or recorded requests from the one before. Tests may therefore run in
// any order or alone.
class DevBackofficeContract : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        server = new devbo::DevBackoffice();
        server->start();
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    void SetUp() override { server->reset(); }

    static inline devbo::DevBackoffice *server = nullptr;
};

// One request and what its reply has to satisfy. A null body makes BackofficeClient::send() post
// nothing at all, and shape receives the parsed reply.
struct ContractRow {
    const char *name;
    const char *method;
    const char *path;
    Json body;
    int status;
    std::function<bool(const Json &)> shape;
};

TEST_F(DevBackofficeContract, EachEndpointAnswersWithTheShapeTheRegisterReads)
{
    const std::vector<ContractRow> rows = {
        {"e-mail sign-in",
         "POST",
         "/api/v1/auth/login",
         {{"email", "admin@vidivo.test"},
          {"password", "demo1234"},
          {"device_id", "other-host"},
          {"device_label", "linux desktop"},
          {"client_type", "pos_desktop"},
          {"take_over_existing_session", false}},
         200,
         isSessionReply},
        {"PIN sign-in",
         "POST",
         "/api/v1/auth/pin/login",
         {{"tenant_id", "tnt_vidivo_demo"},
          {"user_id", "usr_cashier"},
          {"pin", "3333"},
          {"device_id", "test-host"},
          {"device_label", "linux desktop"},
          {"client_type", "pos_desktop"}},
         200,
         isSessionReply},
        {"stores", "GET", "/api/v1/stores", nullptr, 200, isStoreList},
        {"authorization check",
         "POST",
         "/api/v1/authorization/check",
         {{"permission", "pos.read"},
          {"module_key", "pos"},
          {"company_id", "cmp_vidivo_retail"},
          {"store_id", "str_downtown"}},
         200,
         [](const Json &j) { return j.is_object() && j["allowed"] == true; }},
        {"memberships", "GET", "/api/v1/tenants/memberships", nullptr, 200, isMemberList},
        {"settings", "GET", "/api/v1/pos/settings", nullptr, 200,
         [](const Json &j) { return j.is_object() && j["pin_length"].is_number_integer(); }},
        {"settings change",
         "PATCH",
         "/api/v1/pos/settings",
         {{"pin_length", 6}},
         200,
         [](const Json &j) { return j.is_object() && j["pin_length"] == 6; }},
        {"PIN set",
         "POST",
         "/api/v1/auth/pin/set",
         {{"pin", "4321"}},
         200,
         [](const Json &) { return true; }},
        {"catalogue page", "GET", "/api/v1/ims/catalog/products?limit=100", nullptr, 200,
         isProductList},
        {"stock balances", "GET", "/api/v1/ims/inventory/balances", nullptr, 200, isBalanceList},
        {"logout", "POST", "/api/v1/auth/logout", nullptr, 200, [](const Json &) { return true; }},
    };
    // The reset belongs inside the loop because some rows change the server. After "settings
    // change" the PIN length is 6, and without a fresh seed the next row's four-digit "4321" would
    // be refused with 422. A token issued before the reset may not outlive it, so it is issued
    // afterwards. The two sign-in rows use other accounts than the owner whose token is sent
    // along.
    for (const ContractRow &row : rows) {
        SCOPED_TRACE(row.name);
        server->reset();
        BackofficeClient client(*server);
        client.setToken(server->issueToken("owner@vidivo.test"));
        client.setHeader("X-Tenant-Id", "tnt_vidivo_demo");
        const auto reply = client.send(row.method, row.path, row.body);
        EXPECT_EQ(reply.status, row.status) << reply.body;
        EXPECT_EQ(reply.contentType, "application/json");
        EXPECT_TRUE(row.shape(reply.json())) << reply.body;
    }
}

TEST_F(DevBackofficeContract, ProtectedEndpointsRefuseMissingUnknownAndEndedTokens)
{
    const std::vector<std::pair<const char *, const char *>> endpoints = {
        {"POST", "/api/v1/auth/pin/set"},
        {"POST", "/api/v1/auth/logout"},
        {"GET", "/api/v1/auth/events"},
        {"POST", "/api/v1/authorization/check"},
        {"GET", "/api/v1/stores"},
        {"GET", "/api/v1/tenants/memberships"},
        {"GET", "/api/v1/pos/settings"},
        {"PATCH", "/api/v1/pos/settings"},
        {"GET", "/api/v1/ims/catalog/products"},
        {"GET", "/api/v1/ims/inventory/balances"},
    };
    // This token was valid once, so its refusal shows that the server looks up live sessions
    // instead of only judging how a token is written.
    const std::string ended = server->issueToken("owner@vidivo.test");
    server->revokeSession(ended);
    // ended.c_str() gives the braces a single element type, const char *, which the list needs in
    // order to be deduced; the loop variable then copies each one into a string.
    for (const std::string token : {"", "not-a-token", ended.c_str()}) {
        for (const auto &[method, path] : endpoints) {
            SCOPED_TRACE(std::string(method) + " " + path + " token=" + token);
            BackofficeClient client(*server);
            client.setToken(token);
            // An empty object is no valid request for endpoints such as pin/set, which needs a
            // pin. The expected 401 rather than 422 therefore also fixes the order: the token is
            // checked before the body.
            const auto reply = client.send(method, path, Json::object());
            EXPECT_EQ(reply.status, 401);
            // json() returns a temporary that is not const, so a missing "error" or "code" reads
            // as null and fails the comparison. A body that is not JSON makes operator[] throw
            // instead, which also fails the test.
            EXPECT_EQ(reply.json()["error"]["code"], "UNAUTHORIZED");
            EXPECT_TRUE(reply.json()["error"]["message"].is_string());
        }
    }
}

// A request may narrow its scope by tenant, company and store headers, and the server checks them
// against what the member was granted. This member has str_downtown but not str_harbour, so the
// same endpoint answers 200 or 403 depending on the headers alone.
TEST_F(DevBackofficeContract, HeadersScopeTheDataToTheTenantAndStore)
{
    BackofficeClient client(*server);
    client.setToken(server->issueToken("single@vidivo.test"));

    struct Row {
        const char *name;
        std::vector<std::pair<std::string, std::string>> headers;
        int status;
        const char *code;
    };
    const std::vector<Row> rows = {
        {"own tenant and store",
         {{"X-Tenant-Id", "tnt_vidivo_demo"}, {"X-Store-Id", "str_downtown"}},
         200,
         ""},
        {"store without company", {{"X-Store-Id", "str_downtown"}}, 200, ""},
        {"matching company",
         {{"X-Company-Id", "cmp_vidivo_retail"}, {"X-Store-Id", "str_downtown"}},
         200,
         ""},
        {"another workspace", {{"X-Tenant-Id", "tnt_other_demo"}}, 403, "TENANT_MISMATCH"},
        {"store not granted", {{"X-Store-Id", "str_harbour"}}, 403, "STORE_FORBIDDEN"},
        {"store of another workspace", {{"X-Store-Id", "str_other_main"}}, 403, "STORE_FORBIDDEN"},
        {"company of another store",
         {{"X-Company-Id", "cmp_vidivo_travel"}, {"X-Store-Id", "str_downtown"}},
         403,
         "COMPANY_FORBIDDEN"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // setHeader() adds and never replaces, so a row would otherwise carry the X-Store-Id of
        // the row before it. The token is kept apart from these headers and survives the clearing.
        client.clearHeaders();
        for (const auto &[k, v] : row.headers) {
            client.setHeader(k, v);
        }
        const auto reply = client.get("/api/v1/ims/inventory/balances");
        EXPECT_EQ(reply.status, row.status) << reply.body;
        if (row.status == 200) {
            // The member is granted a single store, so even the rows that succeed by different
            // headers have to end at the same store's stock.
            for (const Json &b : reply.json()) {
                EXPECT_EQ(b["store_id"], "str_downtown");
            }
        } else {
            EXPECT_EQ(reply.json()["error"]["code"], row.code);
        }
    }

    // Another workspace sees only its own stores, members and products.
    BackofficeClient other(*server);
    other.setToken(server->issueToken("owner@other.test"));
    const Json stores = other.get("/api/v1/stores").json();
    // This is an ASSERT because the next line indexes the first element, which an empty list does
    // not have.
    ASSERT_EQ(stores.size(), 1u);
    EXPECT_EQ(stores[0]["id"], "str_other_main");
    for (const Json &p : other.get("/api/v1/ims/catalog/products").json()) {
        // rfind() with start position 0 can match only at the beginning, so the result 0 means
        // that the id starts with the prefix.
        EXPECT_EQ(p["id"].get<std::string>().rfind("prd_oth_", 0), 0u);
    }
}

TEST_F(DevBackofficeContract, SignInRefusalsCarryTheCodesTheLoginFlowTestsFor)
{
    BackofficeClient client(*server);
    // The row's keys override the base, which lets "wrong password" replace the default one.
    // update() copies a null instead of removing the key, so the "missing password" row sends
    // "password": null.
    const auto attempt = [&](Json body) {
        Json base = {{"password", "demo1234"}, {"device_id", "test-host"}};
        base.update(body);
        return client.post("/api/v1/auth/login", base);
    };
    struct Row {
        const char *name;
        Json body;
        int status;
        const char *code;
    };
    // The rows run in order against one server state: "recovery code again" fails only because the
    // row before it spent RECOVER-0002. Every attempt names the same device, so the repeated
    // sign-ins of one account are not refused as concurrent. A wrong password and an unknown
    // account share one code, so the reply does not tell which accounts exist. A code of blanks
    // counts as no code at all and yields MFA_REQUIRED, not MFA_CODE_INVALID.
    const std::vector<Row> rows = {
        {"wrong password",
         {{"email", "owner@vidivo.test"}, {"password", "nope"}},
         401,
         "INVALID_CREDENTIALS"},
        {"unknown account", {{"email", "nobody@vidivo.test"}}, 401, "INVALID_CREDENTIALS"},
        {"inactive member", {{"email", "former@vidivo.test"}}, 403, "ACCOUNT_INACTIVE"},
        {"code needed", {{"email", "mfa@vidivo.test"}}, 401, "MFA_REQUIRED"},
        {"blank code", {{"email", "mfa@vidivo.test"}, {"mfa_code", "   "}}, 401, "MFA_REQUIRED"},
        {"wrong code",
         {{"email", "mfa@vidivo.test"}, {"mfa_code", "000000"}},
         401,
         "MFA_CODE_INVALID"},
        {"authenticator code", {{"email", "mfa@vidivo.test"}, {"mfa_code", "246810"}}, 200, ""},
        {"recovery code", {{"email", "mfa@vidivo.test"}, {"mfa_code", "RECOVER-0002"}}, 200, ""},
        {"recovery code again",
         {{"email", "mfa@vidivo.test"}, {"mfa_code", "RECOVER-0002"}},
         401,
         "MFA_CODE_REPLAYED"},
        {"e-mail with blanks and capitals", {{"email", "  Admin@Vidivo.TEST "}}, 200, ""},
        {"missing password",
         {{"email", "owner@vidivo.test"}, {"password", nullptr}},
         422,
         "VALIDATION_ERROR"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto reply = attempt(row.body);
        EXPECT_EQ(reply.status, row.status) << reply.body;
        if (row.status == 200) {
            EXPECT_TRUE(isSessionReply(reply.json()));
        } else {
            EXPECT_EQ(reply.json()["error"]["code"], row.code);
            EXPECT_TRUE(reply.json()["error"]["message"].is_string());
        }
    }
    // A body that cannot be parsed, or that is JSON but not an object, is a 400. The 422 above is
    // for an object whose fields are unacceptable.
    EXPECT_EQ(client.postRaw("/api/v1/auth/login", "{not json").status, 400);
    EXPECT_EQ(client.postRaw("/api/v1/auth/login", "[1,2]").status, 400);
}

// The account is followed through three sessions: register-a signs in, signs in again, and then
// loses the account to register-b. Both clients keep their own token, so a stores request by
// either shows whether its session is still alive.
TEST_F(DevBackofficeContract, OneSessionPerAccountUnlessTakenOver)
{
    BackofficeClient first(*server), second(*server);
    const std::string token = first.login("cashier@vidivo.test", "register-a");
    ASSERT_FALSE(token.empty());

    // Same device again: a fresh session replaces the old one quietly.
    const std::string again = first.login("cashier@vidivo.test", "register-a");
    ASSERT_FALSE(again.empty());
    // The client goes back to the first token on purpose: 401 proves that the second sign-in ended
    // it, and 200 with the newer token proves that only the old session went.
    first.setToken(token);
    EXPECT_EQ(first.get("/api/v1/stores").status, 401);
    first.setToken(again);
    EXPECT_EQ(first.get("/api/v1/stores").status, 200);

    const auto denied = second.post("/api/v1/auth/login", {{"email", "cashier@vidivo.test"},
                                                           {"password", "demo1234"},
                                                           {"device_id", "register-b"},
                                                           {"take_over_existing_session", false}});
    // A different device without the take-over flag gets 409, a conflict and not a credentials
    // failure, although the password is right.
    EXPECT_EQ(denied.status, 409);
    EXPECT_EQ(denied.json()["error"]["code"], "CONCURRENT_LOGIN_DENIED");
    EXPECT_EQ(first.get("/api/v1/stores").status, 200)
        << "a refused attempt leaves the session alone";

    // The extra argument overrides the false that login() sends by default. From here register-b
    // holds the account, and the token still set in the first client is dead.
    const std::string taken =
        second.login("cashier@vidivo.test", "register-b", {{"take_over_existing_session", true}});
    ASSERT_FALSE(taken.empty());
    EXPECT_EQ(first.get("/api/v1/stores").status, 401);
    second.setToken(taken);
    EXPECT_EQ(second.get("/api/v1/stores").status, 200);

    // PIN sign-in follows the same rule.
    const auto pinDenied = first.post("/api/v1/auth/pin/login", {{"tenant_id", "tnt_vidivo_demo"},
                                                                 {"user_id", "usr_cashier"},
                                                                 {"pin", "3333"},
                                                                 {"device_id", "register-a"}});
    // The PIN is correct, and register-b's session is what blocks it. The ended token that this
    // client still sends along does not change the answer.
    EXPECT_EQ(pinDenied.json()["error"]["code"], "CONCURRENT_LOGIN_DENIED");
}

// The order of checks is what matters here: a sign-in refused because of another session must not
// use up the one-time code, or the user could not retry with a take-over.
TEST_F(DevBackofficeContract, RecoveryCodeIsSpentOnlyBySuccessfulSignIn)
{
    BackofficeClient a(*server), b(*server);
    // The authenticator code opens the session on register-a that the next attempt runs into,
    // leaving the recovery code untouched.
    ASSERT_FALSE(a.login("mfa@vidivo.test", "register-a", {{"mfa_code", "246810"}}).empty());
    const Json recovery = {{"mfa_code", "recover-0003"}};
    Json denied = recovery;
    const auto refused = b.post("/api/v1/auth/login", {{"email", "mfa@vidivo.test"},
                                                       {"password", "demo1234"},
                                                       {"device_id", "register-b"},
                                                       {"mfa_code", "recover-0003"}});
    EXPECT_EQ(refused.json()["error"]["code"], "CONCURRENT_LOGIN_DENIED");
    Json takeOver = recovery;
    takeOver["take_over_existing_session"] = true;
    // This succeeds only if the refused attempt above left the code unspent.
    EXPECT_FALSE(b.login("mfa@vidivo.test", "register-b", takeOver).empty());
    // register-b already holds the session, so the device is no reason for a refusal now; the
    // sign-in fails because the code was spent one line earlier.
    EXPECT_TRUE(b.login("mfa@vidivo.test", "register-b", recovery).empty());
}

// The rows differ by one fact at a time where possible: the owner passes at str_harbour while a
// member granted only str_downtown does not, and the viewer fails at str_downtown where that
// member passes. Company and store travel in the body here, so no scope headers are set.
TEST_F(DevBackofficeContract, AuthorizationCheckFollowsStoreGrantsRolesAndStatus)
{
    struct Row {
        const char *email;
        const char *store;
        const char *company;
        bool allowed;
    };
    const std::vector<Row> rows = {
        {"owner@vidivo.test", "str_downtown", "cmp_vidivo_retail", true},
        {"owner@vidivo.test", "str_harbour", "cmp_vidivo_retail", true},
        {"owner@vidivo.test", "str_airport", "cmp_vidivo_travel", false},  // inactive store
        {"owner@vidivo.test", "str_downtown", "cmp_vidivo_travel", false}, // wrong company
        {"owner@vidivo.test", "str_other_main", "cmp_other", false},       // other workspace
        {"single@vidivo.test", "str_downtown", "cmp_vidivo_retail", true},
        {"single@vidivo.test", "str_harbour", "cmp_vidivo_retail", false},
        {"cashier@vidivo.test", "str_harbour", "cmp_vidivo_retail", true},
        {"viewer@vidivo.test", "str_downtown", "cmp_vidivo_retail", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.email) + " " + row.store + " " + row.company);
        BackofficeClient client(*server);
        client.setToken(server->issueToken(row.email));
        const auto reply = client.post("/api/v1/authorization/check", {{"permission", "pos.read"},
                                                                       {"module_key", "pos"},
                                                                       {"company_id", row.company},
                                                                       {"store_id", row.store}});
        // A denial is still a successful check: the status is 200 and the verdict is in "allowed".
        // A 403 would mean that the question itself was refused.
        ASSERT_EQ(reply.status, 200);
        EXPECT_EQ(reply.json()["allowed"], row.allowed);
    }
}

// The steps build on each other: the cashier's PIN changes first under a length of four, then the
// owner raises the length to six, and the last two lines test the new rule. Moving the settings
// change up would make "8080" fail.
TEST_F(DevBackofficeContract, PinSignInPinChangeAndLengthPolicy)
{
    BackofficeClient client(*server);
    const auto pinLogin = [&](const char *user, const std::string &pin) {
        return client.post("/api/v1/auth/pin/login", {{"tenant_id", "tnt_vidivo_demo"},
                                                      {"user_id", user},
                                                      {"pin", pin},
                                                      {"device_id", "test-host"},
                                                      {"device_label", "linux desktop"},
                                                      {"client_type", "pos_desktop"}});
    };
    EXPECT_EQ(pinLogin("usr_admin", "2222").status, 200);
    EXPECT_EQ(pinLogin("usr_admin", "2223").json()["error"]["code"], "INVALID_PIN");
    EXPECT_EQ(pinLogin("usr_former", "6666").json()["error"]["code"], "MEMBER_INACTIVE");
    EXPECT_EQ(pinLogin("usr_nobody", "1111").status, 401);
    // The PIN is the right one for usr_admin, but under another tenant the user does not exist, so
    // the pair of tenant and user decides.
    EXPECT_EQ(
        client
            .post("/api/v1/auth/pin/login",
                  {{"tenant_id", "tnt_other_demo"}, {"user_id", "usr_admin"}, {"pin", "2222"}})
            .status,
        401);

    // A member changes their PIN; the policy length is enforced.
    client.setToken(server->issueToken("cashier@vidivo.test"));
    // "12345" has five digits where four are required; "12a4" has the right length but is not all
    // digits. Both are refused before "8080" is stored.
    EXPECT_EQ(client.post("/api/v1/auth/pin/set", {{"pin", "12345"}}).status, 422);
    EXPECT_EQ(client.post("/api/v1/auth/pin/set", {{"pin", "12a4"}}).status, 422);
    EXPECT_EQ(client.post("/api/v1/auth/pin/set", {{"pin", "8080"}}).status, 200);
    // The change takes effect at once: the old PIN stops working and the new one signs in.
    EXPECT_EQ(pinLogin("usr_cashier", "3333").status, 401);
    EXPECT_EQ(pinLogin("usr_cashier", "8080").status, 200);

    // Only owners and admins change the policy; the reply holds the server's value.
    client.setToken(server->issueToken("cashier@vidivo.test"));
    // The value 6 is acceptable, as the owner's request below shows, so the 403 is about the
    // cashier's role.
    EXPECT_EQ(client.patch("/api/v1/pos/settings", {{"pin_length", 6}}).status, 403);
    client.setToken(server->issueToken("owner@vidivo.test"));
    EXPECT_EQ(client.patch("/api/v1/pos/settings", {{"pin_length", 5}}).status, 422);
    // The library writes this as 6.0, a floating-point number in JSON, and the server insists on
    // an integer even though the values are equal.
    EXPECT_EQ(client.patch("/api/v1/pos/settings", {{"pin_length", 6.0}}).status, 422);
    EXPECT_EQ(client.patch("/api/v1/pos/settings", {{"pin_length", 6}}).json()["pin_length"], 6);
    // Reading the setting back shows that it was stored and not merely echoed by the PATCH.
    EXPECT_EQ(client.get("/api/v1/pos/settings").json()["pin_length"], 6);
    // Four digits were enough for "8080" above; with the length now at six, "1234" is too short
    // and "123456" fits.
    EXPECT_EQ(client.post("/api/v1/auth/pin/set", {{"pin", "1234"}}).status, 422);
    EXPECT_EQ(client.post("/api/v1/auth/pin/set", {{"pin", "123456"}}).status, 200);
}

// The same token is used before and after logout, so the 401 can only come from the ended session.
TEST_F(DevBackofficeContract, LogoutEndsTheSession)
{
    BackofficeClient client(*server);
    client.setToken(client.login("admin@vidivo.test"));
    EXPECT_EQ(client.send("POST", "/api/v1/auth/logout", nullptr).status, 200);
    EXPECT_EQ(client.get("/api/v1/stores").status, 401);
    // The account is free again on any device.
    BackofficeClient elsewhere(*server);
    // login() asks for no take-over, so a session still open on the first device would cause a
    // refusal and an empty token.
    EXPECT_FALSE(elsewhere.login("admin@vidivo.test", "another-host").empty());
}

// Other tests and manual use lean on the variety of the seed, so this one sets lower bounds on it
// instead of exact counts. Products may be added freely as long as they still fit on the page of
// 100 that is read here.
TEST_F(DevBackofficeContract, SeedHasTheDemoWorkspace)
{
    BackofficeClient client(*server);
    client.setToken(server->issueToken("owner@vidivo.test"));

    const Json stores = client.get("/api/v1/stores").json();
    int active = 0, inactive = 0;
    for (const Json &s : stores) {
        (s["status"] == "active" ? active : inactive)++;
    }
    EXPECT_GE(active, 2);
    EXPECT_GE(inactive, 1);

    const Json members = client.get("/api/v1/tenants/memberships").json();
    std::set<std::string> roles, statuses;
    bool unnamed = false;
    for (const Json &m : members) {
        roles.insert(m["role"].get<std::string>());
        statuses.insert(m["status"].get<std::string>());
        // At least one member has to lack display_name, so that the optional case in
        // isMemberList() is really met.
        unnamed = unnamed || !m.contains("display_name");
    }
    EXPECT_TRUE(roles.count("owner") && roles.count("admin") && roles.count("member"));
    EXPECT_TRUE(statuses.count("inactive"));
    EXPECT_TRUE(unnamed);

    const Json products = client.get("/api/v1/ims/catalog/products?limit=100").json();
    EXPECT_GE(products.size(), 55u);
    EXPECT_LE(products.size(), 100u);
    std::set<std::string> categories;
    int sized = 0, coloured = 0, third = 0, withImage = 0;
    for (const Json &p : products) {
        if (p["category_name"].is_string()) {
            categories.insert(p["category_name"].get<std::string>());
        }
        // The flags are per product, so a product with three size variants adds one to sized, not
        // three. A product with both a size and a colour variant counts in both tallies.
        bool s = false, c = false, t = false;
        for (const Json &v : p["variants"]) {
            std::string label = v["name"].get<std::string>();
            for (char &ch : label) {
                // tolower() is undefined for negative values, which a plain char can hold for
                // non-ASCII text; hence the detour through unsigned char.
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            }
            // The match is on lower-case substrings, so "Shoe Size" counts as a size. Names with
            // neither "size" nor "color" fall to the third group, and that includes the spelling
            // "Colour".
            if (label.find("size") != std::string::npos) {
                s = true;
            } else if (label.find("color") != std::string::npos) {
                c = true;
            } else {
                t = true;
            }
        }
        sized += s;
        coloured += c;
        third += t;
        withImage += !p["media_attachments"].empty();
    }
    EXPECT_GE(categories.size(), 5u);
    EXPECT_GE(sized, 10);
    EXPECT_GE(coloured, 10);
    EXPECT_GE(third, 10);
    EXPECT_GE(withImage, 50);

    // Stock of one store: some out of stock, some low, some split over two locations.
    client.setHeader("X-Store-Id", "str_downtown");
    std::map<std::string, double> stock;
    for (const Json &b : client.get("/api/v1/ims/inventory/balances").json()) {
        // A product stored at two locations has two rows, and a new map entry starts at 0, so the
        // sum is its stock in the whole store. get<double>() needs a JSON number here and throws
        // on text.
        stock[b["product_id"].get<std::string>()] += b["available_quantity"].get<double>();
    }
    int out = 0, low = 0;
    for (const auto &[id, qty] : stock) {
        // Zero is out of stock and anything above 0 up to and including 5 is low, so the groups
        // never overlap: 5 is low, 5.5 is neither.
        out += qty == 0;
        low += qty > 0 && qty <= 5;
    }
    EXPECT_GE(out, 3);
    EXPECT_GE(low, 3);
    // The indexing would insert an absent product with 0, which fails the comparison instead of
    // throwing. It comes after the counting loop, so such an entry cannot raise the out-of-stock
    // count.
    EXPECT_DOUBLE_EQ(stock["prd_029"], 5.5);

    // Paging.
    EXPECT_EQ(client.get("/api/v1/ims/catalog/products?limit=10").json().size(), 10u);
    // An offset of 5 skips five products, so the first one returned is the sixth.
    EXPECT_EQ(client.get("/api/v1/ims/catalog/products?limit=10&offset=5").json()[0]["id"],
              "prd_006");
    // Unusable limits are refused, not replaced by a default or a nearest allowed value.
    EXPECT_EQ(client.get("/api/v1/ims/catalog/products?limit=0").status, 422);
    EXPECT_EQ(client.get("/api/v1/ims/catalog/products?limit=abc").status, 422);
}

TEST_F(DevBackofficeContract, ProductImagesAreServedByTheBackOffice)
{
    BackofficeClient client(*server);
    client.setToken(server->issueToken("owner@vidivo.test"));
    const Json products = client.get("/api/v1/ims/catalog/products?limit=100").json();
    int checked = 0;
    for (const Json &p : products) {
        const Json &media = p["media_attachments"];
        if (media.empty()) {
            continue;
        }
        // The picture the register picks: the primary one, else the first.
        Json chosen = media[0];
        // The first picture is the fallback, and the first one flagged as primary replaces it.
        // Either spelling of the flag counts, and an absent flag reads as false.
        for (const Json &m : media) {
            if (m.value("is_primary", false) || m.value("primary", false)) {
                chosen = m;
                break;
            }
        }
        const std::string url = chosen.contains("path") ? chosen["path"].get<std::string>()
                                                        : chosen["url"].get<std::string>();
        // The cut below removes the base URL by length alone, so the test has to stop here if the
        // address does not start with it. The client adds that base again when it requests the
        // rest.
        ASSERT_EQ(url.rfind(server->baseUrl() + "/media/", 0), 0u) << url;
        // A new client without a token shows that pictures load without signing in.
        BackofficeClient anonymous(*server);
        const auto image = anonymous.get(url.substr(server->baseUrl().size()));
        ASSERT_EQ(image.status, 200) << url;
        EXPECT_EQ(image.contentType, "image/png");
        // Every PNG file opens with these eight bytes, so the body is checked as well as the
        // content type that the server claims.
        EXPECT_EQ(image.body.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
        ++checked;
    }
    // Products without media are skipped, so this bound keeps the test from passing when hardly
    // any picture was examined.
    EXPECT_GE(checked, 50);
    EXPECT_EQ(client.get("/media/products/nope.png").status, 404);
}

// An unknown path and a known path with the wrong method have separate codes; /api/v1/stores
// exists for GET, so DELETE on it is not a NOT_FOUND.
TEST_F(DevBackofficeContract, UnknownPathsAndMethodsAreErrors)
{
    BackofficeClient client(*server);
    client.setToken(server->issueToken("owner@vidivo.test"));
    EXPECT_EQ(client.get("/api/v1/nothing").json()["error"]["code"], "NOT_FOUND");
    EXPECT_EQ(client.send("DELETE", "/api/v1/stores", nullptr).json()["error"]["code"],
              "METHOD_NOT_ALLOWED");
    // A path that decodes to invalid UTF-8 still gets a JSON error body.
    const auto odd = client.get("/api/v1/%FF%FE");
    EXPECT_EQ(odd.status, 404);
    EXPECT_EQ(odd.json()["error"]["code"], "NOT_FOUND");
}

// Recording does not depend on success: the token is unknown and the sign-in has no password, yet
// both requests have to appear.
TEST_F(DevBackofficeContract, RequestsAreRecordedInArrivalOrder)
{
    BackofficeClient client(*server);
    client.setToken("tok");
    client.setHeader("X-Store-Id", "str_downtown");
    client.get("/api/v1/ims/catalog/products?limit=100&limit=7");
    client.post("/api/v1/auth/login", {{"email", "x@y"}});
    const auto recorded = server->requests();
    // The exact count relies on the reset in SetUp() having emptied the record of earlier tests.
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0].method, "GET");
    EXPECT_EQ(recorded[0].path, "/api/v1/ims/catalog/products");
    // The repeated parameter keeps both its values, 100 and 7, instead of the last one winning.
    EXPECT_EQ(recorded[0].query.count("limit"), 2u);
    // Recorded header names are in lower case whatever the sender wrote: "Authorization" is found
    // as "authorization".
    EXPECT_EQ(recorded[0].headers.at("authorization"), "Bearer tok");
    EXPECT_EQ(recorded[0].headers.at("x-store-id"), "str_downtown");
    // The client never sent this header, so it has no place in the record.
    EXPECT_EQ(recorded[0].headers.count("remote_addr"), 0u);
    EXPECT_EQ(recorded[1].method, "POST");
    EXPECT_EQ(Json::parse(recorded[1].body)["email"], "x@y");
    server->clearRequests();
    EXPECT_TRUE(server->requests().empty());
}

} // namespace
