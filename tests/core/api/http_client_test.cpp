/*
 * Drives the HTTP client, its event streams, file downloads and the QML engine's network access
 * against a back office that the suite starts once and serves over TLS. A test usually signs in,
 * arms a forced reply, a delay or a fault on the server, runs a coroutine to its end with
 * runTask() or failureOf(), and then checks the result, the session or the requests the server
 * recorded. The session notifier in the test's scope is the state they share: clients take their
 * headers from it and clear it on a 401. The server is common to the suite, so it is reset before
 * a test, while the scope is new for each one.
 */
#include "core/api/api_exception.h"
#include "core/api/api_session_notifier.h"
#include "core/api/download_client.h"
#include "core/api/http_body.h"
#include "core/api/http_client.h"
#include "core/api/http_stream.h"
#include "core/api/tls_network_access_factory.h"
#include "core/state/app_scope.h"
#include "dev_backoffice/dev_backoffice.h"
#include "support/test_support.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <set>

using namespace std::chrono_literals;
using nlohmann::ordered_json;

namespace
{

// The account signIn() has tokens issued for. The tenant below it goes into the sessions made
// there and is expected back in the x-tenant-id header.
constexpr const char *kOwner = "owner@vidivo.test";
constexpr const char *kTenant = "tnt_vidivo_demo";

// Runs a request that must fail and returns its failure.
template <typename T> HttpError failureOf(QCoro::Task<T> task)
{
    // Only HttpError is caught. Another exception passes through to the test framework, which
    // reports it as a failure of its own.
    try {
        runTask(std::move(task));
    } catch (const HttpError &e) {
        // Returned as a copy, because the caught object ends with this handler.
        return e;
    }
    // ADD_FAILURE does not leave the function, so a placeholder without a status follows and the
    // caller's own checks still run.
    ADD_FAILURE() << "the request succeeded";
    return HttpError(HttpErrorKind::Other, std::nullopt, nullptr, QNetworkReply::NoError, {});
}

// A back office over TLS on a random port and a fresh scope whose client trusts its CA.
class HttpClientTest : public ::testing::Test
{
protected:
    // Runs once before the first test. The directory has to exist before the options take its
    // path, and it has to outlive the server that uses it.
    static void SetUpTestSuite()
    {
        s_tlsDir = new QTemporaryDir;
        devbo::Options options;
        options.tlsDir = s_tlsDir->path().toStdString();
        options.pingInterval = 60s; // keeps event streams silent unless a test writes to them
        s_backoffice = new devbo::DevBackoffice(options);
        s_backoffice->start();
    }
    static void TearDownTestSuite()
    {
        // The server goes first, as its TLS directory is removed from the disk when the
        // QTemporaryDir is deleted.
        delete s_backoffice;
        delete s_tlsDir;
    }

    void SetUp() override
    {
        // The server outlives the single test, so the faults and recorded requests of the one
        // before must not reach this one.
        bo().reset();
        // Provided before the test body can ask the scope for a client.
        scope.provide<HttpClientConfig>(std::make_unique<HttpClientConfig>(config()));
    }

    static devbo::DevBackoffice &bo() { return *s_backoffice; }
    // Reads the address and the CA path from the running server, so it can be called only after
    // SetUpTestSuite(). Tests also use it to build clients of their own with other time-outs or
    // without the CA.
    static HttpClientConfig config()
    {
        return HttpClientConfig{QString::fromStdString(bo().baseUrl()),
                                QString::fromStdString(bo().caFile())};
    }

    HttpClient &client() { return scope.get<HttpClient>(); }
    // Tests that build their own HttpClient pass this same notifier, so a 401 seen by one of those
    // shows up here too.
    ApiSessionNotifier &session() { return scope.get<ApiSessionNotifier>(); }

    // Gets a token straight from the back office, without a login request, and makes the session
    // current. A company or store left out stays unset, which must keep its header out of the
    // requests. A second call replaces the session.
    ApiSession signIn(std::optional<QString> company = std::nullopt,
                      std::optional<QString> store = std::nullopt)
    {
        const ApiSession s(QString::fromStdString(bo().issueToken(kOwner)),
                           QStringLiteral("usr_owner"), QString::fromLatin1(kTenant),
                           std::move(company), std::move(store));
        session().set(s);
        return s;
    }

    // Searches from the newest record back, so after several requests to one path it gives the
    // last of them. The path is compared without the query, which is recorded separately. If
    // nothing matches, the test fails and an empty record is returned.
    devbo::RecordedRequest lastRequest(const std::string &path)
    {
        const auto all = bo().requests();
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            if (it->path == path)
                return *it;
        }
        ADD_FAILURE() << "no request to " << path;
        return {};
    }

