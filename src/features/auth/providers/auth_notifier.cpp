#include "features/auth/providers/auth_notifier.h"

#include "core/api/api_exception.h"
#include "core/api/api_session_notifier.h"
#include "core/api/available_store_scopes_notifier.h"
#include "core/api/http_client.h"
#include "core/api/http_client_config.h"
#include "core/api/http_error.h"
#include "core/api/http_stream.h"
#include "core/api/selected_store_scope_notifier.h"
#include "core/platform/app_paths.h"
#include "core/state/app_scope.h"
#include "features/auth/providers/auth_replies.h"
#include "features/auth/providers/cached_members_notifier.h"
#include "features/auth/providers/enrolled_tenant_id_notifier.h"
#include "features/auth/providers/pin_length_notifier.h"
#include "features/auth/providers/session_event_lines.h"

#include <QCoroSignal>
#include <QDebug>
#include <QPointer>
#include <chrono>
#include <exception>
#include <vector>

using nlohmann::ordered_json;

namespace
{

const QString kLoginPath = QStringLiteral("/api/v1/auth/login");
const QString kLogoutPath = QStringLiteral("/api/v1/auth/logout");
const QString kEventsPath = QStringLiteral("/api/v1/auth/events");
const QString kStoresPath = QStringLiteral("/api/v1/stores");
const QString kCheckPath = QStringLiteral("/api/v1/authorization/check");
const QString kMembersPath = QStringLiteral("/api/v1/tenants/memberships");
const QString kSettingsPath = QStringLiteral("/api/v1/pos/settings");
const QString kPinLoginPath = QStringLiteral("/api/v1/auth/pin/login");
const QString kPinSetPath = QStringLiteral("/api/v1/auth/pin/set");

ordered_json pinLengthBody(int length)
{
    ordered_json body = ordered_json::object();
    body["pin_length"] = length;
    return body;
}

// Runs a task nobody waits for; its failure becomes one log line.
QCoro::Task<void> detached(QCoro::Task<void> task, const char *what)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        qWarning().noquote() << "Failed to" << what << ":" << e.what();
    }
}

// Signs out a token that was issued to a sign-in the terminal gave up. The shared client sends
// only the current session's token, so this one goes out through a client of its own.
QCoro::Task<void> endAbandonedSession(AppScope &scope, ApiSession session)
{
    auto owner = std::make_unique<ApiSessionNotifier>(scope);
    owner->set(std::move(session));
    auto client = std::make_unique<HttpClient>(scope.get<HttpClientConfig>(), *owner);
    owner.release()->setParent(client.get());
    try {
        co_await client->post(kLogoutPath);
    } catch (const HttpError &e) {
        qWarning().noquote() << "Failed to sign out an abandoned sign-in on Vuveror:"
                             << ApiException::fromHttpError(e).message();
    } catch (const std::exception &e) {
        qWarning().noquote() << "Failed to sign out an abandoned sign-in on Vuveror:" << e.what();
    }
    // Not deleted inside the signal of its own reply.
    client.release()->deleteLater();
}

} // namespace

AuthNotifier::AuthNotifier(AppScope &scope)
    : StateNotifier(scope), m_client(scope.get<HttpClient>()),
      m_session(scope.get<ApiSessionNotifier>()),
      m_stores(scope.get<AvailableStoreScopesNotifier>()),
      m_selectedStore(scope.get<SelectedStoreScopeNotifier>()),
      m_enrolledTenant(scope.get<EnrolledTenantIdNotifier>()),
      m_members(scope.get<CachedMembersNotifier>()), m_pinLength(scope.get<PinLengthNotifier>())
{
    m_hadSession = m_session.hasSession();
    connect(&m_session, &Notifier::stateChanged, this, &AuthNotifier::onSessionChanged);
    connect(&m_stores, &Notifier::stateChanged, this, &AuthNotifier::storesChanged);
    connect(&m_selectedStore, &Notifier::stateChanged, this, &AuthNotifier::storesChanged);
}

AuthNotifier::~AuthNotifier()
{
    ++m_eventsTicket;
    if (m_eventsCancel) {
        m_eventsStopReason = QString::fromLatin1(kProviderDisposed);
        m_eventsCancel->cancel();
    }
}

