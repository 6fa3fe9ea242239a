/*
 * Signs the terminal in by e-mail: it trades credentials for a session, keeps the stores the
 * server allows and enters one, at once or after confirmStoreSelection(). Session, stores, members
 * and PIN length live in other notifiers, which this one writes, while its own AuthState tells the
 * pages where the sign-in stands. Other sign-ins and sign-outs can run during an await, so an
 * attempt carries a generation number and stops when it is outdated. installSignIn() and a lost
 * session raise that number; endSignIns() also records it as a sign-out.
 */
#include "features/auth/providers/auth_notifier.h"

#include "core/api/api_exception.h"
#include "core/api/api_session_notifier.h"
#include "core/api/available_store_scopes_notifier.h"
#include "core/api/http_client.h"
#include "core/api/http_client_config.h"
#include "core/api/http_error.h"
#include "core/api/selected_store_scope_notifier.h"
#include "core/platform/app_paths.h"
#include "core/state/app_scope.h"
#include "core/state/start_detached.h"
#include "features/auth/providers/auth_endpoints.h"
#include "features/auth/providers/auth_replies.h"
#include "features/auth/providers/cached_members_notifier.h"
#include "features/auth/providers/enrolled_tenant_id_notifier.h"
#include "features/auth/providers/pin_length_notifier.h"

#include <QDebug>
#include <QPointer>
#include <exception>
#include <vector>

// E-mail sign-in, the store choice, the session and sign-in generations. PIN operations are in
// auth_notifier_pin.cpp, sign-out and lock in auth_notifier_sign_out.cpp.

using nlohmann::ordered_json;
using namespace auth::endpoints;

namespace
{

// Signs out a token that was issued to a sign-in the terminal gave up. The shared client sends
// only the current session's token, so this one goes out through a client of its own, owned by
// `owner`: a sign-out still running when the program ends goes with it, and this coroutine then
// ends with a cancellation instead of waiting for ever.
QCoro::Task<void> endAbandonedSession(AppScope &scope, QObject *owner, ApiSession session)
{
    // The client takes its token from this separate holder, so the session the terminal holds now
    // is neither used nor changed. The holder becomes the client's child, and deleting the client
    // removes both.
    auto *holder = new ApiSessionNotifier(scope);
    holder->set(std::move(session));
    // A QPointer, because the owner may delete the client while the request is awaited; the test
    // before deleteLater() depends on it.
    QPointer<HttpClient> client = new HttpClient(scope.get<HttpClientConfig>(), *holder);
    client->setParent(owner);
    holder->setParent(client);
    try {
        co_await client->post(kLogoutPath);
    } catch (const HttpError &e) {
        qWarning().noquote() << "Failed to sign out an abandoned sign-in on Vuveror:"
                             << ApiException::fromHttpError(e).message();
    } catch (const std::exception &e) {
        qWarning().noquote() << "Failed to sign out an abandoned sign-in on Vuveror:" << e.what();
    }
    // Not deleted inside the signal of its own reply.
    if (client)
        client->deleteLater();
}

} // namespace

AuthNotifier::AuthNotifier(AppScope &scope)
    : StateNotifier(scope), m_client(scope.get<HttpClient>()),
      m_session(scope.get<ApiSessionNotifier>()),
      m_stores(scope.get<AvailableStoreScopesNotifier>()),
      m_selectedStore(scope.get<SelectedStoreScopeNotifier>()),
      m_enrolledTenant(scope.get<EnrolledTenantIdNotifier>()),
      m_members(scope.get<CachedMembersNotifier>()), m_pinLength(scope.get<PinLengthNotifier>()),
      m_events(m_client)
{
    // Read before the signals are connected, so a session that already exists is known to
    // onSessionChanged() and its later disappearance counts as a loss.
    m_hadSession = m_session.hasSession();
    connect(&m_session, &Notifier::stateChanged, this, &AuthNotifier::onSessionChanged);
    connect(&m_stores, &Notifier::stateChanged, this, &AuthNotifier::storesChanged);
    connect(&m_selectedStore, &Notifier::stateChanged, this, &AuthNotifier::storesChanged);
    connect(&m_events, &SessionEventsListener::sessionRevoked, this,
            &AuthNotifier::handleRemoteLogout);
}