    // A header that was not sent gives nullopt, not an empty text, so tests can tell the two
    // apart.
    static std::optional<std::string> header(const devbo::RecordedRequest &r, const char *name)
    {
        const auto it = r.headers.find(name);
        return it == r.headers.end() ? std::nullopt : std::optional<std::string>(it->second);
    }

    AppScope scope;

    // Plain pointers, because the two suite functions decide when the directory and the server
    // begin and end.
    static inline QTemporaryDir *s_tlsDir = nullptr;
    static inline devbo::DevBackoffice *s_backoffice = nullptr;
};

TEST_F(HttpClientTest, SessionHeadersFollowTheSessionReadAtTheStart)
{
    struct Case {
        const char *name;
        bool signedIn;
        std::optional<QString> company;
        std::optional<QString> store;
    } cases[] = {
        {"no session", false, std::nullopt, std::nullopt},
        {"signed in, no store yet", true, std::nullopt, std::nullopt},
        {"store without company", true, std::nullopt, QStringLiteral("str_downtown")},
        {"company and store", true, QStringLiteral("cmp_vidivo_retail"),
         QStringLiteral("str_downtown")},
    };
    // The caller's values for the session headers never go out.
    HttpRequestOptions options;
    options.headers = {{"Authorization", "Bearer forged"},
                       {"X-Tenant-Id", "other"},
                       {"X-Company-Id", "other"},
                       {"X-Store-Id", "other"},
                       {"X-Approval-Request-Id", "apr_1"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the session of the previous row, without which a row that does not sign in would
        // still send its headers.
        session().set(std::nullopt);
        std::optional<ApiSession> s;
        if (c.signedIn)
            s = signIn(c.company, c.store);
        // Only the row without a session may fail. The server records the request in either case,
        // so the header checks below apply to both outcomes.
        try {
            runTask(client().get(QStringLiteral("/api/v1/stores"), {}, options));
        } catch (const HttpError &e) {
            EXPECT_FALSE(c.signedIn) << e.what();
        }
        const auto r = lastRequest("/api/v1/stores");
        EXPECT_EQ(header(r, "content-type"), "application/json");
        EXPECT_EQ(header(r, "accept"), "application/json");
        // Not a session header, so the caller's value does go out, unlike the four forged ones
        // beside it.
        EXPECT_EQ(header(r, "x-approval-request-id"), "apr_1");
        if (s) {
            EXPECT_EQ(header(r, "authorization"), "Bearer " + s->accessToken().toStdString());
            EXPECT_EQ(header(r, "x-tenant-id"), kTenant);
        } else {
            EXPECT_FALSE(header(r, "authorization"));
            EXPECT_FALSE(header(r, "x-tenant-id"));
        }
        // Comparing optionals checks presence and value at once. In the row with a store but no
        // company, x-company-id must be missing although the caller supplied "other", and
        // x-store-id must be "str_downtown".
        EXPECT_EQ(header(r, "x-company-id"),
                  c.company ? std::optional(c.company->toStdString()) : std::nullopt);
        EXPECT_EQ(header(r, "x-store-id"),
                  c.store ? std::optional(c.store->toStdString()) : std::nullopt);
    }
}

TEST_F(HttpClientTest, ARequestKeepsTheStoreItStartedWith)
{
    const ApiSession s =
        signIn(QStringLiteral("cmp_vidivo_retail"), QStringLiteral("str_downtown"));
    // The delay keeps the request pending while the session changes below. A QCoro task starts
    // running when it is called, so get() has read the first store before session().set() puts the
    // second in place.
    bo().setLatency("/api/v1/stores", 300ms);
    auto slow = client().get(QStringLiteral("/api/v1/stores"));
    session().set(s.copyWith(QStringLiteral("cmp_vidivo_retail"), QStringLiteral("str_harbour")));
    runTask(std::move(slow));
    EXPECT_EQ(header(lastRequest("/api/v1/stores"), "x-store-id"), "str_downtown");
}

TEST_F(HttpClientTest, VerbsQueriesAndJsonBodies)
{
    signIn();
    // The forced reply stays in effect for the GET, POST, PATCH and DELETE calls that follow,
    // until the 204 replaces it.
    bo().forceReply("/api/v1/probe", 200, R"({"b":1,"a":[2,2.0]})");

    // These characters have a meaning in a query or are not ASCII. Sent unescaped, the '&' would
    // end the value after "C++ ", and a '+' may be read as a blank.
    runTask(client().get(QStringLiteral("/api/v1/probe"),
                         {{QStringLiteral("search"), QStringLiteral("C++ & co=1 ü")},
                          {QStringLiteral("page"), QStringLiteral("2")}}));
    auto r = lastRequest("/api/v1/probe");
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.query.find("search")->second, "C++ & co=1 ü");
    EXPECT_EQ(r.query.find("page")->second, "2");

    // The keys are not in alphabetical order, so the comparison with body.dump() also shows that
    // they are sent in the order they were inserted.
    const ordered_json body = {{"z", 1}, {"a", "ü"}, {"amount", 12.5}};
    const ordered_json reply = runTask(client().post(QStringLiteral("/api/v1/probe"), body));
    // Member order and the integer/double distinction survive the round trip.
    EXPECT_EQ(reply.dump(), R"({"b":1,"a":[2,2.0]})");
    r = lastRequest("/api/v1/probe");
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.body, body.dump());

    runTask(client().patch(QStringLiteral("/api/v1/probe"), {{"k", true}}));
    EXPECT_EQ(lastRequest("/api/v1/probe").method, "PATCH");
    runTask(client().del(QStringLiteral("/api/v1/probe")));
    EXPECT_EQ(lastRequest("/api/v1/probe").method, "DELETE");
    EXPECT_EQ(lastRequest("/api/v1/probe").body, "");

    bo().forceReply("/api/v1/probe", 204, "");
    // A reply without a body becomes a JSON null, not a parse error.
    EXPECT_TRUE(runTask(client().del(QStringLiteral("/api/v1/probe"))).is_null());
}