void AuthNotifier::build()
{
    setState(AuthState::signedOut());
}

void AuthNotifier::setSession(std::optional<ApiSession> session)
{
    m_changingSession = true;
    m_session.set(std::move(session));
    m_changingSession = false;
    m_hadSession = m_session.hasSession();
}

void AuthNotifier::onSessionChanged()
{
    const bool hasSession = m_session.hasSession();
    const bool lost = m_hadSession && !hasSession;
    m_hadSession = hasSession;
    if (!lost || m_changingSession)
        return;
    // A rejected token (the client drops the session on a 401) leaves the register, and ends the
    // sign-in step working with it. Attempts still waiting for a token of their own go on: the
    // token may have been refused because one of them was just issued (same device).
    const bool signedInOrSigningIn = state().isAuthenticated() || state().isLoading();
    ++m_signInGeneration;
    if (signedInOrSigningIn)
        setState(AuthState::signedOut());
}

// --- sign-in generations ---------------------------------------------------------------------

bool AuthNotifier::isCurrent(const QPointer<AuthNotifier> &self, quint64 generation)
{
    return self && self->m_signInGeneration == generation;
}

void AuthNotifier::endSignIns()
{
    m_lastSignOut = ++m_signInGeneration;
}

bool AuthNotifier::installSignIn(quint64 &generation, ApiSession session)
{
    // A sign-out since the attempt began ends it. A newer sign-in does not: the server keeps the
    // session it issued last, so the last token to arrive is the one to hold.
    if (m_lastSignOut > generation) {
        detached(endAbandonedSession(scope(), std::move(session)), "sign out an abandoned sign-in");
        return false;
    }
    generation = ++m_signInGeneration;
    setSession(std::move(session));
    return true;
}

// --- sign-in -------------------------------------------------------------------------------

QCoro::Task<bool> AuthNotifier::login(QString email, QString password, QString mfaCode,
                                      bool takeOverExistingSession)
{
    setState(state().copyWith({.isLoading = true,
                               .clearError = true,
                               .canTakeOverSession = false,
                               .mfaRequired = false}));
    const QString normalized = auth::normalizedEmail(email);
    const AppPaths &paths = scope().get<AppPaths>();
    const DeviceIdentity device{paths.hostName(), auth::deviceLabel(paths.operatingSystem())};
    QPointer<AuthNotifier> self(this);
    quint64 generation = m_signInGeneration;

    std::optional<AuthState> failure;
    try {
        const ordered_json reply = co_await m_client.post(
            kLoginPath,
            auth::loginRequestBody(normalized, password, mfaCode, device, takeOverExistingSession));
        if (!self)
            co_return false;
        const LoginReply credentials = auth::readLoginReply(reply);
        if (!installSignIn(generation, ApiSession(credentials.accessToken, credentials.userId,
                                                  credentials.tenantId)))
            co_return false;
        m_enrolledTenant.set(credentials.tenantId);

        const ordered_json storeList = co_await m_client.get(kStoresPath);
        if (!isCurrent(self, generation))
            co_return false;
        const QList<StoreScope> active = auth::readActiveStores(storeList);

        // Every check goes out at once; the step waits for all of them.
        std::vector<QCoro::Task<ordered_json>> checks;
        checks.reserve(std::size_t(active.size()));
        for (const StoreScope &store : active)
            checks.push_back(m_client.post(kCheckPath, auth::storeCheckBody(store)));
        QList<bool> allowed;
        std::exception_ptr checkFailure;
        for (auto &check : checks) {
            try {
                allowed.append(auth::isAllowedReply(co_await std::move(check)));
            } catch (...) {
                allowed.append(false);
                if (!checkFailure)
                    checkFailure = std::current_exception();
            }
            if (!self)
                co_return false;
        }
        if (!isCurrent(self, generation))
            co_return false;
        if (checkFailure)
            std::rethrow_exception(checkFailure);

        const QList<StoreScope> stores = filterAllowedStoreScopes(active, allowed);
        if (stores.isEmpty()) {
            co_await revokeRejectedSession(generation);
            if (!isCurrent(self, generation))
                co_return false;
            setState(AuthState::signedOut(QString::fromLatin1(kNoActiveStore)));
            Q_EMIT sessionEnded(SessionEnd::Rejected);
            co_return false;
        }

        m_stores.set(stores);
        m_selectedStore.set(stores.first());
        const QString displayName = auth::displayNameFromEmail(normalized);
        if (stores.size() > 1) {
            setState(AuthState(
                {.email = normalized, .displayName = displayName, .needsStoreSelection = true}));
            startSessionEvents();
            co_return true;
        }

        const StoreScope &store = stores.first();
        if (const auto &session = m_session.state())
            setSession(session->copyWith(store.companyId, store.id));
        co_await loadSettingsAndMembers(generation);
        if (!isCurrent(self, generation))
            co_return false;
        setState(
            AuthState({.isAuthenticated = true, .email = normalized, .displayName = displayName}));
        startSessionEvents();
        co_return true;
    } catch (const HttpError &e) {
        const ApiException error = ApiException::fromHttpError(e);
        failure = AuthState(
            {.errorMessage = error.message(),
             .canTakeOverSession = error.code() == QLatin1String("CONCURRENT_LOGIN_DENIED"),
             .mfaRequired = isMfaChallengeCode(error.code())});
    } catch (const std::exception &) {
        failure = AuthState::signedOut(QString::fromLatin1(kInvalidLoginResponse));
    }
    if (isCurrent(self, generation))
        self->failLogin(*failure);
    co_return false;
}

