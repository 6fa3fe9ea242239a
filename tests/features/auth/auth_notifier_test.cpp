/*
 * Runs a register's e-mail sign-in, store choice, locking, PIN sign-in and sign-out against a
 * development back office started by the test suite. Each register has its own scope with fake
 * platform services, while the server is shared and reset between tests. A test drives the auth
 * notifier's tasks, then compares the auth state, the other notifiers in the scope and the
 * requests the server recorded. Forced replies, added latency and refused connections are set up
 * before the step they should affect. The later tests use latency to hold one step open while a
 * lock, a sign-out or a second sign-in overtakes it.
 */
#include "core/api/api_session_notifier.h"
#include "core/api/available_store_scopes_notifier.h"
#include "core/api/http_client.h"
#include "core/api/selected_store_scope_notifier.h"
#include "core/platform/fakes/fake_app_paths.h"
#include "core/platform/fakes/fake_platform.h"
#include "core/state/app_scope.h"
#include "dev_backoffice/dev_backoffice.h"
#include "features/auth/providers/auth_notifier.h"
#include "features/auth/providers/cached_members_notifier.h"
#include "features/auth/providers/enrolled_tenant_id_notifier.h"
#include "features/auth/providers/pin_length_notifier.h"
#include "support/test_support.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

using namespace std::chrono_literals;
using nlohmann::ordered_json;

namespace
{

constexpr const char *kPassword = "demo1234";
constexpr const char *kTenant = "tnt_vidivo_demo";

// One register: a fresh scope with fake platform services whose client talks to the back office.
struct Register {
    explicit Register(const std::string &baseUrl, const QString &host = QStringLiteral("till-01"))
        : fakes(installFakePlatform(scope))
    {
        // The host name is sent as the device id, so two registers with different host names are
        // two devices to the server. Tests of takeovers rely on that.
        fakes.paths->m_hostName = host;
        scope.provide<HttpClientConfig>(std::make_unique<HttpClientConfig>(
            HttpClientConfig{QString::fromStdString(baseUrl), {}}));
    }

    // These accessors look the notifier up in the scope on each call and hand out its current
    // state. A test that needs an older value has to copy it before the next step.
    AuthNotifier &auth() { return scope.get<AuthNotifier>(); }
    const std::optional<ApiSession> &session() { return scope.get<ApiSessionNotifier>().state(); }
    const QList<StoreScope> &stores() { return scope.get<AvailableStoreScopesNotifier>().state(); }
    const std::optional<StoreScope> &selected()
    {
        return scope.get<SelectedStoreScopeNotifier>().state();
    }
    const std::optional<QString> &tenant() { return scope.get<EnrolledTenantIdNotifier>().state(); }
    const QList<Member> &members() { return scope.get<CachedMembersNotifier>().state(); }
    int pinLength() { return scope.get<PinLengthNotifier>().state(); }
    // Empty while there is no session, so a token needed after a lock or sign-out must be fetched
    // before it.
    QString token() { return session() ? session()->accessToken() : QString(); }

    // Runs the whole sign-in task and returns its result. True does not yet mean authenticated: an
    // account with several stores also returns true and then waits for the store choice.
    bool login(const QString &email, const QString &password = QString::fromLatin1(kPassword),
               const QString &code = {}, bool takeOver = false)
    {
        return runTask(auth().login(email, password, code, takeOver));
    }

    // Must stay declared before fakes: members are initialised in declaration order, and fakes is
    // filled by installing the fake platform into this scope.
    AppScope scope;
    FakePlatform fakes;
};

class AuthNotifierTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // One server serves the whole suite, so whatever a test leaves in it would be seen by the
        // next one without the reset in SetUp.
        devbo::Options options;
        // Frequent pings let the server notice streams the register has closed.
        options.pingInterval = 50ms;
        s_backoffice = new devbo::DevBackoffice(options);
        s_backoffice->start();
    }
    static void TearDownTestSuite() { delete s_backoffice; }

    void SetUp() override
    {
        // The server is reset before the register is made, so that the new register starts against
        // a fresh one.
        bo().reset();
        reg = std::make_unique<Register>(bo().baseUrl());
    }
    void TearDown() override
    {
        // Destroying the register is what closes its stream, so it comes before the wait. After
        // DisposalEndsTheStream the pointer is already empty and this does nothing.
        reg.reset();
        // Streams of the finished test end before the next one counts them.
        EXPECT_TRUE(waitUntil([] { return bo().openEventStreams() == 0; }));
    }

    static devbo::DevBackoffice &bo() { return *s_backoffice; }

    // Matches the path exactly and returns copies in the order the server lists them. Requests
    // arriving later do not show up in a result already taken, so waits have to call this again.
    static std::vector<devbo::RecordedRequest> requestsTo(const std::string &path)
    {
        std::vector<devbo::RecordedRequest> found;
        for (auto &r : bo().requests()) {
            if (r.path == path)
                found.push_back(r);
        }
        return found;
    }
    // An empty body becomes a null JSON value, because parsing empty text would throw. The ordered
    // type keeps the keys as they were sent, so comparisons of dump() also check their order.
    static ordered_json bodyOf(const devbo::RecordedRequest &r)
    {
        return r.body.empty() ? ordered_json() : ordered_json::parse(r.body);
    }
    // Counts streams on the server's side and over all registers, and succeeds as soon as the
    // count equals n. The register's own view is hasSessionEventStream(), which can change at a
    // slightly different moment.
    static bool streamsOpen(int n)
    {
        return waitUntil([n] { return bo().openEventStreams() == n; });
    }

    std::unique_ptr<Register> reg;
    static inline devbo::DevBackoffice *s_backoffice = nullptr;
};

TEST_F(AuthNotifierTest, SignInSendsTheNormalisedEmailAndTheDevice)
{
    struct Case {
        const char *typed;
        const char *os;
        const char *label;
    } cases[] = {
        {"  SINGLE@Vidivo.Test  ", "windows", "windows desktop"},
        {"single@vidivo.test", "linux", "linux desktop"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Without a reset per row the second row would find two recorded logins and fail the size
        // check.
        bo().reset();
        Register r(bo().baseUrl(), QStringLiteral("counter-7"));
        // Set after construction but before the sign-in, which is when the device label is needed.
        r.fakes.paths->m_os = QString::fromLatin1(c.os);
        ASSERT_TRUE(r.login(QString::fromLatin1(c.typed)));

        const auto sent = requestsTo("/api/v1/auth/login");
        ASSERT_EQ(sent.size(), 1u);
        const ordered_json body = bodyOf(sent[0]);
        EXPECT_EQ(body.at("email"), "single@vidivo.test");
        EXPECT_EQ(body.at("password"), kPassword);
        // Without a code the key is left out entirely, not sent as an empty string.
        EXPECT_FALSE(body.contains("mfa_code"));
        EXPECT_EQ(body.at("device_id"), "counter-7");
        EXPECT_EQ(body.at("device_label"), c.label);
        EXPECT_EQ(body.at("client_type"), "pos_desktop");
        EXPECT_EQ(body.at("take_over_existing_session"), false);
        EXPECT_EQ(r.auth().state().email(), QStringLiteral("single@vidivo.test"));
        // At e-mail sign-in the display name is the part of the address before the @.
        EXPECT_EQ(r.auth().state().displayName(), QStringLiteral("single"));
    }
}

TEST_F(AuthNotifierTest, OneAllowedStoreGoesStraightIn)
{
    // Six differs from the length of 4 seen with the server's normal settings, so finding 6 at the
    // end shows that the settings were really fetched.
    bo().forceReply("/api/v1/pos/settings", 200, R"({"pin_length":6})");
    ASSERT_TRUE(reg->login(QStringLiteral("single@vidivo.test")));

    const AuthState &s = reg->auth().state();
    // The whole state is compared. Fields not named here keep their defaults, so this also rules
    // out an error message, a pending store choice and the code or takeover flags.
    EXPECT_EQ(s, AuthState({.isAuthenticated = true,
                            .email = QStringLiteral("single@vidivo.test"),
                            .displayName = QStringLiteral("single")}));
    ASSERT_TRUE(reg->session());
    EXPECT_EQ(reg->session()->userId(), QStringLiteral("usr_single"));
    EXPECT_EQ(reg->session()->tenantId(), QString::fromLatin1(kTenant));
    EXPECT_EQ(reg->session()->companyId(), QStringLiteral("cmp_vidivo_retail"));
    EXPECT_EQ(reg->session()->storeId(), QStringLiteral("str_downtown"));
    ASSERT_EQ(reg->stores().size(), 1);
    // With a single allowed store there is nothing to ask, so it is selected and written into the
    // session during the sign-in itself.
    EXPECT_EQ(reg->selected(), reg->stores().first());
    EXPECT_EQ(reg->tenant(), QString::fromLatin1(kTenant));
    EXPECT_FALSE(reg->members().isEmpty());
    EXPECT_EQ(reg->members().first().userId(), QStringLiteral("usr_owner"));
    EXPECT_EQ(reg->pinLength(), 6);

    // Members and settings are read in the chosen store; the event stream opens.
    const auto members = requestsTo("/api/v1/tenants/memberships");
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].headers.at("x-store-id"), "str_downtown");
    // The server is asked first, with a wait; after that the register must also report the stream
    // as its own.
    EXPECT_TRUE(streamsOpen(1));
    EXPECT_TRUE(reg->auth().hasSessionEventStream());
}

