#include "core/api/api_exception.h"
#include "core/api/http_client.h"
#include "core/api/http_error.h"
#include "core/api/selected_store_scope_notifier.h"
#include "core/platform/app_paths.h"
#include "core/state/app_scope.h"
#include "core/state/signal_or_gone.h"
#include "features/auth/providers/auth_endpoints.h"
#include "features/auth/providers/auth_notifier.h"
#include "features/auth/providers/auth_replies.h"
#include "features/auth/providers/cached_members_notifier.h"
#include "features/auth/providers/enrolled_tenant_id_notifier.h"
#include "features/auth/providers/pin_length_notifier.h"

#include <QDebug>
#include <QPointer>
#include <chrono>

// PIN sign-in, the operator's own PIN and the workspace PIN length policy.

using nlohmann::ordered_json;
using namespace auth::endpoints;

namespace
{

ordered_json pinLengthBody(int length)
{
    ordered_json body = ordered_json::object();
    body["pin_length"] = length;
    return body;
}

} // namespace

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
    while (self && self->m_pinSignInRunning) {
        // Ends too when the notifier is destroyed meanwhile (a plain signal await would not).
        SignalOrGone ended(self.data(), &AuthNotifier::pinSignInEnded);
        co_await ended;
    }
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
        m_events.start();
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