void AuthNotifier::failLogin(const AuthState &next)
{
    // The enrolled tenant stays: a later PIN sign-in may still use it.
    m_stores.set({});
    setSession(std::nullopt);
    setState(next);
}

void AuthNotifier::selectStore(const StoreScope &scope)
{
    const auto &session = m_session.state();
    if (!session)
        return;
    m_selectedStore.set(scope);
    setSession(session->copyWith(scope.companyId, scope.id));
}

QCoro::Task<bool> AuthNotifier::confirmStoreSelection()
{
    setState(state().copyWith({.isLoading = true, .clearError = true}));
    const auto &session = m_session.state();
    const auto &store = m_selectedStore.state();
    if (!session || !store) {
        setState(state().copyWith(
            {.isLoading = false, .errorMessage = QString::fromLatin1(kSessionOrStoreInvalid)}));
        co_return false;
    }
    QPointer<AuthNotifier> self(this);
    const quint64 generation = m_signInGeneration;
    std::optional<QString> failure;
    try {
        setSession(session->copyWith(store->companyId, store->id));
        co_await loadSettingsAndMembers(generation);
        if (!isCurrent(self, generation))
            co_return false;
        setState(AuthState({.isAuthenticated = true,
                            .email = state().email(),
                            .displayName = state().displayName()}));
        co_return true;
    } catch (const HttpError &e) {
        failure = ApiException::fromHttpError(e).message();
    } catch (const std::exception &) {
        failure = QString::fromLatin1(kStoreEntryFailed);
    }
    if (isCurrent(self, generation))
        self->setState(self->state().copyWith({.isLoading = false, .errorMessage = failure}));
    co_return false;
}

QCoro::Task<void> AuthNotifier::loadSettingsAndMembers(quint64 generation)
{
    QPointer<AuthNotifier> self(this);
    try {
        const ordered_json members = co_await m_client.get(kMembersPath);
        if (!isCurrent(self, generation))
            co_return;
        if (auto list = auth::readMembers(members))
            m_members.set(std::move(*list));
        const ordered_json settings = co_await m_client.get(kSettingsPath);
        if (!isCurrent(self, generation))
            co_return;
        if (const auto length = auth::readPinLength(settings))
            m_pinLength.set(*length);
    } catch (const std::exception &e) {
        // Older members and PIN length stay; sign-in goes on without them.
        qWarning().noquote() << "Failed to load members and POS settings:" << e.what();
    }
}

// --- PIN ------------------------------------------------------------------------------------