TEST_F(AuthNotifierTest, SeveralStoresWaitForTheChoice)
{
    // Attached before the sign-in, so that the loading state is counted too.
    SignalCounter changes(&reg->auth(), &Notifier::stateChanged);
    ASSERT_TRUE(reg->login(QStringLiteral("owner@vidivo.test")));
    EXPECT_EQ(reg->auth().state(), AuthState({.email = QStringLiteral("owner@vidivo.test"),
                                              .displayName = QStringLiteral("owner"),
                                              .needsStoreSelection = true}));
    EXPECT_EQ(changes.count(), 2); // loading, then the store choice

    // Only the active stores were checked, each with its company; the first is preselected.
    // The checks travel together, so the server may see them in either order.
    auto checks = requestsTo("/api/v1/authorization/check");
    ASSERT_EQ(checks.size(), 2u);
    // Sorting by store id gives a fixed order, "str_downtown" before "str_harbour", whichever
    // check arrived first.
    std::sort(checks.begin(), checks.end(), [](const auto &a, const auto &b) {
        return bodyOf(a).at("store_id") < bodyOf(b).at("store_id");
    });
    // Comparing the text pins the key order and shows that nothing else is sent.
    EXPECT_EQ(bodyOf(checks[0]).dump(),
              R"({"permission":"pos.read","module_key":"pos","company_id":"cmp_vidivo_retail",)"
              R"("store_id":"str_downtown"})");
    EXPECT_EQ(bodyOf(checks[1]).at("store_id"), "str_harbour");
    ASSERT_EQ(reg->stores().size(), 2);
    EXPECT_EQ(reg->selected()->id, QStringLiteral("str_downtown"));
    ASSERT_TRUE(reg->session());
    // The preselected store is only a proposal at this point. The session already has a token, but
    // no company or store until selectStore or the confirmation puts them in.
    EXPECT_FALSE(reg->session()->companyId());
    EXPECT_FALSE(reg->session()->storeId());
    // Members are read per store, so there are none before the choice is confirmed.
    EXPECT_TRUE(reg->members().isEmpty());
    // The stream belongs to the session, not to the store, so it opens before a store is
    // confirmed.
    EXPECT_TRUE(streamsOpen(1));

    // Choosing changes the session only; entering fetches members in that store.
    const StoreScope harbour = reg->stores().at(1);
    changes.reset();
    reg->auth().selectStore(harbour);
    // The choice goes to the selected store and the session, which have their own notifiers. The
    // auth state still asks for a store, so it must not announce a change.
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(reg->selected(), harbour);
    EXPECT_EQ(reg->session()->storeId(), QStringLiteral("str_harbour"));
    EXPECT_EQ(reg->auth().selectedStoreIndex(), 1);

    ASSERT_TRUE(runTask(reg->auth().confirmStoreSelection()));
    EXPECT_EQ(reg->auth().state(), AuthState({.isAuthenticated = true,
                                              .email = QStringLiteral("owner@vidivo.test"),
                                              .displayName = QStringLiteral("owner")}));
    // Harbour was chosen over the preselected Downtown store, so this header shows that the
    // request follows the choice.
    EXPECT_EQ(requestsTo("/api/v1/tenants/memberships").at(0).headers.at("x-store-id"),
              "str_harbour");
    EXPECT_FALSE(reg->members().isEmpty());
    // The stream opened at sign-in is kept, not reopened.
    EXPECT_EQ(requestsTo("/api/v1/auth/events").size(), 1u);
    // One request in total and one stream still open together mean that it is the same stream.
    EXPECT_EQ(bo().openEventStreams(), 1);
}

TEST_F(AuthNotifierTest, StoreChoiceWithoutSessionOrStore)
{
    // The confirmation fails on the register itself, before any request, and must leave the
    // loading flag off again so that the screen stays usable.
    EXPECT_FALSE(runTask(reg->auth().confirmStoreSelection()));
    EXPECT_EQ(reg->auth().state().errorMessage(), QStringLiteral("Session or store is invalid."));
    EXPECT_FALSE(reg->auth().isLoading());
    EXPECT_TRUE(bo().requests().empty());

    // Without a session, choosing a store does nothing.
    reg->auth().selectStore({QStringLiteral("str_downtown"), QStringLiteral("cmp_vidivo_retail"),
                             QStringLiteral("Downtown Store")});
    EXPECT_FALSE(reg->selected());
}

TEST_F(AuthNotifierTest, MultiFactorCodes)
{
    // Codes are trimmed and otherwise sent as typed: " 246810 " goes out as "246810", and letter
    // case is kept. An empty or blank code is not sent at all, which is what the empty last field
    // stands for.
    struct Case {
        const char *code;
        bool signedIn;
        const char *refusal; // expected server code shown
        std::optional<std::string> sent;
    } cases[] = {
        {"", false, "Enter the code from your authenticator app or a recovery code.", {}},
        {"   ", false, "Enter the code from your authenticator app or a recovery code.", {}},
        {"000000", false, "The authenticator or recovery code is not valid.", "000000"},
        {" 246810 ", true, nullptr, "246810"},
        {"recover-0002", true, nullptr, "recover-0002"},
        {"RECOVER-0002", false, "This recovery code has already been used.", "RECOVER-0002"},
    };
    // The rows build on each other, since the server is not reset between them. "recover-0002"
    // uses up the recovery code, so the same code in capitals is then refused as already used.
    // Reordering these rows would change their results.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // Each attempt starts signed out, as at the counter.
        runTask(reg->auth().logout());
        // Drops the requests of the previous row and of the logout, so that index 0 below is this
        // row's login.
        bo().clearRequests();
        const bool ok = reg->login(QStringLiteral("mfa@vidivo.test"),
                                   QString::fromLatin1(kPassword), QString::fromLatin1(c.code));
        EXPECT_EQ(ok, c.signedIn);
        const ordered_json body = bodyOf(requestsTo("/api/v1/auth/login").at(0));
        if (c.sent)
            EXPECT_EQ(body.at("mfa_code"), *c.sent);
        else
            EXPECT_FALSE(body.contains("mfa_code"));
        const AuthState &s = reg->auth().state();
        if (c.signedIn) {
            // This account has more than one store, so a good code leads to the store choice and
            // not straight into the register.
            EXPECT_TRUE(s.needsStoreSelection());
            EXPECT_FALSE(s.mfaRequired());
        } else {
            // A refused code leaves no e-mail or name in the state, only the message and the flag
            // that keeps the code field on screen.
            EXPECT_EQ(s, AuthState({.errorMessage = QString::fromLatin1(c.refusal),
                                    .mfaRequired = true}));
            EXPECT_FALSE(reg->session());
            EXPECT_TRUE(reg->stores().isEmpty());
        }
    }
}

