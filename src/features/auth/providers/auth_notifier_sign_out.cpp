/*
 * Ends a session in four ways, which differ in whether the server is told and in how much local
 * state is dropped. Logout, lock and remote sign-out first start a new sign-in generation, so
 * pending sign-in steps find themselves outdated; they then stop the event stream, clear their
 * state and emit sessionEnded last. Ending a refused sign-in's session instead works inside the
 * generation it is given and sets no auth state.
 */
#include "core/api/api_exception.h"
#include "core/api/api_session_notifier.h"
#include "core/api/available_store_scopes_notifier.h"
#include "core/api/http_client.h"
#include "core/api/http_error.h"
#include "core/api/selected_store_scope_notifier.h"
#include "core/state/start_detached.h"
#include "features/auth/providers/auth_endpoints.h"
#include "features/auth/providers/auth_notifier.h"
#include "features/auth/providers/enrolled_tenant_id_notifier.h"

#include <QDebug>
#include <QPointer>
#include <exception>

// Leaving: sign-out, lock, a remote sign-out and a refused sign-in's session.

using namespace auth::endpoints;

void AuthNotifier::handleRemoteLogout()
{
    endSignIns();
    // Detached because this is no coroutine: local state is cleared without waiting for the stream
    // to stop.
    startDetached(m_events.stop(QString::fromLatin1(kListenerStopped)),
                  QStringLiteral("Failed to stop session events"));
    forgetSignIn();
    setState(AuthState::signedOut(QString::fromLatin1(kRemoteSignOut)));
    Q_EMIT sessionEnded(SessionEnd::RemoteLogout);
}

QCoro::Task<void> AuthNotifier::logout()
{
    endSignIns();
    QPointer<AuthNotifier> self(this);
    co_await m_events.stop(QString::fromLatin1(kListenerStopped));
    if (!self)
        co_return;
    // Signing out here must not depend on the server.
    auto ending = endServerSession(QStringLiteral("Failed to sign out on Vuveror:"));
    // The session must still be set while this request is sent under it, so forgetSignIn() comes
    // after.
    const std::exception_ptr otherFailure = (co_await std::move(ending)).otherFailure;
    if (!self)
        co_return;
    forgetSignIn();
    setState(AuthState::signedOut());
    Q_EMIT sessionEnded(SessionEnd::Logout);
    // Rethrown last, so that an unexpected failure still leaves the operator signed out locally.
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
    startDetached(m_events.stop(QString::fromLatin1(kListenerStopped)),
                  QStringLiteral("Failed to stop session events"));
    // Stores, chosen store and enrolled tenant stay: loginWithPin() gives up without the tenant
    // and takes its store ids from the selection.
    setSession(std::nullopt);
    setState(AuthState::signedOut());
    Q_EMIT sessionEnded(SessionEnd::Lock);
}

QCoro::Task<void> AuthNotifier::revokeRejectedSession(quint64 generation)
{
    QPointer<AuthNotifier> self(this);
    co_await m_events.stop(QString::fromLatin1(kListenerStopped));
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