AuthNotifier::~AuthNotifier() = default;

void AuthNotifier::build()
{
    setState(AuthState::signedOut());
}

void AuthNotifier::setSession(std::optional<ApiSession> session)
{
    // The flag tells onSessionChanged() that the change is our own. Without it, clearing the
    // session in failLogin() would pass for a rejected token and raise the generation.
    m_changingSession = true;
    m_session.set(std::move(session));
    m_changingSession = false;
    m_hadSession = m_session.hasSession();
}

void AuthNotifier::onSessionChanged()
{
    const bool hasSession = m_session.hasSession();
    // Only going from a session to none is a loss; replacing one session with another is not.
    // m_hadSession is updated before any return, so the next change is compared with the right
    // value.
    const bool lost = m_hadSession && !hasSession;
    m_hadSession = hasSession;
    if (!lost || m_changingSession)
        return;
    // A rejected token (the client drops the session on a 401) leaves the register, and ends the
    // sign-in step working with it. Attempts still waiting for a token of their own go on: the
    // token may have been refused because one of them was just issued (same device).
    const bool signedInOrSigningIn = state().isAuthenticated() || state().isLoading();
    // Raised even if the state is already signed out, so a step working with the lost session
    // stops at isCurrent(). m_lastSignOut is left alone, which is why installSignIn() still
    // accepts a token that arrives later.
    ++m_signInGeneration;
    if (signedInOrSigningIn)
        setState(AuthState::signedOut());
}

// --- sign-in generations ---------------------------------------------------------------------

bool AuthNotifier::isCurrent(const QPointer<AuthNotifier> &self, quint64 generation)
{
    // Asked after an await, when the notifier may be gone, so the pointer is tested before the
    // number is read through it.
    return self && self->m_signInGeneration == generation;
}

void AuthNotifier::endSignIns()
{
    m_lastSignOut = ++m_signInGeneration;
}

// Example: an attempt began at generation 5. endSignIns() sets both numbers to 6, and 6 > 5 gives
// up its token. If instead another sign-in raised only m_signInGeneration to 6, this attempt still
// installs and becomes 7, and the other one, holding 6, stops at its next isCurrent(). A sign-out
// recorded as 5, before the attempt began, does not count against it.
bool AuthNotifier::installSignIn(quint64 &generation, ApiSession session)
{
    // A sign-out since the attempt began ends it. A newer sign-in does not: the server keeps the
    // session it issued last, so the last token to arrive is the one to hold.
    if (m_lastSignOut > generation) {
        startDetached(endAbandonedSession(scope(), this, std::move(session)),
                      QStringLiteral("Failed to sign out an abandoned sign-in"));
        return false;
    }
    // Written back to the caller, whose later isCurrent() checks would otherwise fail because of
    // its own installation.
    generation = ++m_signInGeneration;
    setSession(std::move(session));
    return true;
}

// --- sign-in -------------------------------------------------------------------------------