TEST_F(AuthNotifierTest, OtherRefusalsSetNoCodeOrTakeoverFlag)
{
    // Comparing the whole state shows that a wrong password sets neither the code flag nor the
    // takeover flag.
    EXPECT_FALSE(reg->login(QStringLiteral("owner@vidivo.test"), QStringLiteral("wrong")));
    EXPECT_EQ(reg->auth().state(),
              AuthState({.errorMessage = QStringLiteral("Incorrect email or password.")}));
    EXPECT_FALSE(reg->login(QStringLiteral("former@vidivo.test")));
    EXPECT_EQ(reg->auth().errorMessage(),
              QStringLiteral("This account is inactive. Ask a workspace administrator."));

    // The server turns connections away only for this one attempt. With no reply to quote, the
    // register has to show a message of its own.
    bo().refuseAll(true);
    EXPECT_FALSE(reg->login(QStringLiteral("owner@vidivo.test")));
    bo().refuseAll(false);
    EXPECT_EQ(reg->auth().state(),
              AuthState({.errorMessage = QStringLiteral("Cannot connect to Vuveror.")}));
}

TEST_F(AuthNotifierTest, TakeoverAfterAConcurrentSignIn)
{
    ASSERT_TRUE(reg->login(QStringLiteral("single@vidivo.test")));
    ASSERT_TRUE(streamsOpen(1));

    // The same account on another host name, which makes it a second device and brings up the
    // takeover offer.
    Register other(bo().baseUrl(), QStringLiteral("till-02"));
    EXPECT_FALSE(other.login(QStringLiteral("single@vidivo.test")));
    EXPECT_EQ(other.auth().state(),
              AuthState({.errorMessage =
                             QStringLiteral("This account is already signed in on another device."),
                         .canTakeOverSession = true}));
    // A refused attempt elsewhere must not disturb the session that is already running.
    EXPECT_TRUE(reg->auth().isAuthenticated());

    // The next attempt clears the offer while it runs and takes the session over.
    ASSERT_TRUE(other.login(QStringLiteral("single@vidivo.test"), QString::fromLatin1(kPassword),
                            {}, true));
    // Three logins are recorded by now: the first register's, the refused one and the takeover.
    // The last is the one that must carry the flag.
    EXPECT_EQ(bodyOf(requestsTo("/api/v1/auth/login").back()).at("take_over_existing_session"),
              true);
    EXPECT_TRUE(other.auth().isAuthenticated());
    EXPECT_FALSE(other.auth().canTakeOverSession());

    // The first register hears the revocation and signs out for good.
    ASSERT_TRUE(waitUntil([&] { return !reg->auth().isAuthenticated(); }));
    EXPECT_EQ(reg->auth().state(),
              AuthState::signedOut(QString::fromLatin1(AuthNotifier::kRemoteSignOut)));
    EXPECT_FALSE(reg->session());
    EXPECT_TRUE(reg->stores().isEmpty());
    EXPECT_FALSE(reg->selected());
    // Unlike a lock, a remote sign-out also removes the enrolled tenant, so this terminal cannot
    // go back to PIN sign-in.
    EXPECT_FALSE(reg->tenant());
    // Waited for separately, because the state may change before the listener has finished.
    EXPECT_TRUE(waitUntil([&] { return !reg->auth().hasSessionEventStream(); }));
}

TEST_F(AuthNotifierTest, OddStoreReplies)
{
    const std::string storeA =
        R"({"id":"str_downtown","company_id":"cmp_vidivo_retail","name":"Downtown Store","code":"DTN","status":"active"})";
    // Entries that are not objects and stores that are not active are skipped. A reply that is no
    // list, or an active store lacking its code, rejects the whole sign-in before a single check
    // is sent.
    struct Case {
        const char *name;
        std::string reply;
        int checks;          // authorization checks sent
        const char *message; // none: signed in
    } cases[] = {
        {"non-objects and inactive skipped",
         "[1, \"x\", null, [], " + storeA +
             R"(, {"id":"str_harbour","company_id":"cmp_vidivo_retail","name":"H","code":"H","status":"closed"}])",
         1, nullptr},
        {"not a list", R"({"stores":[]})", 0, AuthNotifier::kInvalidLoginResponse},
        {"active store without code",
         R"([{"id":"str_downtown","company_id":"cmp_vidivo_retail","name":"D","status":"active"}])",
         0, AuthNotifier::kInvalidLoginResponse},
        {"no active store",
         R"([{"id":"a","company_id":"b","name":"c","code":"d","status":"inactive"}])", 0,
         AuthNotifier::kNoActiveStore},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bo().reset();
        Register r(bo().baseUrl());
        // Forced after the reset and before the sign-in, so that this row's login is the one that
        // reads it.
        bo().forceReply("/api/v1/stores", 200, c.reply);
        const bool ok = r.login(QStringLiteral("single@vidivo.test"));
        // A row without a message is one that must sign in.
        EXPECT_EQ(ok, c.message == nullptr);
        EXPECT_EQ(int(requestsTo("/api/v1/authorization/check").size()), c.checks);
        if (c.message) {
            // These failures come after the password was accepted, yet they must leave no session
            // and no stores, only the message.
            EXPECT_EQ(r.auth().state(), AuthState::signedOut(QString::fromLatin1(c.message)));
            EXPECT_FALSE(r.session());
            EXPECT_TRUE(r.stores().isEmpty());
            // The enrolled tenant stays after a failure past the credentials.
            EXPECT_EQ(r.tenant(), QString::fromLatin1(kTenant));
        } else {
            EXPECT_TRUE(r.auth().isAuthenticated());
        }
    }
}