QCoro::Task<bool> AuthNotifier::loginWithPin(QString userId, QString pin)
{
    setState(state().copyWith({.isLoading = true, .clearError = true}));
    const std::optional<QString> tenant = m_enrolledTenant.state();
    if (!tenant) {
        setState(AuthState::signedOut(QString::fromLatin1(kNotEnrolled)));
        co_return false;
    }
    QPointer<AuthNotifier> self(this);
    const quint64 generation = m_signInGeneration;
    // One PIN sign-in at a time: the server keeps only the session it issued last to this device,
    // and a request sent under another operator's session would carry that session. A PIN typed
    // while another runs is sent once that one was refused; after a sign-in or a sign-out it is
    // dropped unsent.
    while (self && self->m_pinSignInRunning)
        co_await qCoro(self.data(), &AuthNotifier::pinSignInEnded, std::chrono::milliseconds(-1));
    if (!isCurrent(self, generation))
        co_return false;
    m_pinSignInRunning = true;
    const bool signedIn = co_await sendPinSignIn(generation, *tenant, userId, pin);
    if (self) {
        self->m_pinSignInRunning = false;
        Q_EMIT self->pinSignInEnded();
    }
    co_return signedIn;
}

QCoro::Task<bool> AuthNotifier::sendPinSignIn(quint64 generation, QString tenant, QString userId,
                                              QString pin)
{
    const AppPaths &paths = scope().get<AppPaths>();
    const DeviceIdentity device{paths.hostName(), auth::deviceLabel(paths.operatingSystem())};
    QPointer<AuthNotifier> self(this);

    std::optional<QString> failure;
    try {
        const ordered_json reply = co_await m_client.post(
            kPinLoginPath, auth::pinLoginRequestBody(tenant, userId, pin, device));
        if (!self)
            co_return false;
        const LoginReply credentials = auth::readLoginReply(reply);
        const std::optional<StoreScope> store = m_selectedStore.state();
        if (!installSignIn(generation,
                           ApiSession(credentials.accessToken, credentials.userId,
                                      credentials.tenantId,
                                      store ? std::optional(store->companyId) : std::nullopt,
                                      store ? std::optional(store->id) : std::nullopt)))
            co_return false;
        co_await loadSettingsAndMembers(generation);
        if (!isCurrent(self, generation))
            co_return false;
        // The details shown are those of the member the operator picked.
        const MemberIdentity member = auth::memberIdentity(m_members.state(), userId);
        setState(AuthState(
            {.isAuthenticated = true, .email = member.email, .displayName = member.displayName}));
        startSessionEvents();
        co_return true;
    } catch (const HttpError &e) {
        failure = ApiException::fromHttpError(e).message();
    } catch (const std::exception &) {
        failure = QString::fromLatin1(kInvalidPinCredentials);
    }
    if (isCurrent(self, generation)) {
        // The store list stays, so the lock screen remains.
        self->setSession(std::nullopt);
        self->setState(AuthState::signedOut(*failure));
    }
    co_return false;
}

QCoro::Task<bool> AuthNotifier::setPin(QString pin)
{
    ordered_json body = ordered_json::object();
    body["pin"] = pin.toStdString();
    bool saved = false;
    try {
        co_await m_client.post(kPinSetPath, std::move(body));
        saved = true;
    } catch (const HttpError &e) {
        qWarning().noquote() << "Failed to set the PIN:"
                             << ApiException::fromHttpError(e).message();
    }
    co_return saved;
}

QCoro::Task<bool> AuthNotifier::updatePinLengthPolicy(int length)
{
    QPointer<AuthNotifier> self(this);
    try {
        const ordered_json reply = co_await m_client.patch(kSettingsPath, pinLengthBody(length));
        if (!self)
            co_return false;
        if (const auto policy = auth::readPinLength(reply)) {
            m_pinLength.set(*policy);
            co_return true;
        }
    } catch (const HttpError &e) {
        qWarning().noquote() << "Failed to change the PIN length:"
                             << ApiException::fromHttpError(e).message();
    }
    co_return false;
}

// --- session event stream -------------------------------------------------------------------

void AuthNotifier::startSessionEvents()
{
    detached(runSessionEvents(), "listen for session events");
}

QCoro::Task<void> AuthNotifier::runSessionEvents()
{
    QPointer<AuthNotifier> self(this);
    const quint64 ticket = ++m_eventsTicket;
    co_await cancelSessionEventsAndWait(QString::fromLatin1(kListenerStopped));
    // A newer start or a stop came while the previous stream was ending.
    if (!self || ticket != self->m_eventsTicket)
        co_return;
    HttpCancelToken cancel;
    m_eventsCancel = cancel;
    ++m_eventsListeners;
    co_await listenSessionEvents(ticket, cancel);
    if (!self)
        co_return;
    --m_eventsListeners;
    if (ticket == m_eventsTicket)
        m_eventsCancel.reset();
    Q_EMIT sessionEventsListenerEnded();
}