TEST_F(HttpClientTest, RealEndpointReplyIsDecoded)
{
    // No reply is forced here, so the request goes to the back office's own handler. Only the
    // outer shape is checked, which leaves the test independent of the data served.
    signIn();
    const ordered_json stores = runTask(client().get(QStringLiteral("/api/v1/stores")));
    ASSERT_TRUE(stores.is_array() || stores.is_object()) << stores.dump();
}

TEST_F(HttpClientTest, ErrorRepliesMapAsTheTableSays)
{
    signIn();
    // The code and message of a row are what ApiException must give. A numeric code turns into
    // text, 1207 into "1207". A body without an error object at its top, whether an array, plain
    // text, HTML, broken JSON or nothing, falls back to NETWORK_ERROR and the general message.
    struct Case {
        const char *name;
        int status;
        const char *body;
        const char *contentType;
        QString code;
        QString message;
    } cases[] = {
        {"code and message", 409,
         R"({"error":{"code":"CONCURRENT_LOGIN_DENIED","message":"Active elsewhere"}})",
         "application/json", "CONCURRENT_LOGIN_DENIED", "Active elsewhere"},
        {"numeric code", 422, R"({"error":{"code":1207,"message":"Too low"}})", "application/json",
         "1207", "Too low"},
        {"array body", 500, R"([{"error":{"code":"X","message":"Y"}}])", "application/json",
         "NETWORK_ERROR", "The server request failed."},
        {"plain text body", 502, "Bad Gateway", "text/plain", "NETWORK_ERROR",
         "The server request failed."},
        {"HTML page", 404, "<html><body>Not found</body></html>", "text/html", "NETWORK_ERROR",
         "The server request failed."},
        {"malformed JSON", 500, R"({"error":{"code":"X")", "application/json", "NETWORK_ERROR",
         "The server request failed."},
        {"no body", 503, "", "application/json", "NETWORK_ERROR", "The server request failed."},
        {"403 with a code", 403, R"({"error":{"code":"FORBIDDEN","message":"No access"}})",
         "application/json", "FORBIDDEN", "No access"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bo().forceReply("/api/v1/probe", c.status, c.body, c.contentType);
        const HttpError e = failureOf(client().get(QStringLiteral("/api/v1/probe")));
        EXPECT_EQ(e.kind(), HttpErrorKind::BadResponse);
        // The HTTP status stays on the HttpError even where the body was of no use.
        EXPECT_EQ(e.status(), c.status);
        const ApiException mapped = ApiException::fromHttpError(e);
        EXPECT_EQ(mapped.code(), c.code);
        EXPECT_EQ(mapped.message(), c.message);
        // None of these is a 401: the session stays.
        EXPECT_TRUE(session().hasSession());
    }
}

TEST_F(HttpClientTest, EverySuccessStatusIsASuccessWhateverItsBody)
{
    // A sale the server accepted must never be reported as failed because of its reply's body:
    // readers that need a body judge the null themselves.
    signIn();
    // The body is a std::string so that one row can hold 100000 opening brackets. Nesting that
    // deep could exhaust the stack of a recursive parser, so it has to end as a null like the
    // other unreadable bodies.
    const struct {
        const char *name;
        int status;
        std::string body;
        const char *contentType;
    } cases[] = {
        {"HTML page", 200, "<html>hello</html>", "text/html"},
        {"plain text", 201, "created", "text/plain"},
        {"JSON cut short", 202, R"({"id":)", "application/json"},
        {"nested deeper than the limit", 200, std::string(100000, '['), "application/json"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bo().forceReply("/api/v1/probe", c.status, c.body, c.contentType);
        // sendForReply() hands back the status and the bodyNotJson flag, while get() returns the
        // body alone. Both ways have to end without an exception and with a null.
        const HttpReply reply = runTask(client().sendForReply(
            "POST", QStringLiteral("/api/v1/probe"), {}, ordered_json{{"a", 1}}, {}));
        EXPECT_EQ(reply.status, c.status);
        EXPECT_TRUE(reply.body.is_null());
        EXPECT_TRUE(reply.bodyNotJson) << "for the readers that need a body";
        EXPECT_TRUE(runTask(client().get(QStringLiteral("/api/v1/probe"))).is_null());
    }
    // An empty body is null as well.
    bo().forceReply("/api/v1/probe", 204, "");
    const HttpReply empty =
        runTask(client().sendForReply("DELETE", QStringLiteral("/api/v1/probe"), {}, {}, {}));
    EXPECT_EQ(empty.status, 204);
    EXPECT_TRUE(empty.body.is_null());
    // This flag is what separates the two nulls: false for a body that was empty, true for one
    // that was there but could not be read.
    EXPECT_FALSE(empty.bodyNotJson);
}

TEST_F(HttpClientTest, AReplyLargerThanTheLimitIsCutOff)
{
    signIn();
    // Not buffered without end; an incomplete body cannot tell the call's outcome.
    bo().forceReply("/api/v1/probe", 200, std::string(HttpBody::kMaxBytes + 4096, ' '));
    const HttpError huge = failureOf(client().get(QStringLiteral("/api/v1/probe")));
    // The forced status is 200, so the failure comes from the size alone and is of kind Other, not
    // BadResponse.
    EXPECT_EQ(huge.kind(), HttpErrorKind::Other) << huge.what();
    EXPECT_EQ(ApiException::fromHttpError(huge).message(),
              QStringLiteral("The server request failed."));
}

TEST_F(HttpClientTest, A401ClearsTheSessionAndA403KeepsIt)
{
    signIn();
    bo().forceReply("/api/v1/stores", 403, R"({"error":{"code":"FORBIDDEN","message":"No"}})");
    failureOf(client().get(QStringLiteral("/api/v1/stores")));
    EXPECT_TRUE(session().hasSession());

    // Lifts the forced 403, so that the next request reaches the real handler, which judges the
    // token.
    bo().clearFaults();
    // Connected after signIn(), so it counts only what the 401 causes. One change means that the
    // session was cleared once.
    SignalCounter changes(&session(), &ApiSessionNotifier::stateChanged);
    // A copy, since the notifier's state is gone after the 401.
    const ApiSession s = *session().state();
    // The token becomes invalid on the server while the client still holds it, as when a session
    // is ended from elsewhere.
    bo().revokeSession(s.accessToken().toStdString());
    const HttpError e = failureOf(client().get(QStringLiteral("/api/v1/stores")));
    EXPECT_EQ(e.status(), 401);
    EXPECT_FALSE(session().hasSession());
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(ApiException::fromHttpError(e).code(), QStringLiteral("UNAUTHORIZED"));
}

// A background load that handles its own failure, as the catalogue does.
QCoro::Task<> backgroundLoad(HttpClient &client, bool *failed)
{
    // The failure ends inside this coroutine, so no caller sees the 401. The client and the flag
    // are used after the first suspension and must outlive it.
    try {
        co_await client.get(QStringLiteral("/api/v1/ims/catalog/products"));
    } catch (const HttpError &e) {
        *failed = true;
    }
}

TEST_F(HttpClientTest, A401OnABackgroundRequestClearsTheSession)
{
    signIn(QStringLiteral("cmp_vidivo_retail"), QStringLiteral("str_downtown"));
    bo().forceReply("/api/v1/ims/catalog/products", 401,
                    R"({"error":{"code":"UNAUTHORIZED","message":"Session expired"}})");
    bool failed = false;
    // The returned task is dropped and the coroutine runs on from the event loop, which
    // waitUntil() keeps turning. Clearing the session is therefore up to the client and not to
    // whoever awaits the request.
    backgroundLoad(client(), &failed);
    EXPECT_TRUE(waitUntil([&] { return failed; }));
    EXPECT_FALSE(session().hasSession());
}

TEST_F(HttpClientTest, A401ForAnOlderTokenLeavesTheNewSession)
{
    signIn();
    bo().forceReply("/api/v1/stores", 401, R"({"error":{"code":"UNAUTHORIZED","message":"x"}})");
    bo().setLatency("/api/v1/stores", 300ms);
    // Starts with the first token. Its 401 comes about 300 ms later, when the second signIn() has
    // already replaced the session.
    auto stale = client().get(QStringLiteral("/api/v1/stores"));
    const ApiSession fresh = signIn(); // signed in again while the old request was in flight
    EXPECT_EQ(failureOf(std::move(stale)).status(), 401);
    // A 401 counts only against the token it was sent with. If it cleared whatever session is
    // current, a late reply would sign out a user who has just signed in again.
    EXPECT_EQ(session().state(), fresh);
}

TEST_F(HttpClientTest, ConnectionFailuresSayTheServerCannotBeReached)
{
    signIn();
    // The fault is a function, so that a row can arm it after its client has been built.
    struct Case {
        const char *name;
        std::function<void()> fault;
    } cases[] = {
        {"refused", [] { bo().refuseAll(true); }},
        {"closed without a reply", [] { bo().dropConnections("/api/v1/stores", true); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Lifts the fault of the previous row. Refusing all connections would otherwise hide the
        // one that closes them without a reply.
        bo().clearFaults();
        // A fresh client, so no kept-alive connection hides the fault.
        HttpClient fresh(config(), session());
        c.fault();
        const HttpError e = failureOf(fresh.get(QStringLiteral("/api/v1/stores")));
        EXPECT_EQ(e.kind(), HttpErrorKind::ConnectionError) << e.what();
        const ApiException mapped = ApiException::fromHttpError(e);
        EXPECT_EQ(mapped.code(), QStringLiteral("NETWORK_ERROR"));
        EXPECT_EQ(mapped.message(), QStringLiteral("Cannot connect to Vuveror."));
    }
    // The server is shared, so the last row's fault is lifted as well.
    bo().clearFaults();
}

TEST_F(HttpClientTest, NothingListeningIsAConnectionError)
{
    // A port that was just free: bind, read it, release.
    devbo::DevBackoffice probe;
    probe.start();
    const QString url = QString::fromStdString(probe.baseUrl());
    probe.stop();
    // The CA path can stay empty, because without a listener no TLS handshake begins.
    HttpClient fresh(HttpClientConfig{url, {}}, session());
    const HttpError e = failureOf(fresh.get(QStringLiteral("/api/v1/stores")));
    EXPECT_EQ(e.kind(), HttpErrorKind::ConnectionError) << e.what();
}

TEST_F(HttpClientTest, ASilentServerTimesOut)
{
    signIn();
    // The client gives up after 300 ms and the reply is due after 2 s, so the time-out comes first
    // by a wide margin.
    HttpClient quick(config(), session(), 300ms);
    bo().setLatency("/api/v1/stores", 2s);
    const HttpError e = failureOf(quick.get(QStringLiteral("/api/v1/stores")));
    EXPECT_EQ(e.kind(), HttpErrorKind::Timeout) << e.what();
    const ApiException mapped = ApiException::fromHttpError(e);
    EXPECT_EQ(mapped.code(), QStringLiteral("NETWORK_ERROR"));
    // A time-out shares the NETWORK_ERROR code with a failed connection but has the general
    // message, as the server may well have been reached.
    EXPECT_EQ(mapped.message(), QStringLiteral("The server request failed."));
    // A time-out says nothing about the token, so the user stays signed in.
    EXPECT_TRUE(session().hasSession());
}

TEST_F(HttpClientTest, ACallersCancelIsNotATimeOut)
{
    signIn();
    HttpClient quick(config(), session(), 400ms);
    bo().setLatency("/api/v1/stores", 2s);
    HttpCancelToken cancel;
    // The cancel comes at 100 ms, before the time-out at 400 ms and the reply at 2 s, so the kind
    // of the error shows which of them ended the request. The lambda holds a copy of the token.
    // Copies share their state, so cancelling this one reaches the request.
    QTimer::singleShot(100, [cancel]() mutable { cancel.cancel(); });
    const HttpError e =
        failureOf(quick.get(QStringLiteral("/api/v1/stores"), {}, HttpRequestOptions{{}, cancel}));
    EXPECT_EQ(e.kind(), HttpErrorKind::Cancelled) << e.what();

    // A token cancelled before the request starts stops it at once.
    const HttpError early =
        failureOf(quick.get(QStringLiteral("/api/v1/stores"), {}, HttpRequestOptions{{}, cancel}));
    EXPECT_EQ(early.kind(), HttpErrorKind::Cancelled);
}

TEST_F(HttpClientTest, TlsNeedsTheBackOfficeCa)
{
    signIn();
    // Same address as the clients below; only the CA setting differs between them.
    HttpClient trusting(config(), session());
    EXPECT_NO_THROW(runTask(trusting.get(QStringLiteral("/api/v1/stores"))));

    HttpClient untrusting(HttpClientConfig{config().baseUrl, {}}, session());
    const HttpError e = failureOf(untrusting.get(QStringLiteral("/api/v1/stores")));
    EXPECT_EQ(e.kind(), HttpErrorKind::ConnectionError) << e.what();
    // The general kind is ConnectionError, while networkError() keeps the exact cause.
    EXPECT_EQ(e.networkError(), QNetworkReply::SslHandshakeFailedError);
    EXPECT_EQ(ApiException::fromHttpError(e).message(),
              QStringLiteral("Cannot connect to Vuveror."));

    // A CA file that cannot be read adds nothing and is reported (without failing start-up): the
    // TLS settings are made on the first request.
    LogCapture log;
    HttpClient missingCa(HttpClientConfig{config().baseUrl, QStringLiteral("/nonexistent/ca.pem")},
                         session());
    EXPECT_EQ(failureOf(missingCa.get(QStringLiteral("/api/v1/stores"))).kind(),
              HttpErrorKind::ConnectionError);
    // The failed request alone would look the same as with no CA configured. The log line is what
    // shows that the unreadable file was noticed.
    EXPECT_TRUE(log.joined().contains(QStringLiteral("extra CA")));
}

// What a QML Image gets for `url` through `manager`: the picture's bytes, or the failure.
struct Fetched {
    // Stays NoError for a request that succeeded.
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
};
Fetched fetch(QNetworkAccessManager &manager, const QUrl &url)
{
    // QNetworkAccessManager leaves deleting the reply to its caller. Here that happens on return,
    // after the error and the bytes have been taken out.
    std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(url)));
    // The reply arrives through the event loop, so it has to be finished before its error and body
    // are read.
    EXPECT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    return {reply->error(), reply->readAll()};
}

TEST_F(HttpClientTest, TheQmlEnginesNetworkAccessTrustsTheBackOfficeCa)
{
    // Product pictures: served without a token, from the back office's own origin.
    const QUrl picture(QString::fromStdString(bo().baseUrl()) + "/media/products/prd_001.png");
    TlsNetworkAccessManagerFactory factory(config().extraCaFile);
    // Created without a parent, so the unique_ptr is the only owner.
    std::unique_ptr<QNetworkAccessManager> trusting(factory.create(nullptr));
    const Fetched ok = fetch(*trusting, picture);
    EXPECT_EQ(ok.error, QNetworkReply::NoError);
    // Decoding the bytes shows that a picture came back and not, say, an error page with a success
    // status.
    EXPECT_FALSE(QImage::fromData(ok.body).isNull());

    // A second manager (another loader thread) shares the same settings.
    std::unique_ptr<QNetworkAccessManager> second(factory.create(nullptr));
    EXPECT_EQ(fetch(*second, picture).error, QNetworkReply::NoError);

    // Without the extra CA the peer is refused, as the engine's default manager refuses it.
    TlsNetworkAccessManagerFactory systemOnly{QString()};
    std::unique_ptr<QNetworkAccessManager> untrusting(systemOnly.create(nullptr));
    EXPECT_EQ(fetch(*untrusting, picture).error, QNetworkReply::SslHandshakeFailedError);
    // Qt's own manager, without the factory, gives the same refusal for comparison.
    QNetworkAccessManager plain;
    EXPECT_EQ(fetch(plain, picture).error, QNetworkReply::SslHandshakeFailedError);
}

// Collects the stream until `needle` turns up or the stream ends. The needle is taken by value,
// because a reference to a temporary could dangle once the coroutine is suspended. The stream is
// only borrowed and must outlive the task.
QCoro::Task<QByteArray> readUntil(HttpStream *stream, QByteArray needle)
{
    QByteArray seen;
    // Searches everything read so far and not just the last chunk, as an event can be split, for
    // example into "event: sess" and "ion.revoked".
    while (!seen.contains(needle)) {
        // No value means the stream has ended, so callers still have to check the result for the
        // needle. A cancelled stream throws HttpError here instead.
        auto chunk = co_await stream->next();
        if (!chunk)
            break;
        seen += *chunk;
    }
    co_return seen;
}

TEST_F(HttpClientTest, TheEventStreamOutlivesTheTransferTimeOut)
{
    const ApiSession s = signIn();
    // This time-out applies to whole transfers. An open stream must not be cut by it.
    HttpClient quick(config(), session(), 300ms);
    std::unique_ptr<HttpStream> stream =
        runTask(quick.openStream(QStringLiteral("/api/v1/auth/events")));
    EXPECT_EQ(stream->status(), 200);
    EXPECT_EQ(header(lastRequest("/api/v1/auth/events"), "authorization"),
              "Bearer " + s.accessToken().toStdString());

    // Quiet for far longer than the transfer time-out, then the revocation still arrives.
    QTimer::singleShot(1200, [&] { bo().revokeSession(s.accessToken().toStdString()); });
    const QByteArray seen = runTask(readUntil(stream.get(), "event: session.revoked"));
    EXPECT_TRUE(seen.contains("event: session.revoked")) << seen.toStdString();
}

// The connections that `count` GETs of `path` in a row came on, with a quiet moment after each.
std::set<std::string> connectionsOf(HttpClient &client, devbo::DevBackoffice &bo, const char *path,
                                    int count)
{
    // Requests recorded before this call are skipped, so the two uses in one test do not mix.
    const std::size_t before = bo.requests().size();
    for (int i = 0; i < count; ++i) {
        runTask(client.get(QString::fromLatin1(path)));
        // Turns the event loop while no request is running, which gives the client the chance to
        // refresh its connections before the next GET.
        QTest::qWait(20);
    }
    // A set, so requests that came over one kept connection count once: three GETs give size 1 if
    // it was reused and size 3 if each had its own. The path filter leaves out other traffic, such
    // as an open event stream.
    std::set<std::string> peers;
    const auto all = bo.requests();
    for (std::size_t i = before; i < all.size(); ++i) {
        if (all[i].path == path)
            peers.insert(all[i].peer);
    }
    return peers;
}

TEST_F(HttpClientTest, ConnectionsAreMadeAnewWhenIdleOnceTheRefreshPeriodHasPassed)
{
    const ApiSession s = signIn();
    HttpClient keeping(config(), session());
    // With the default refresh period the three requests follow too quickly for a refresh and
    // share one connection.
    EXPECT_EQ(connectionsOf(keeping, bo(), "/api/v1/stores", 3).size(), 1u);

    // A refresh after every request, while an event stream stays open on its own connection.
    HttpClient refreshing(config(), session(), HttpClient::kTransferTimeout, 0ms);
    // Ends the stream after five seconds if the event does not arrive, so that the test fails
    // instead of waiting on.
    HttpCancelToken giveUp;
    std::unique_ptr<HttpStream> stream = runTask(refreshing.openStream(
        QStringLiteral("/api/v1/auth/events"), {}, HttpRequestOptions{{}, giveUp}));
    // The stream is the timer's context object, so the timer is dropped if the stream is destroyed
    // first.
    QTimer::singleShot(5000, stream.get(), [giveUp]() mutable { giveUp.cancel(); });
    EXPECT_EQ(connectionsOf(refreshing, bo(), "/api/v1/stores", 3).size(), 3u);
    // Sent only after the three refreshes, so receiving it shows that they left the stream's
    // connection alone.
    QTimer::singleShot(100, [&] { bo().revokeSession(s.accessToken().toStdString()); });
    const QByteArray seen = runTask(readUntil(stream.get(), "event: session.revoked"));
    EXPECT_TRUE(seen.contains("event: session.revoked")) << seen.toStdString();
}

TEST_F(HttpClientTest, CancellingTheEventStream)
{
    signIn();
    // The token given when the stream is opened keeps working afterwards, for reads from the open
    // stream.
    HttpCancelToken cancel;
    std::unique_ptr<HttpStream> stream = runTask(client().openStream(
        QStringLiteral("/api/v1/auth/events"), {}, HttpRequestOptions{{}, cancel}));
    QTimer::singleShot(100, [cancel]() mutable { cancel.cancel(); });
    // The needle is not expected to arrive, so the cancel is what ends the read.
    const HttpError e = failureOf(readUntil(stream.get(), "never"));
    EXPECT_EQ(e.kind(), HttpErrorKind::Cancelled);
}

TEST_F(HttpClientTest, AnEventStreamRefusedWith401ClearsTheSession)
{
    const ApiSession s = signIn();
    // Revoked before the stream is opened, so the refusal comes out of openStream() itself and
    // there is no stream to read from.
    bo().revokeSession(s.accessToken().toStdString());
    const HttpError e = failureOf(client().openStream(QStringLiteral("/api/v1/auth/events")));
    EXPECT_EQ(e.kind(), HttpErrorKind::BadResponse);
    EXPECT_EQ(e.status(), 401);
    EXPECT_FALSE(session().hasSession());
}

TEST_F(HttpClientTest, DownloadWritesTheFileWithProgress)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("installer.msi"));
    const std::string payload(300000, 'x');
    bo().forceReply("/downloads/installer.msi", 200, payload, "application/octet-stream");
    DownloadClient downloads(scope);
    // There has to be a session whose token and tenant could be sent, or the two header checks at
    // the end would prove nothing.
    session().set(ApiSession(QStringLiteral("secret"), QStringLiteral("u"), QStringLiteral("t")));

    qint64 lastReceived = 0;
    qint64 lastTotal = 0;
    runTask(downloads.downloadToFile(
        QUrl(config().baseUrl + QStringLiteral("/downloads/installer.msi")), path,
        [&](qint64 received, qint64 total) {
            // Progress may repeat a value but must not go back. The checks after the download
            // expect the last call to report all 300000 bytes, both as received and as total.
            EXPECT_GE(received, lastReceived);
            lastReceived = received;
            lastTotal = total;
        }));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), payload);
    EXPECT_EQ(lastReceived, qint64(payload.size()));
    EXPECT_EQ(lastTotal, qint64(payload.size()));
    // No API headers go to a download host.
    const auto r = lastRequest("/downloads/installer.msi");
    EXPECT_FALSE(header(r, "authorization"));
    EXPECT_FALSE(header(r, "x-tenant-id"));
}