TEST_F(AuthNotifierTest, RefusedStoreChecks)
{
    // Only the JSON value true grants access: false, the text "true" and an empty body all count
    // as refused. When every store is refused, the register ends its new session on the server.
    // When the check itself fails, it shows the server's message and sends no logout.
    struct Case {
        const char *name;
        int status;
        std::string body;
        const char *message;
        bool serverLogout; // the refused session is ended on the server
    } cases[] = {
        {"allowed false", 200, R"({"allowed":false})", AuthNotifier::kNoActiveStore, true},
        {"no body", 200, "", AuthNotifier::kNoActiveStore, true},
        {"allowed as text", 200, R"({"allowed":"true"})", AuthNotifier::kNoActiveStore, true},
        {"check fails", 500, R"({"error":{"code":"CHECK_DOWN","message":"Checks are down."}})",
         "Checks are down.", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bo().reset();
        Register r(bo().baseUrl());
        bo().forceReply("/api/v1/authorization/check", c.status, c.body);
        EXPECT_FALSE(r.login(QStringLiteral("owner@vidivo.test")));
        // The owner has two active stores and the forced reply answers both checks, so neither is
        // left out when the first one is refused.
        EXPECT_EQ(requestsTo("/api/v1/authorization/check").size(), 2u);
        EXPECT_EQ(r.auth().state(), AuthState::signedOut(QString::fromLatin1(c.message)));
        EXPECT_FALSE(r.session());
        EXPECT_TRUE(r.stores().isEmpty());
        EXPECT_EQ(r.tenant(), QString::fromLatin1(kTenant));
        const auto logouts = requestsTo("/api/v1/auth/logout");
        EXPECT_EQ(logouts.size(), c.serverLogout ? 1u : 0u);
        if (!logouts.empty()) {
            // The logout must carry the token of the session being dropped, or the server could
            // not tell which one to end.
            EXPECT_TRUE(logouts[0].headers.at("authorization").starts_with("Bearer vbo_"));
        }
        // The event stream is opened only after the store checks have passed, so a refused sign-in
        // never asks for it.
        EXPECT_TRUE(requestsTo("/api/v1/auth/events").empty());
    }
}

TEST_F(AuthNotifierTest, AccountWithoutStoreAccessIsSignedOutOnTheServer)
{
    EXPECT_FALSE(reg->login(QStringLiteral("viewer@vidivo.test")));
    EXPECT_EQ(reg->auth().errorMessage(), QString::fromLatin1(AuthNotifier::kNoActiveStore));
    EXPECT_EQ(requestsTo("/api/v1/auth/logout").size(), 1u);
    // The server session really ended: a second device signs in without a takeover.
    Register other(bo().baseUrl(), QStringLiteral("till-02"));
    // The viewer has no store by the normal rules, so the check is forced to allow one. Otherwise
    // this sign-in would fail for lack of a store and say nothing about the ended session.
    bo().forceReply("/api/v1/authorization/check", 200, R"({"allowed":true})");
    EXPECT_TRUE(other.login(QStringLiteral("viewer@vidivo.test")));
}

TEST_F(AuthNotifierTest, UnauthorizedWhileSignedInDropsToTheLockScreen)
{
    ASSERT_TRUE(reg->login(QStringLiteral("single@vidivo.test")));
    ASSERT_TRUE(streamsOpen(1));
    // The path has nothing to do with signing in: a 401 on an ordinary request is enough to end
    // the session on the register.
    bo().forceReply("/api/v1/ims/catalog/products", 401,
                    R"({"error":{"code":"UNAUTHORIZED","message":"The session has ended."}})");
    // The caller still gets the error; dropping the session happens in addition to it.
    EXPECT_THROW(
        runTask(reg->scope.get<HttpClient>().get(QStringLiteral("/api/v1/ims/catalog/products"))),
        HttpError);
    EXPECT_EQ(reg->auth().state(), AuthState::signedOut());
    EXPECT_FALSE(reg->session());
    EXPECT_TRUE(reg->auth().storesKnown()); // the guard shows the lock screen
    // Stores and tenant stay, so a PIN can open the register again. RemoteRevocationSignsOut shows
    // the stricter case, where both are cleared.
    EXPECT_EQ(reg->tenant(), QString::fromLatin1(kTenant));
}

TEST_F(AuthNotifierTest, RemoteRevocationSignsOut)
{
    ASSERT_TRUE(reg->login(QStringLiteral("single@vidivo.test")));
    // The revocation arrives over the event stream, so the stream has to be open before the
    // session is revoked.
    ASSERT_TRUE(streamsOpen(1));
    // Copied now, because token() is empty once the session has been dropped.
    const QString token = reg->token();
    EXPECT_EQ(requestsTo("/api/v1/auth/events").at(0).headers.at("authorization"),
              "Bearer " + token.toStdString());
    SignalCounter ended(&reg->auth(), &AuthNotifier::sessionEnded);

    bo().revokeSession(token.toStdString());
    // Waits for the error, because a remote sign-out is the ending that leaves a message; a plain
    // lock has none.
    ASSERT_TRUE(waitUntil([&] { return reg->auth().hasError(); }));
    EXPECT_EQ(reg->auth().state(),
              AuthState::signedOut(QString::fromLatin1(AuthNotifier::kRemoteSignOut)));
    EXPECT_FALSE(reg->session());
    EXPECT_TRUE(reg->stores().isEmpty());
    EXPECT_FALSE(reg->selected());
    EXPECT_FALSE(reg->tenant());
    EXPECT_FALSE(reg->auth().storesKnown()); // only e-mail sign-in remains
    EXPECT_FALSE(reg->members().isEmpty());  // never cleared here
    // However the ending is noticed, it is announced once.
    EXPECT_EQ(ended.count(), 1);
    EXPECT_TRUE(waitUntil([&] { return !reg->auth().hasSessionEventStream(); }));
    // Read after the wait above, since the reason is known only when the listener has ended.
    EXPECT_EQ(reg->auth().lastSessionEventsStopReason(),
              QString::fromLatin1(AuthNotifier::kListenerStopped));
}

TEST_F(AuthNotifierTest, EventStreamReplies)
{
    // Only the exact line "event: session.revoked" signs the register out. It may end in CR, CRLF
    // or LF, or simply where the stream ends. One more blank after the name, a missing blank after
    // the colon or the same words in a data line do not count. A 401 reply is treated as a
    // revocation, while a 500 only ends the stream.
    struct Case {
        const char *name;
        int status;
        std::string body;
        bool signedOut;
    } cases[] = {
        {"exact line, CRLF", 200, "event: session.revoked\r\ndata: {}\r\n\r\n", true},
        {"exact line, CR", 200, "event: session.revoked\rdata: {}\r\r", true},
        {"unterminated at the end", 200, ": hi\nevent: session.revoked", true},
        {"trailing blank", 200, "event: session.revoked \n\n", false},
        {"no blank after colon", 200, "event:session.revoked\n\n", false},
        {"data line", 200, "data: session.revoked\n\n", false},
        {"other event", 200, "event: session.refreshed\ndata: session.revoked\n\n", false},
        {"refused with 401", 401, R"({"error":{"code":"UNAUTHORIZED","message":"Ended."}})", true},
        {"refused with 500", 500, R"({"error":{"code":"DOWN","message":"Down."}})", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bo().reset();
        Register r(bo().baseUrl());
        bo().forceReply("/api/v1/auth/events", c.status, c.body, "text/event-stream");
        ASSERT_TRUE(r.login(QStringLiteral("single@vidivo.test")));
        // The forced reply ends at once; wait until the listener is done with it.
        ASSERT_TRUE(waitUntil([&] {
            // Both conditions are needed: before the request is sent there is no stream either, so
            // the second alone could pass too early.
            return !requestsTo("/api/v1/auth/events").empty() && !r.auth().hasSessionEventStream();
        }));
        if (c.signedOut) {
            EXPECT_EQ(r.auth().state(),
                      AuthState::signedOut(QString::fromLatin1(AuthNotifier::kRemoteSignOut)));
            EXPECT_TRUE(r.stores().isEmpty());
        } else {
            // Losing the stream is no reason to sign out; the register goes on without it.
            EXPECT_TRUE(r.auth().isAuthenticated());
            EXPECT_TRUE(r.session());
        }
        // The stream is not reopened by itself.
        EXPECT_EQ(requestsTo("/api/v1/auth/events").size(), 1u);
    }
}

TEST_F(AuthNotifierTest, AtMostOneEventStream)
{
    // The delay keeps the first stream request unanswered for 200 ms, so the second sign-in
    // overlaps it.
    bo().setLatency("/api/v1/auth/events", 200ms);
    ASSERT_TRUE(reg->login(QStringLiteral("single@vidivo.test")));
    // Signing in again on the same device while the first stream is still being requested.
    ASSERT_TRUE(reg->login(QStringLiteral("single@vidivo.test")));
    // Two open streams would mean that the one of the older token was not given up.
    EXPECT_TRUE(streamsOpen(1));
    EXPECT_TRUE(waitUntil([&] { return reg->auth().hasSessionEventStream(); }));
    // Whatever the server saw, only the stream of the current token is held.
    const auto events = requestsTo("/api/v1/auth/events");
    // The server may have seen one request or both, depending on timing, so the number is left
    // open and only the last one is checked.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().headers.at("authorization"), "Bearer " + reg->token().toStdString());
    // The reason recorded is that of the first listener, which the second sign-in stopped.
    EXPECT_EQ(reg->auth().lastSessionEventsStopReason(),
              QString::fromLatin1(AuthNotifier::kListenerStopped));
    EXPECT_TRUE(reg->auth().isAuthenticated());
}

TEST_F(AuthNotifierTest, LockKeepsStoresAndTenant)
{
    ASSERT_TRUE(reg->login(QStringLiteral("single@vidivo.test")));
    ASSERT_TRUE(streamsOpen(1));
    // Attached after the sign-in, so that only the changes made by the lock are counted.
    SignalCounter changes(&reg->auth(), &Notifier::stateChanged);
    bo().clearRequests();

    reg->auth().lockRegister();
    EXPECT_EQ(reg->auth().state(), AuthState::signedOut());
    // The session, the stream and the state all change, but listeners of the auth state hear of it
    // once.
    EXPECT_EQ(changes.count(), 1);
    EXPECT_FALSE(reg->session());
    // Stores, selection and tenant are what PIN sign-in later works from, so the lock has to leave
    // them in place.
    EXPECT_EQ(reg->stores().size(), 1);
    EXPECT_TRUE(reg->selected());
    EXPECT_EQ(reg->tenant(), QString::fromLatin1(kTenant));
    EXPECT_TRUE(reg->auth().storesKnown());
    // The lock closes the stream from the register's side, without telling the server through a
    // logout.
    EXPECT_TRUE(streamsOpen(0));
    EXPECT_TRUE(requestsTo("/api/v1/auth/logout").empty()); // nothing sent
}

TEST_F(AuthNotifierTest, LogoutClearsEverythingEvenWithTheServerUnreachable)
{
    for (bool reachable : {true, false}) {
        SCOPED_TRACE(reachable ? "reachable" : "unreachable");
        bo().reset();
        Register r(bo().baseUrl());
        ASSERT_TRUE(r.login(QStringLiteral("single@vidivo.test")));
        ASSERT_TRUE(streamsOpen(1));
        // Taken before the logout, which clears the session that holds it.
        const QString token = r.token();
        // Switched only after the stream is open, because the sign-in itself needs the server, and
        // switched back right after the logout so that the next row can connect.
        bo().refuseAll(!reachable);
        runTask(r.auth().logout());
        bo().refuseAll(false);

        EXPECT_EQ(r.auth().state(), AuthState::signedOut());
        EXPECT_FALSE(r.session());
        EXPECT_TRUE(r.stores().isEmpty());
        EXPECT_FALSE(r.selected());
        EXPECT_FALSE(r.tenant());
        // Members and PIN length are not part of the session, so they outlive the logout.
        EXPECT_FALSE(r.members().isEmpty());
        EXPECT_EQ(r.pinLength(), 4);
        EXPECT_FALSE(r.auth().hasSessionEventStream());
        const auto logouts = requestsTo("/api/v1/auth/logout");
        // A refused connection leaves no logout to compare, so the request is checked only when
        // the server could be reached.
        if (reachable) {
            ASSERT_EQ(logouts.size(), 1u);
            EXPECT_EQ(logouts[0].headers.at("authorization"), "Bearer " + token.toStdString());
            EXPECT_TRUE(logouts[0].body.empty());
        }
    }
}

TEST_F(AuthNotifierTest, DisposalEndsTheStream)
{
    ASSERT_TRUE(reg->login(QStringLiteral("single@vidivo.test")));
    ASSERT_TRUE(streamsOpen(1));
    // Destroying the register destroys its scope, and that alone has to end the stream, with no
    // lock or logout before it.
    reg.reset();
    EXPECT_TRUE(streamsOpen(0));
}

TEST_F(AuthNotifierTest, FailedMembersOrSettingsAreIgnored)
{
    bo().forceReply("/api/v1/pos/settings", 200, R"({"pin_length":6})");
    ASSERT_TRUE(reg->login(QStringLiteral("owner@vidivo.test")));
    ASSERT_TRUE(runTask(reg->auth().confirmStoreSelection()));
    // A copy, so that the comparison further down is with the old list and not with the notifier's
    // current one.
    const auto members = reg->members();
    ASSERT_EQ(reg->pinLength(), 6);

    // A failed member request skips the settings; both older values stay.
    bo().forceReply("/api/v1/tenants/memberships", 500, "down", "text/plain");
    // This 4 must never be read. If the settings were fetched in spite of the failed member
    // request, the length would drop from 6 to 4 and the test would fail.
    bo().forceReply("/api/v1/pos/settings", 200, R"({"pin_length":4})");
    bo().clearRequests();
    // A different store, so that the confirmation has a reason to load members again.
    reg->auth().selectStore(reg->stores().at(1));
    ASSERT_TRUE(runTask(reg->auth().confirmStoreSelection()));
    // The failed loading does not undo the store choice: the register opens with the older values.
    EXPECT_TRUE(reg->auth().isAuthenticated());
    EXPECT_EQ(reg->members(), members);
    EXPECT_EQ(reg->pinLength(), 6);
    EXPECT_TRUE(requestsTo("/api/v1/pos/settings").empty());
}

TEST_F(AuthNotifierTest, PinSignInNeedsAnEnrolledTerminal)
{
    // A fresh register has no enrolled tenant, and a PIN sign-in must name one. It is refused on
    // the register, so no request goes out.
    EXPECT_FALSE(
        runTask(reg->auth().loginWithPin(QStringLiteral("usr_owner"), QStringLiteral("1111"))));
    EXPECT_EQ(reg->auth().state(),
              AuthState::signedOut(QString::fromLatin1(AuthNotifier::kNotEnrolled)));
    EXPECT_TRUE(bo().requests().empty());
}

TEST_F(AuthNotifierTest, LockAndUnlockByPin)
{
    ASSERT_TRUE(reg->login(QStringLiteral("owner@vidivo.test")));
    // The second store is chosen on purpose: finding Harbour again after the unlock shows that the
    // selection was kept and not set back to the first store.
    reg->auth().selectStore(reg->stores().at(1));
    ASSERT_TRUE(runTask(reg->auth().confirmStoreSelection()));
    ASSERT_TRUE(streamsOpen(1));
    const QString firstToken = reg->token();
    reg->auth().lockRegister();
    ASSERT_TRUE(streamsOpen(0));

    // A wrong PIN keeps the lock screen: stores known, no session.
    EXPECT_FALSE(
        runTask(reg->auth().loginWithPin(QStringLiteral("usr_cashier"), QStringLiteral("0000"))));
    EXPECT_EQ(reg->auth().state(), AuthState::signedOut(QStringLiteral("Invalid PIN.")));
    EXPECT_FALSE(reg->session());
    EXPECT_TRUE(reg->auth().storesKnown());

    // Removes the refused PIN attempt and the first event stream, so that index 0 and the count of
    // streams below refer to the unlock alone.
    bo().clearRequests();
    ASSERT_TRUE(
        runTask(reg->auth().loginWithPin(QStringLiteral("usr_cashier"), QStringLiteral("3333"))));
    const ordered_json body = bodyOf(requestsTo("/api/v1/auth/pin/login").at(0));
    // Tenant, user and PIN come with the device details, but no store: the register puts the
    // selected store into the session itself.
    EXPECT_EQ(body.dump(), R"({"tenant_id":"tnt_vidivo_demo","user_id":"usr_cashier","pin":"3333",)"
                           R"("device_id":"till-01","device_label":"windows desktop",)"
                           R"("client_type":"pos_desktop"})");
    // Name and e-mail come from the cached member that was picked. The e-mail rule would have
    // given "cashier" instead of "Casey Cashier".
    EXPECT_EQ(reg->auth().state(), AuthState({.isAuthenticated = true,
                                              .email = QStringLiteral("cashier@vidivo.test"),
                                              .displayName = QStringLiteral("Casey Cashier")}));
    ASSERT_TRUE(reg->session());
    EXPECT_EQ(reg->session()->userId(), QStringLiteral("usr_cashier"));
    EXPECT_EQ(reg->session()->storeId(), QStringLiteral("str_harbour"));
    EXPECT_EQ(reg->session()->companyId(), QStringLiteral("cmp_vidivo_retail"));
    // A new event stream with the new token.
    EXPECT_TRUE(streamsOpen(1));
    const auto events = requestsTo("/api/v1/auth/events");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].headers.at("authorization"), "Bearer " + reg->token().toStdString());
    // The unlock must not bring back the token from before the lock.
    EXPECT_NE(reg->token(), firstToken);
}