QCoro::Task<void> AuthNotifier::listenSessionEvents(quint64 ticket, HttpCancelToken cancel)
{
    QPointer<AuthNotifier> self(this);
    try {
        // Named first: g++ 12 destroys a temporary with members like these twice when it is
        // built inside the co_await expression.
        auto opening = m_client.openStream(kEventsPath, {}, HttpRequestOptions{{}, cancel});
        std::unique_ptr<HttpStream> stream = co_await std::move(opening);
        SessionEventLines lines;
        for (;;) {
            if (!self)
                co_return;
            const std::optional<QByteArray> piece = co_await stream->next();
            if (!self)
                co_return;
            const QStringList complete = piece ? lines.feed(*piece) : lines.finish();
            for (const QString &line : complete) {
                if (SessionEventLines::isSessionRevoked(line) && ticket == m_eventsTicket) {
                    handleRemoteLogout();
                    co_return;
                }
            }
            if (!piece)
                break;
        }
        qInfo().noquote() << "Session event stream ended.";
    } catch (const HttpError &e) {
        if (!self || e.kind() == HttpErrorKind::Cancelled)
            co_return;
        if (e.hasStatus(401)) {
            if (ticket == m_eventsTicket)
                handleRemoteLogout();
        } else {
            qWarning().noquote() << "Session event stream failed:" << e.what();
        }
    }
}

QCoro::Task<void> AuthNotifier::stopSessionEvents(QString reason)
{
    ++m_eventsTicket;
    co_await cancelSessionEventsAndWait(std::move(reason));
}

QCoro::Task<void> AuthNotifier::cancelSessionEventsAndWait(QString reason)
{
    if (m_eventsCancel) {
        m_eventsStopReason = reason;
        m_eventsCancel->cancel();
        m_eventsCancel.reset();
    }
    QPointer<AuthNotifier> self(this);
    while (self && self->m_eventsListeners > 0)
        co_await qCoro(self.data(), &AuthNotifier::sessionEventsListenerEnded,
                       std::chrono::milliseconds(-1));
}

// --- leaving ---------------------------------------------------------------------------------

void AuthNotifier::handleRemoteLogout()
{
    endSignIns();
    detached(stopSessionEvents(QString::fromLatin1(kListenerStopped)), "stop session events");
    forgetSignIn();
    setState(AuthState::signedOut(QString::fromLatin1(kRemoteSignOut)));
    Q_EMIT sessionEnded(SessionEnd::RemoteLogout);
}

QCoro::Task<void> AuthNotifier::logout()
{
    endSignIns();
    QPointer<AuthNotifier> self(this);
    co_await stopSessionEvents(QString::fromLatin1(kListenerStopped));
    if (!self)
        co_return;
    // Signing out here must not depend on the server.
    auto ending = endServerSession(QStringLiteral("Failed to sign out on Vuveror:"));
    const std::exception_ptr otherFailure = (co_await std::move(ending)).otherFailure;
    if (!self)
        co_return;
    forgetSignIn();
    setState(AuthState::signedOut());
    Q_EMIT sessionEnded(SessionEnd::Logout);
    if (otherFailure)
        std::rethrow_exception(otherFailure);
}

QCoro::Task<AuthNotifier::ServerSessionEnd> AuthNotifier::endServerSession(QString failureText)
{
    try {
        co_await m_client.post(kLogoutPath);
    } catch (const HttpError &e) {
        qWarning().noquote() << failureText << ApiException::fromHttpError(e).message();
    } catch (...) {
        co_return ServerSessionEnd{std::current_exception()};
    }
    co_return ServerSessionEnd{};
}

void AuthNotifier::forgetSignIn()
{
    m_stores.set({});
    m_selectedStore.set(std::nullopt);
    setSession(std::nullopt);
    m_enrolledTenant.set(std::nullopt);
}

void AuthNotifier::lockRegister()
{
    endSignIns();
    detached(stopSessionEvents(QString::fromLatin1(kListenerStopped)), "stop session events");
    setSession(std::nullopt);
    setState(AuthState::signedOut());
    Q_EMIT sessionEnded(SessionEnd::Lock);
}

