/*
 * Takes the typed fields into a sign-in on AuthNotifier and brings the outcome back to the page.
 * submit() picks the step: with a store choice outstanding it enters the store, otherwise
 * validate() must pass before send() runs. Both steps go through one Operation, m_signIn, whose
 * working state, together with the notifier's loading state, turns away a second start. A refusal
 * that allows a takeover comes back as takeoverOffered, and confirmTakeover() then sends the
 * fields again with the takeover flag set.
 */
#include "features/auth/presentation/login_controller.h"

#include "core/state/app_scope.h"
#include "core/state/operation.h"
#include "features/auth/providers/auth_notifier.h"
#include "features/pos/providers/theme_mode_notifier.h"

#include <QPointer>

namespace
{

// A failed step's message is the one the auth state shows.
auto authErrorOf(AuthNotifier *auth)
{
    // The message is read when the lambda is called, not when the attempt starts, and the QPointer
    // gives an empty text if the notifier is gone by then.
    return
        [auth = QPointer<AuthNotifier>(auth)] { return auth ? auth->errorMessage() : QString(); };
}

} // namespace

LoginController::LoginController(QObject *parent)
    : ScopedController(parent), m_signIn(new Operation(QStringLiteral("Failed to sign in"), this))
{
}

AuthNotifier *LoginController::auth()
{
    AppScope *s = scope();
    return s ? &s->get<AuthNotifier>() : nullptr;
}

void LoginController::setEmail(const QString &value)
{
    if (m_email == value)
        return;
    m_email = value;
    Q_EMIT fieldsChanged();
}

void LoginController::setPassword(const QString &value)
{
    if (m_password == value)
        return;
    m_password = value;
    Q_EMIT fieldsChanged();
}

void LoginController::setCode(const QString &value)
{
    if (m_code == value)
        return;
    m_code = value;
    Q_EMIT fieldsChanged();
}

bool LoginController::validate()
{
    AuthNotifier *a = auth();
    // Blanks count as an e-mail and a password (the sign-in trims and the server decides); the
    // code must have something besides blanks.
    m_emailError = m_email.isEmpty() ? QStringLiteral("Email is required") : QString();
    m_passwordError = m_password.isEmpty() ? QStringLiteral("Password is required") : QString();
    // The code is demanded only once an earlier refusal set mfaRequired, so a first attempt with
    // e-mail and password alone passes.
    m_codeError = a && a->mfaRequired() && m_code.trimmed().isEmpty()
                      ? QStringLiteral("Authenticator or recovery code is required")
                      : QString();
    Q_EMIT errorsChanged();
    return m_emailError.isEmpty() && m_passwordError.isEmpty() && m_codeError.isEmpty();
}

void LoginController::submit()
{
    AuthNotifier *a = auth();
    if (!a || a->isLoading() || m_signIn->working())
        return;
    // The credentials were already accepted at this point, so the fields are not checked again.
    if (a->needsStoreSelection()) {
        enterStore();
        return;
    }
    if (!validate())
        return;
    send(false);
}

void LoginController::confirmTakeover()
{
    AuthNotifier *a = auth();
    if (!a || a->isLoading() || m_signIn->working())
        return;
    send(true);
}

QCoro::Task<void> LoginController::send(bool takeOver)
{
    QPointer<LoginController> self(this);
    AuthNotifier *a = auth();
    const bool signedIn =
        co_await m_signIn->run(a->login(m_email, m_password, m_code, takeOver), authErrorOf(a));
    // The page may close during the await, so self is tested before any member is used. A true
    // result also covers a sign-in that still needs a store choice.
    if (!self || signedIn)
        co_return;
    AuthNotifier *after = self->auth();
    if (after && after->canTakeOverSession())
        Q_EMIT self->takeoverOffered(takeoverQuestion(after->errorMessage()));
}

QCoro::Task<void> LoginController::enterStore()
{
    AuthNotifier *a = auth();
    co_await m_signIn->run(a->confirmStoreSelection(), authErrorOf(a));
}

void LoginController::toggleTheme()
{
    if (AppScope *s = scope())
        s->get<ThemeModeNotifier>().toggle();
}

QString LoginController::takeoverQuestion(const QString &errorMessage)
{
    const QString first =
        errorMessage.isEmpty()
            ? QStringLiteral("This account is active in another Vidivo application.")
            : errorMessage;
    return first + QStringLiteral("\n\nContinuing will sign out the other application and move the "
                                  "session to POS Desktop.");
}