TEST_F(AuthNotifierTest, PinSignInShowsThePickedMember)
{
    ASSERT_TRUE(reg->login(QStringLiteral("owner@vidivo.test")));
    // Choosing and confirming a store loads the member list, from which PIN sign-in takes the name
    // and e-mail to show.
    reg->auth().selectStore(reg->stores().at(1));
    ASSERT_TRUE(runTask(reg->auth().confirmStoreSelection()));
    reg->auth().lockRegister();

    // A member without a display name is "Cashier".
    ASSERT_TRUE(
        runTask(reg->auth().loginWithPin(QStringLiteral("usr_noname"), QStringLiteral("7777"))));
    EXPECT_EQ(reg->auth().state().displayName(), QStringLiteral("Cashier"));
    EXPECT_EQ(reg->auth().state().email(), QStringLiteral("noname@vidivo.test"));
    reg->auth().lockRegister();

    // The server's user becomes the session user; the details shown are the picked member's.
    const std::string adminToken = bo().issueToken("admin@vidivo.test");
    // The forced reply carries a token the server really issued, so that the requests following
    // the sign-in are accepted. It names a different user than the one picked, which shows where
    // each detail comes from.
    bo().forceReply("/api/v1/auth/pin/login", 200,
                    R"({"access_token":")" + adminToken +
                        R"(","user_id":"usr_admin","tenant_id":"tnt_vidivo_demo"})");
    ASSERT_TRUE(
        runTask(reg->auth().loginWithPin(QStringLiteral("usr_cashier"), QStringLiteral("3333"))));
    EXPECT_EQ(reg->session()->userId(), QStringLiteral("usr_admin"));
    EXPECT_EQ(reg->auth().state().displayName(), QStringLiteral("Casey Cashier"));
    reg->auth().lockRegister();

    // A malformed reply keeps the lock screen with its own message.
    bo().forceReply("/api/v1/auth/pin/login", 200, R"({"access_token":7})");
    EXPECT_FALSE(
        runTask(reg->auth().loginWithPin(QStringLiteral("usr_cashier"), QStringLiteral("3333"))));
    EXPECT_EQ(reg->auth().state(),
              AuthState::signedOut(QString::fromLatin1(AuthNotifier::kInvalidPinCredentials)));
    // The enrolment is not given up over a bad reply; another PIN can be tried at once.
    EXPECT_TRUE(reg->auth().storesKnown());
}