QCoro::Task<bool> AuthNotifier::login(QString email, QString password, QString mfaCode,
                                      bool takeOverExistingSession)
{
    // The takeover and code flags are cleared too, so after this attempt they describe its own
    // refusal and not an earlier one.
    setState(state().copyWith({.isLoading = true,
                               .clearError = true,
                               .canTakeOverSession = false,
                               .mfaRequired = false}));
    const QString normalized = auth::normalizedEmail(email);
    const AppPaths &paths = scope().get<AppPaths>();
    const DeviceIdentity device{paths.hostName(), auth::deviceLabel(paths.operatingSystem())};
    QPointer<AuthNotifier> self(this);
    // Taken before the first await, so that a sign-out during the request has a higher number.
    quint64 generation = m_signInGeneration;

    std::optional<AuthState> failure;
    try {
        const ordered_json reply = co_await m_client.post(
            kLoginPath,
            auth::loginRequestBody(normalized, password, mfaCode, device, takeOverExistingSession));
        // Only the notifier's existence is tested here. Whether the token may still be used is for
        // installSignIn() to decide, which tolerates a newer sign-in where isCurrent() would not.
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
            // A failed check does not stop the loop: the remaining checks are still awaited, and a
            // false keeps the answers in step with the stores. The first failure is thrown again
            // after the loop, so one failed check fails the sign-in even if other stores were
            // allowed.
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

        // The list and a default choice are set before the state changes, so a page reacting to
        // needsStoreSelection finds both. With several stores the result is already true although
        // isAuthenticated is not set; confirmStoreSelection() finishes the entry.
        m_stores.set(stores);
        m_selectedStore.set(stores.first());
        const QString displayName = auth::displayNameFromEmail(normalized);
        if (stores.size() > 1) {
            setState(AuthState(
                {.email = normalized, .displayName = displayName, .needsStoreSelection = true}));
            m_events.start();
            co_return true;
        }

        const StoreScope &store = stores.first();
        // The session gets its company and store before members and settings are requested.
        if (const auto &session = m_session.state())
            setSession(session->copyWith(store.companyId, store.id));
        co_await loadSettingsAndMembers(generation);
        if (!isCurrent(self, generation))
            co_return false;
        setState(
            AuthState({.isAuthenticated = true, .email = normalized, .displayName = displayName}));
        m_events.start();
        co_return true;
    } catch (const HttpError &e) {
        const ApiException error = ApiException::fromHttpError(e);
        // These flags steer the next try: canTakeOverSession makes LoginController offer the
        // takeover, and mfaRequired makes its validate() ask for a code.
        failure = AuthState(
            {.errorMessage = error.message(),
             .canTakeOverSession = error.code() == QLatin1String("CONCURRENT_LOGIN_DENIED"),
             .mfaRequired = isMfaChallengeCode(error.code())});
    } catch (const std::exception &) {
        failure = AuthState::signedOut(QString::fromLatin1(kInvalidLoginResponse));
    }
    // An outdated attempt reports nothing, because failLogin() would wipe the session and stores
    // that a newer sign-in has installed.
    if (isCurrent(self, generation))
        self->failLogin(*failure);
    co_return false;
}

void AuthNotifier::failLogin(const AuthState &next)
{
    // The enrolled tenant stays: a later PIN sign-in may still use it.
    m_stores.set({});
    // Goes through setSession() so that the generation stays as it is and the state is set once,
    // with the refusal's message, instead of first being reset to a plain sign-out.
    setSession(std::nullopt);
    setState(next);
}

void AuthNotifier::selectStore(const StoreScope &scope)
{
    const auto &session = m_session.state();
    if (!session)
        return;
    m_selectedStore.set(scope);
    // The store is recorded twice, as the selected one and inside the session, and the two must
    // agree; without a session neither is changed.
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
    // Entering a store issues no token, so the generation of the sign-in under way is only
    // watched, not raised.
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
    // Unlike failLogin(), this keeps the session and the stores, so the operator can try again or
    // pick another store without signing in again.
    if (isCurrent(self, generation))
        self->setState(self->state().copyWith({.isLoading = false, .errorMessage = failure}));
    co_return false;
}

QCoro::Task<void> AuthNotifier::loadSettingsAndMembers(quint64 generation)
{
    QPointer<AuthNotifier> self(this);
    try {
        // Members are stored before the settings are requested, so they stay updated even if the
        // second request fails. An outdated attempt returns just as quietly as a finished one, so
        // callers must check isCurrent() themselves afterwards.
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

// --- store list (QML) ---------------------------------------------------------------------

void AuthNotifier::selectStoreAt(int index)
{
    // An index outside the list, such as -1 for no choice, is ignored and the selected store
    // stays.
    const QList<StoreScope> &stores = m_stores.state();
    if (index >= 0 && index < stores.size())
        selectStore(stores.at(index));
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
    // Gives -1 both when no store is selected and when the selected one is not in the list, since
    // indexOf() returns -1 for a missing entry; this can happen after failLogin() empties the
    // list.
    return selected ? int(m_stores.state().indexOf(*selected)) : -1;
}

bool AuthNotifier::storesKnown() const
{
    return !m_stores.state().isEmpty();
}