TEST_F(HttpClientTest, DownloadCancelledFromProgressRemovesThePartialFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("installer.msi"));
    bo().forceReply("/downloads/installer.msi", 200, std::string(4 * 1024 * 1024, 'x'),
                    "application/octet-stream");
    DownloadClient downloads(scope);
    HttpCancelToken cancel;
    // The body is 4 MiB and the cancel comes once more than 1024 bytes have arrived, so it hits a
    // download still under way. It is called from inside the progress callback, which the client
    // has to cope with.
    const HttpError e = failureOf(downloads.downloadToFile(
        QUrl(config().baseUrl + QStringLiteral("/downloads/installer.msi")), path,
        [cancel](qint64 received, qint64) mutable {
            if (received > 1024)
                cancel.cancel();
        },
        cancel));
    EXPECT_EQ(e.kind(), HttpErrorKind::Cancelled);
    // A partial file must not stay behind, where it could be taken for a complete installer.
    EXPECT_FALSE(QFile::exists(path));

    bo().forceReply("/downloads/installer.msi", 404,
                    R"({"error":{"code":"NOT_FOUND","message":"Gone"}})");
    // Called without the token, which is already cancelled and would stop this download at once.
    const HttpError missing = failureOf(downloads.downloadToFile(
        QUrl(config().baseUrl + QStringLiteral("/downloads/installer.msi")), path));
    EXPECT_EQ(missing.kind(), HttpErrorKind::BadResponse) << missing.what();
    // The error body of a failed download is still read, so its message reaches the user, and it
    // is not written to the target path.
    EXPECT_EQ(ApiException::fromHttpError(missing).message(), QStringLiteral("Gone"));
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace

TEST_F(HttpClientTest, RequestsSentWhileConnectionsAreRefreshedAllEnd)
{
    // A refresh whenever no reply is alive, requests one to three at a time with and without
    // turns of the event loop between them, and connections dropped under some of them: a
    // request caught by a refresh would hang until its time-out.
    signIn();
    HttpClient refreshing(config(), session(), HttpClient::kTransferTimeout, 0ms);
    // Drops about one request in twenty. The fixed seed keeps the choice of faults repeatable.
    devbo::RandomFaults faults;
    faults.probability = 0.05;
    faults.seed = 3;
    faults.kinds = {devbo::RandomFaultKind::DropReply, devbo::RandomFaultKind::DropConnection};
    bo().setRandomFaults("/api/v1/stores", faults);

    int started = 0, ended = 0, timedOut = 0;
    // Catches the failure itself, so a dropped request also counts as ended. The coroutine reaches
    // its captures through the lambda object, so `one` and the counters must live until the last
    // request is over.
    auto one = [&]() -> QCoro::Task<> {
        try {
            co_await refreshing.get(QStringLiteral("/api/v1/stores"));
        } catch (const HttpError &e) {
            // Adds 1 for a time-out and 0 for other failures, which the dropped connections are
            // expected to cause.
            timedOut += e.kind() == HttpErrorKind::Timeout;
        }
        ++ended;
    };
    // Holds the tasks, so they can overlap and none is awaited in the loop.
    std::vector<QCoro::Task<>> running;
    std::mt19937 random(5);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 3000) {
        // Starts one to three requests: a random value of 5 gives 5 % 3 = 2 and so three of them,
        // sent without a turn of the event loop in between.
        for (int n = 1 + int(random() % 3); n > 0; --n, ++started)
            running.push_back(one());
        // About half the rounds wait 0 to 4 ms, which can let the running requests finish and a
        // refresh happen. The others handle only the events already pending, so new requests join
        // those still in flight.
        if (random() % 2)
            QTest::qWait(int(random() % 5));
        else
            QCoreApplication::processEvents();
    }
    // Waits for the requests still running when the loop stops.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended == started; }, 30000))
        << ended << " of " << started << " requests ended";
    // A request caught by a refresh would end this way, so not even one is accepted.
    EXPECT_EQ(timedOut, 0);
    // Guards against an empty run: with hardly any requests started, the checks above would pass
    // without showing anything.
    EXPECT_GT(started, 100);
}