TEST_F(AuthNotifierTest, PinAndPinLengthPolicy)
{
    ASSERT_TRUE(reg->login(QStringLiteral("single@vidivo.test")));
    EXPECT_TRUE(runTask(reg->auth().setPin(QStringLiteral("9876"))));
    // Five digits against a length of 4. The failure must leave the register signed in, as checked
    // below.
    EXPECT_FALSE(runTask(reg->auth().setPin(QStringLiteral("98765")))); // policy is 4
    EXPECT_EQ(bodyOf(requestsTo("/api/v1/auth/pin/set").at(0)).dump(), R"({"pin":"9876"})");
    EXPECT_EQ(reg->auth().state().isAuthenticated(), true);

    // Members may not change the policy.
    EXPECT_FALSE(runTask(reg->auth().updatePinLengthPolicy(6)));
    // A refused change must not touch the length kept on the register.
    EXPECT_EQ(reg->pinLength(), 4);

    // The server's answer wins over the request; a reply without it changes nothing.
    bo().forceReply("/api/v1/pos/settings", 200, R"({"pin_length":6})");
    // Asked for 4 and answered 6: the call succeeds and the register takes 6.
    EXPECT_TRUE(runTask(reg->auth().updatePinLengthPolicy(4)));
    EXPECT_EQ(reg->pinLength(), 6);
    // The last request to this path is the policy change; earlier ones include the read during
    // sign-in.
    EXPECT_EQ(bodyOf(requestsTo("/api/v1/pos/settings").back()).dump(), R"({"pin_length":4})");
    bo().forceReply("/api/v1/pos/settings", 200, R"({"pin_length":"4"})");
    // The length comes as text and not as a number, so it counts as missing. The change is
    // reported as failed and 6 stays.
    EXPECT_FALSE(runTask(reg->auth().updatePinLengthPolicy(4)));
    EXPECT_EQ(reg->pinLength(), 6);
}

TEST_F(AuthNotifierTest, NoSecretReachesTheLog)
{
    // Created before the first request, so that the log of the whole test is searched.
    LogCapture log;
    bo().forceReply("/api/v1/pos/settings", 500, "down", "text/plain"); // a logged failure
    ASSERT_TRUE(reg->login(QStringLiteral("mfa@vidivo.test"), QString::fromLatin1(kPassword),
                           QStringLiteral("246810")));
    ASSERT_TRUE(streamsOpen(1));
    // Each token is kept while it is valid, since every sign-in brings a new one and all of them
    // are searched for at the end.
    const QString firstToken = reg->token();
    reg->auth().selectStore(reg->stores().at(1));
    ASSERT_TRUE(runTask(reg->auth().confirmStoreSelection()));
    reg->auth().lockRegister();
    EXPECT_TRUE(streamsOpen(0));
    ASSERT_TRUE(
        runTask(reg->auth().loginWithPin(QStringLiteral("usr_mfa"), QStringLiteral("5555"))));
    const QString pinToken = reg->token();
    // A wrong PIN is a secret too, because it may differ from the right one by a single digit, as
    // 5556 does from 5555.
    EXPECT_FALSE(
        runTask(reg->auth().loginWithPin(QStringLiteral("usr_mfa"), QStringLiteral("5556"))));
    ASSERT_TRUE(reg->login(QStringLiteral("mfa@vidivo.test"), QString::fromLatin1(kPassword),
                           QStringLiteral("RECOVER-0003")));
    const QString secondToken = reg->token();
    bo().refuseAll(true); // the failed logout is logged too
    runTask(reg->auth().logout());
    bo().refuseAll(false);
    EXPECT_FALSE(reg->login(QStringLiteral("mfa@vidivo.test"), QStringLiteral("wrong-Secret-9"),
                            QStringLiteral("135791")));

    const QString text = log.joined();
    // Without this the searches below would also pass on an empty log, for instance if capturing
    // had stopped working.
    EXPECT_FALSE(text.isEmpty()); // the failures above were logged
    for (const QString &secret :
         {QString::fromLatin1(kPassword), QStringLiteral("246810"), QStringLiteral("RECOVER-0003"),
          QStringLiteral("wrong-Secret-9"), QStringLiteral("135791"), QStringLiteral("5555"),
          QStringLiteral("5556"), pinToken, firstToken, secondToken}) {
        // An empty secret would be found in any text, and it would mean that a sign-in above gave
        // no token.
        ASSERT_FALSE(secret.isEmpty());
        // A numeric secret counts only as a whole number: a logged port such as 45555 is not
        // the PIN 5555.
        static const QRegularExpression digitsOnly(QStringLiteral("^[0-9]+$"));
        // Digits must stand alone to count, other secrets are escaped and matched literally.
        // Ignoring case also finds a recovery code that was logged in lower case.
        const QRegularExpression asLogged(digitsOnly.match(secret).hasMatch()
                                              ? QStringLiteral("(?<![0-9])%1(?![0-9])").arg(secret)
                                              : QRegularExpression::escape(secret),
                                          QRegularExpression::CaseInsensitiveOption);
        EXPECT_FALSE(text.contains(asLogged)) << secret.toStdString();
    }
}