QCoro::Task<void> AuthNotifier::revokeRejectedSession(quint64 generation)
{
    QPointer<AuthNotifier> self(this);
    co_await stopSessionEvents(QString::fromLatin1(kListenerStopped));
    if (!self)
        co_return;
    auto ending = endServerSession(QStringLiteral("Failed to end the refused session on Vuveror:"));
    const std::exception_ptr otherFailure = (co_await std::move(ending)).otherFailure;
    // Stores and session belong to whoever signed in or out meanwhile.
    if (!isCurrent(self, generation))
        co_return;
    m_stores.set({});
    setSession(std::nullopt);
    if (otherFailure)
        std::rethrow_exception(otherFailure);
}

// --- QML -------------------------------------------------------------------------------------

void AuthNotifier::submitLogin(const QString &email, const QString &password,
                               const QString &mfaCode, bool takeOverExistingSession)
{
    detached(reportLogin(email, password, mfaCode, takeOverExistingSession), "sign in");
}

QCoro::Task<void> AuthNotifier::reportLogin(QString email, QString password, QString mfaCode,
                                            bool takeOver)
{
    QPointer<AuthNotifier> self(this);
    const bool ok =
        co_await login(std::move(email), std::move(password), std::move(mfaCode), takeOver);
    if (self)
        Q_EMIT self->loginFinished(ok);
}

void AuthNotifier::submitStoreSelection()
{
    detached(reportStoreSelection(), "enter the store");
}

QCoro::Task<void> AuthNotifier::reportStoreSelection()
{
    QPointer<AuthNotifier> self(this);
    const bool ok = co_await confirmStoreSelection();
    if (self)
        Q_EMIT self->storeSelectionFinished(ok);
}

void AuthNotifier::selectStoreAt(int index)
{
    const QList<StoreScope> &stores = m_stores.state();
    if (index >= 0 && index < stores.size())
        selectStore(stores.at(index));
}

void AuthNotifier::submitLogout()
{
    detached(reportLogout(), "sign out");
}

QCoro::Task<void> AuthNotifier::reportLogout()
{
    QPointer<AuthNotifier> self(this);
    co_await logout();
    if (self)
        Q_EMIT self->logoutFinished();
}

void AuthNotifier::submitPinLogin(const QString &userId, const QString &pin)
{
    detached(reportPinLogin(userId, pin), "sign in by PIN");
}

QCoro::Task<void> AuthNotifier::reportPinLogin(QString userId, QString pin)
{
    QPointer<AuthNotifier> self(this);
    const bool ok = co_await loginWithPin(std::move(userId), std::move(pin));
    if (self)
        Q_EMIT self->pinLoginFinished(ok);
}

void AuthNotifier::submitSetPin(const QString &pin)
{
    detached(reportSetPin(pin), "set the PIN");
}

QCoro::Task<void> AuthNotifier::reportSetPin(QString pin)
{
    QPointer<AuthNotifier> self(this);
    const bool ok = co_await setPin(std::move(pin));
    if (self)
        Q_EMIT self->setPinFinished(ok);
}

void AuthNotifier::submitPinLengthPolicy(int length)
{
    detached(reportPinLengthPolicy(length), "change the PIN length");
}

QCoro::Task<void> AuthNotifier::reportPinLengthPolicy(int length)
{
    QPointer<AuthNotifier> self(this);
    const bool ok = co_await updatePinLengthPolicy(length);
    if (self)
        Q_EMIT self->pinLengthPolicyFinished(ok);
}

QVariantList AuthNotifier::availableStores() const
{
    QVariantList out;
    for (const StoreScope &store : m_stores.state())
        out.append(QVariant::fromValue(store));
    return out;
}

QStringList AuthNotifier::storeNames() const
{
    QStringList names;
    for (const StoreScope &store : m_stores.state())
        names.append(store.name);
    return names;
}

int AuthNotifier::selectedStoreIndex() const
{
    const auto &selected = m_selectedStore.state();
    return selected ? int(m_stores.state().indexOf(*selected)) : -1;
}

bool AuthNotifier::storesKnown() const
{
    return !m_stores.state().isEmpty();
}
