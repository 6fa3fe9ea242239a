// Sign-in processing: from the sign-in reply to the signed-in state with two stores and the member
// list, on replies recorded from the development back office (no network time), plus the whole
// sign-in over loopback HTTP for comparison.
#include "core/api/api_session_notifier.h"
#include "core/api/available_store_scopes_notifier.h"
#include "core/api/http_body.h"
#include "core/api/http_client.h"
#include "core/api/selected_store_scope_notifier.h"
#include "core/platform/fakes/fake_platform.h"
#include "core/state/app_scope.h"
#include "dev_backoffice/dev_backoffice.h"
#include "features/auth/providers/auth_notifier.h"
#include "features/auth/providers/auth_replies.h"
#include "features/auth/providers/cached_members_notifier.h"
#include "features/auth/providers/enrolled_tenant_id_notifier.h"
#include "features/auth/providers/pin_length_notifier.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <benchmark/benchmark.h>

using nlohmann::ordered_json;

namespace
{

// The reply bodies of one sign-in of owner@vidivo.test (two stores), as the wire carried them.
struct RecordedSignIn {
    // Kept as bytes, not as parsed values, so that each measured pass pays for the decoding again.
    QByteArray login, stores, checkDowntown, checkHarbour, members, settings;
};

// Serialises the parsed reply again in compact form; ordered_json keeps the members in the order
// in which they were read.
QByteArray bytesOf(const ordered_json &json)
{
    return QByteArray::fromStdString(json.dump());
}

// The requests cannot be reordered: the login gives the token, the store list gives the bodies of
// the two checks, and the chosen store completes the session for the last two requests. Both
// references must stay valid until the task has finished, so the caller waits for it.
QCoro::Task<RecordedSignIn> record(HttpClient &client, ApiSessionNotifier &session)
{
    RecordedSignIn r;
    const ordered_json login = co_await client.post(
        QStringLiteral("/api/v1/auth/login"),
        auth::loginRequestBody(
            QStringLiteral("owner@vidivo.test"), QStringLiteral("demo1234"), {},
            DeviceIdentity{QStringLiteral("bench"), QStringLiteral("linux desktop")}, true));
    r.login = bytesOf(login);
    const LoginReply creds = auth::readLoginReply(login);
    // No store is known yet, so the session holds only the token, user and tenant while the stores
    // are listed and checked.
    session.set(ApiSession(creds.accessToken, creds.userId, creds.tenantId));
    const ordered_json stores = co_await client.get(QStringLiteral("/api/v1/stores"));
    r.stores = bytesOf(stores);
    const QList<StoreScope> active = auth::readActiveStores(stores);
    // Needs at least two active stores. The replies are kept by position: this one belongs to
    // element 0, the next one to element 1.
    r.checkDowntown = bytesOf(co_await client.post(QStringLiteral("/api/v1/authorization/check"),
                                                   auth::storeCheckBody(active.at(0))));
    r.checkHarbour = bytesOf(co_await client.post(QStringLiteral("/api/v1/authorization/check"),
                                                  auth::storeCheckBody(active.at(1))));
    session.set(session.state()->copyWith(active.at(0).companyId, active.at(0).id));
    r.members = bytesOf(co_await client.get(QStringLiteral("/api/v1/tenants/memberships")));
    r.settings = bytesOf(co_await client.get(QStringLiteral("/api/v1/pos/settings")));
    co_return r;
}

ordered_json decode(const QByteArray &bytes)
{
    // Dereferenced without a check: the input must be valid JSON, which holds for text that
    // bytesOf has dumped.
    return *HttpBody::decodeJson(bytes);
}

// Every step after the network: decoding, reading, the store filter, and each provider
// replaced as the sign-in and the store choice do it.
void BM_SignInProcessing(benchmark::State &state)
{
    devbo::DevBackoffice backoffice;
    backoffice.start();
    AppScope recordScope;
    recordScope.provide<HttpClientConfig>(std::make_unique<HttpClientConfig>(
        HttpClientConfig{QString::fromStdString(backoffice.baseUrl()), {}}));
    // Recording uses a scope of its own, so the session it leaves behind does not reach the scope
    // measured below.
    const RecordedSignIn replies = QCoro::waitFor(
        record(recordScope.get<HttpClient>(), recordScope.get<ApiSessionNotifier>()));

    AppScope scope;
    auto &session = scope.get<ApiSessionNotifier>();
    auto &tenant = scope.get<EnrolledTenantIdNotifier>();
    auto &available = scope.get<AvailableStoreScopesNotifier>();
    auto &selected = scope.get<SelectedStoreScopeNotifier>();
    auto &members = scope.get<CachedMembersNotifier>();
    auto &pinLength = scope.get<PinLengthNotifier>();
    const QString email = auth::normalizedEmail(QStringLiteral(" Owner@Vidivo.test "));
    std::size_t memberCount = 0;

    for (auto _ : state) {
        // Each pass starts signed out with empty lists, so the later calls make real changes
        // instead of setting equal values. This reset is inside the timed loop and counts in the
        // result.
        session.set(std::nullopt);
        available.set({});
        selected.set(std::nullopt);
        members.set({});

        const LoginReply creds = auth::readLoginReply(decode(replies.login));
        session.set(ApiSession(creds.accessToken, creds.userId, creds.tenantId));
        tenant.set(creds.tenantId);
        const QList<StoreScope> active = auth::readActiveStores(decode(replies.stores));
        // The answers must stand in the same order as the active stores, because the filter
        // receives two separate lists with nothing but the position to link them.
        const QList<bool> allowed{auth::isAllowedReply(decode(replies.checkDowntown)),
                                  auth::isAllowedReply(decode(replies.checkHarbour))};
        const QList<StoreScope> stores = filterAllowedStoreScopes(active, allowed);
        available.set(stores);
        // first() needs a non-empty list, so at least one recorded check must have allowed its
        // store.
        selected.set(stores.first());
        AuthState waiting({.email = email,
                           .displayName = auth::displayNameFromEmail(email),
                           .needsStoreSelection = true});

        // The second half of the sign-in: the session gets the company and store it lacked, as
        // after a store choice.
        session.set(session.state()->copyWith(stores.first().companyId, stores.first().id));
        // A reply that cannot be read leaves the list empty from the reset above, and the members
        // counter then shows 0.
        if (auto list = auth::readMembers(decode(replies.members)))
            members.set(std::move(*list));
        if (const auto length = auth::readPinLength(decode(replies.settings)))
            pinLength.set(*length);
        AuthState signedIn({.isAuthenticated = true,
                            .email = waiting.email(),
                            .displayName = waiting.displayName()});
        benchmark::DoNotOptimize(signedIn);
        memberCount = std::size_t(members.state().size());
    }
    // The counters show that the replies were really applied: a pass that read nothing would be
    // fast but would report no stores or members.
    state.counters["stores"] = double(available.state().size());
    state.counters["members"] = double(memberCount);
}
BENCHMARK(BM_SignInProcessing)->Unit(benchmark::kMicrosecond);

// The whole e-mail sign-in and store choice through AuthNotifier over loopback HTTP (network
// and server time included), for comparison.
void BM_SignInOverLoopback(benchmark::State &state)
{
    devbo::DevBackoffice backoffice;
    backoffice.start();
    AppScope scope;
    // The fakes and the server address are in the scope before AuthNotifier is requested from it.
    installFakePlatform(scope);
    scope.provide<HttpClientConfig>(std::make_unique<HttpClientConfig>(
        HttpClientConfig{QString::fromStdString(backoffice.baseUrl()), {}}));
    auto &auth = scope.get<AuthNotifier>();

    for (auto _ : state) {
        const bool ok = QCoro::waitFor(
            auth.login(QStringLiteral("owner@vidivo.test"), QStringLiteral("demo1234"), QString()));
        // The && keeps the store confirmation from running after a failed login.
        const bool entered = ok && QCoro::waitFor(auth.confirmStoreSelection());
        if (!entered)
            state.SkipWithError("sign-in failed");
        // Locking the register and handling the events still queued prepare the next sign-in, so
        // they are kept out of the measured time.
        state.PauseTiming();
        auth.lockRegister();
        QCoreApplication::processEvents();
        backoffice.clearRequests();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SignInOverLoopback)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Must exist before the benchmarks run, since they wait for coroutines that depend on Qt's
    // event processing.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