// Every category's debug lines on while it lives, so a PIN in a debug line would show.
struct AllDebugLines {
    // Logging rules hold for the whole process, so the destructor sets them again, even when a
    // failed ASSERT leaves the test early.
    AllDebugLines() { QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true")); }
    ~AllDebugLines() { QLoggingCategory::setFilterRules(QString()); }
};

TEST_F(AuthNotifierTest, NoPinReachesTheLog)
{
    // Declared before the capture, so the debug lines stay on for as long as the log is being
    // captured.
    AllDebugLines debug;
    LogCapture log;
    // An admin sets a six-digit policy and a new PIN of their own (six digits: no port number
    // or count in a log line can look like one by chance).
    ASSERT_TRUE(reg->login(QStringLiteral("mfa@vidivo.test"), QString::fromLatin1(kPassword),
                           QStringLiteral("246810")));
    reg->auth().selectStore(reg->stores().at(0));
    ASSERT_TRUE(runTask(reg->auth().confirmStoreSelection()));
    // Has to come before the new PIN: under the length of 4 the six digits would be refused.
    ASSERT_TRUE(runTask(reg->auth().updatePinLengthPolicy(6)));
    ASSERT_TRUE(runTask(reg->auth().setPin(QStringLiteral("739182"))));
    // Refused by the server (wrong length), then failing on the server: both are logged.
    EXPECT_FALSE(runTask(reg->auth().setPin(QStringLiteral("73918"))));
    bo().forceReply("/api/v1/auth/pin/set", 500, "down", "text/plain");
    EXPECT_FALSE(runTask(reg->auth().setPin(QStringLiteral("604137"))));
    // Lifts the forced 500, so that the next PIN is really stored and can be used to unlock below.
    bo().clearFaults();
    ASSERT_TRUE(runTask(reg->auth().setPin(QStringLiteral("518306"))));

    // Sign-in with the new PIN, then a refused one, then one the server fails.
    reg->auth().lockRegister();
    ASSERT_TRUE(
        runTask(reg->auth().loginWithPin(QStringLiteral("usr_mfa"), QStringLiteral("518306"))));
    // Each further attempt starts from the lock screen, the state in which a PIN is normally
    // typed.
    reg->auth().lockRegister();
    EXPECT_FALSE(
        runTask(reg->auth().loginWithPin(QStringLiteral("usr_mfa"), QStringLiteral("927451"))));
    bo().forceReply("/api/v1/auth/pin/login", 500, "down", "text/plain");
    EXPECT_FALSE(
        runTask(reg->auth().loginWithPin(QStringLiteral("usr_mfa"), QStringLiteral("836402"))));
    // The outcome of the attempt that follows is not checked; it only has to keep its PIN out of
    // the log.
    bo().clearFaults();
    (void)runTask(reg->auth().loginWithPin(QStringLiteral("usr_mfa"), QStringLiteral("362915")));

    const QString text = log.joined();
    // Shows that the failed attempts did write to the log, so that the searches below have
    // something to look through.
    EXPECT_TRUE(text.contains(QStringLiteral("Failed to set the PIN"))) << text.toStdString();
    for (const char *pin : {"739182", "73918", "604137", "518306", "927451", "836402", "362915"})
        EXPECT_FALSE(text.contains(QString::fromLatin1(pin))) << pin;
}

// --- sign-ins that finish after the terminal moved on --------------------------------------

// Signed in as the owner in the Harbour store, then locked: the lock screen's starting point.
void signInAndLock(Register &r)
{
    // A failed ASSERT in a helper leaves only the helper, and the calling test goes on. Callers
    // therefore check the state they depend on themselves.
    ASSERT_TRUE(r.login(QStringLiteral("owner@vidivo.test")));
    r.auth().selectStore(r.stores().at(1));
    ASSERT_TRUE(runTask(r.auth().confirmStoreSelection()));
    r.auth().lockRegister();
    ASSERT_FALSE(r.session());
}

// Whether the server still accepts the register's token.
bool tokenWorks(Register &r)
{
    // Reads the members with the register's current token and takes any HTTP error as a no. A 401
    // also drops the register's session, so this belongs after the checks of the auth state.
    try {
        runTask(r.scope.get<HttpClient>().get(QStringLiteral("/api/v1/tenants/memberships")));
        return true;
    } catch (const HttpError &) {
        return false;
    }
}

TEST_F(AuthNotifierTest, ExitToEmailLoginWhileAPinSignInRuns)
{
    signInAndLock(*reg);
    ASSERT_TRUE(streamsOpen(0));
    bo().clearRequests();
    // Holds the server's answer for 300 ms, long enough for the logout to overtake it.
    bo().setLatency("/api/v1/auth/pin/login", 300ms);
    // The sign-in starts with this call, not when the task is run: the request goes out while the
    // test keeps the task aside.
    auto pinSignIn =
        reg->auth().loginWithPin(QStringLiteral("usr_cashier"), QStringLiteral("3333"));
    // The server must have the request before the exit. Otherwise the sign-in could stop before
    // any token is issued, and there would be nothing to clean up.
    ASSERT_TRUE(waitUntil([] { return requestsTo("/api/v1/auth/pin/login").size() == 1; }));
    runTask(reg->auth().logout());

    // The PIN sign-in ends after the exit: it must not open the register.
    EXPECT_FALSE(runTask(std::move(pinSignIn)));
    EXPECT_EQ(reg->auth().state(), AuthState::signedOut());
    EXPECT_FALSE(reg->session());
    EXPECT_TRUE(reg->stores().isEmpty());
    EXPECT_FALSE(reg->selected());
    // The exit cleared stores and tenant, and the late answer must not bring any of them back.
    EXPECT_FALSE(reg->tenant());
    EXPECT_FALSE(reg->auth().hasSessionEventStream());
    EXPECT_TRUE(streamsOpen(0));

    // The token the server issued to it is signed out there, so the member is not held signed
    // in on this terminal and may sign in elsewhere without a takeover.
    ASSERT_TRUE(waitUntil([] {
        for (const auto &r : requestsTo("/api/v1/auth/logout")) {
            // Only a logout that carries a token counts. The register was locked and had no
            // session when it was left, so the exit itself had no token to send.
            if (r.headers.contains("authorization"))
                return true;
        }
        return false;
    }));
    Register other(bo().baseUrl(), QStringLiteral("till-02"));
    EXPECT_TRUE(other.login(QStringLiteral("cashier@vidivo.test")));
}

TEST_F(AuthNotifierTest, SignInStepsEndedMeanwhileChangeNothing)
{
    enum class Ending { RemoteSignOut, Lock, Logout, SessionLost };
    // The number of stores left depends on how far the step got and how it ended. The owner's two
    // stores survive a lock but not a revocation. During the store checks no store is set yet,
    // which gives 0. While members load the single store is already set, so a lost session leaves
    // 1 and a logout 0.
    struct Case {
        const char *name;
        bool confirm; // the step held open: confirming the store (owner), else e-mail sign-in
        const char *heldPath;
        Ending ending;
        AuthState after;
        int storesAfter;
    } cases[] = {
        {"revoked during store confirmation", true, "/api/v1/tenants/memberships",
         Ending::RemoteSignOut,
         AuthState::signedOut(QString::fromLatin1(AuthNotifier::kRemoteSignOut)), 0},
        {"locked during store confirmation", true, "/api/v1/pos/settings", Ending::Lock,
         AuthState::signedOut(), 2},
        {"locked during the store checks", false, "/api/v1/authorization/check", Ending::Lock,
         AuthState::signedOut(), 0},
        {"signed out while members load", false, "/api/v1/tenants/memberships", Ending::Logout,
         AuthState::signedOut(), 0},
        {"session lost while members load", false, "/api/v1/tenants/memberships",
         Ending::SessionLost, AuthState::signedOut(), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bo().reset();
        Register r(bo().baseUrl());
        std::optional<QCoro::Task<bool>> step;
        if (c.confirm) {
            ASSERT_TRUE(r.login(QStringLiteral("owner@vidivo.test")));
            ASSERT_TRUE(streamsOpen(1));
            // For the owner the delay starts after the sign-in, so that only the confirmation is
            // held up. For the e-mail step it has to be in place before the sign-in begins.
            bo().setLatency(c.heldPath, 300ms);
            step = r.auth().confirmStoreSelection();
        } else {
            bo().setLatency(c.heldPath, 300ms);
            step = r.auth().login(QStringLiteral("single@vidivo.test"),
                                  QString::fromLatin1(kPassword), {});
        }
        // Once the server has the request, the step is known to be waiting for its answer, and the
        // ending below hits it in the middle.
        ASSERT_TRUE(waitUntil([&] { return !requestsTo(c.heldPath).empty(); }));
        const QString token = r.token();
        // The session exists before the sign-in has finished, so there is already a token to
        // revoke or to lose.
        ASSERT_FALSE(token.isEmpty());
        switch (c.ending) {
        case Ending::RemoteSignOut:
            bo().revokeSession(token.toStdString());
            // The revocation reaches the register through its event stream, so the test waits for
            // it; the other endings have taken effect when their calls return.
            ASSERT_TRUE(waitUntil([&] { return r.auth().hasError(); }));
            break;
        case Ending::Lock:
            r.auth().lockRegister();
            break;
        case Ending::Logout:
            runTask(r.auth().logout());
            break;
        case Ending::SessionLost:
            // Another request finds the token refused (the client's 401 rule).
            bo().forceReply("/api/v1/ims/catalog/products", 401,
                            R"({"error":{"code":"UNAUTHORIZED","message":"Ended."}})");
            EXPECT_THROW(runTask(r.scope.get<HttpClient>().get(
                             QStringLiteral("/api/v1/ims/catalog/products"))),
                         HttpError);
            break;
        }

        // The step is finished only now, after the ending. It has to report failure and leave the
        // ended state as it is.
        EXPECT_FALSE(runTask(std::move(*step)));
        EXPECT_EQ(r.auth().state(), c.after);
        EXPECT_FALSE(r.session());
        EXPECT_EQ(r.stores().size(), c.storesAfter);
        if (c.ending != Ending::SessionLost) {
            EXPECT_TRUE(waitUntil([&] { return !r.auth().hasSessionEventStream(); }));
        }
        // Removes the delay and the forced reply, so that nothing is held up while this register
        // is destroyed.
        bo().clearFaults();
    }
}

TEST_F(AuthNotifierTest, TwoPinSignInsAtOnce)
{
    struct Attempt {
        const char *userId;
        const char *pin;
    };
    struct Case {
        const char *name;
        Attempt first, second;
        const char *signedInAs;
        // While one PIN sign-in runs, the next one sends nothing of its own. It is dropped if the
        // first gets in, which gives 1 request, and goes on to the server if the first is refused,
        // which gives 2.
        size_t requests;
    } cases[] = {
        // The right PIN gets in; the one typed after it must not undo that.
        {"right, then wrong", {"usr_owner", "1111"}, {"usr_cashier", "0000"}, "Olivia Owner", 1},
        {"the same member twice", {"usr_owner", "1111"}, {"usr_owner", "1111"}, "Olivia Owner", 1},
        // A refused PIN leaves the way to the next one.
        {"wrong, then right", {"usr_owner", "0000"}, {"usr_cashier", "3333"}, "Casey Cashier", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bo().reset();
        Register r(bo().baseUrl());
        signInAndLock(r);
        bo().clearRequests();
        // Keeps the first attempt unanswered while the second one is started.
        bo().setLatency("/api/v1/auth/pin/login", 300ms);
        auto first = r.auth().loginWithPin(QString::fromLatin1(c.first.userId),
                                           QString::fromLatin1(c.first.pin));
        auto second = r.auth().loginWithPin(QString::fromLatin1(c.second.userId),
                                            QString::fromLatin1(c.second.pin));
        // The second is run to its end first, so the outcome cannot depend on waiting in the order
        // of typing. Both results are ignored: what counts is who is signed in afterwards.
        runTask(std::move(second));
        runTask(std::move(first));

        EXPECT_TRUE(r.auth().isAuthenticated());
        EXPECT_EQ(r.auth().displayName(), QString::fromLatin1(c.signedInAs));
        ASSERT_TRUE(r.session());
        // Whichever attempt wins, the register reopens in the store it was locked in.
        EXPECT_EQ(r.session()->storeId(), QStringLiteral("str_harbour"));
        EXPECT_EQ(requestsTo("/api/v1/auth/pin/login").size(), c.requests);
        // The server still takes the token the register holds.
        EXPECT_TRUE(tokenWorks(r));
        bo().clearFaults();
    }
}

TEST_F(AuthNotifierTest, OnlyFourOrSixDigitPinLengthsAreTaken)
{
    struct Case {
        // Kept as text because it is pasted into the JSON reply as it stands.
        const char *length;
        bool taken;
    } cases[] = {
        {"4", true},  {"6", true},  {"0", false},       {"-6", false},
        {"5", false}, {"8", false}, {"1000000", false}, {"2147483647", false},
    };
    ASSERT_TRUE(reg->login(QStringLiteral("owner@vidivo.test")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        const std::string reply = std::string(R"({"pin_length":)") + c.length + "}";
        bo().forceReply("/api/v1/pos/settings", 200, reply);
        // The starting value always differs from an accepted length, so that taking it is visible:
        // for "4" the register goes from 6 to 4, for "6" from 4 to 6. For "5" it starts at 4 and
        // must stay there.
        const int previous = std::string(c.length) == "4" ? 6 : 4;
        const int expected = c.taken ? std::stoi(c.length) : previous;

        // Settings read after the store is fixed.
        reg->scope.get<PinLengthNotifier>().set(previous);
        // The confirmation succeeds even with a refused length, because the settings are not
        // needed to open the register.
        ASSERT_TRUE(runTask(reg->auth().confirmStoreSelection()));
        EXPECT_EQ(reg->pinLength(), expected);

        // The answer to a policy change.
        reg->scope.get<PinLengthNotifier>().set(previous);
        // Six is requested in each row, but the forced reply decides: with "4" the call succeeds
        // and the length becomes 4, with "5" it fails and the old length stays.
        EXPECT_EQ(runTask(reg->auth().updatePinLengthPolicy(6)), c.taken);
        EXPECT_EQ(reg->pinLength(), expected);
    }
}

} // namespace
