#include "features/auth/presentation/login_controller.h"

#include "core/state/app_scope.h"
#include "features/auth/providers/auth_notifier.h"
#include "features/pos/providers/theme_mode_notifier.h"

LoginController::LoginController(QObject *parent) : ScopedController(parent) {}

void LoginController::onAttached(AppScope &scope)
{
    connect(&scope.get<AuthNotifier>(), &AuthNotifier::loginFinished, this,
            &LoginController::onLoginFinished);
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
    m_codeError = a && a->mfaRequired() && m_code.trimmed().isEmpty()
                      ? QStringLiteral("Authenticator or recovery code is required")
                      : QString();
    Q_EMIT errorsChanged();
    return m_emailError.isEmpty() && m_passwordError.isEmpty() && m_codeError.isEmpty();
}

void LoginController::submit()
{
    AuthNotifier *a = auth();
    if (!a || a->isLoading() || m_sending)
        return;
    if (a->needsStoreSelection()) {
        a->submitStoreSelection();
        return;
    }
    if (!validate())
        return;
    send(false);
}

void LoginController::confirmTakeover()
{
    AuthNotifier *a = auth();
    if (!a || a->isLoading() || m_sending)
        return;
    send(true);
}

void LoginController::send(bool takeOver)
{
    m_sending = true;
    auth()->submitLogin(m_email, m_password, m_code, takeOver);
}

void LoginController::onLoginFinished(bool signedIn)
{
    if (!m_sending)
        return;
    m_sending = false;
    AuthNotifier *a = auth();
    if (!signedIn && a && a->canTakeOverSession())
        Q_EMIT takeoverOffered(takeoverQuestion(a->errorMessage()));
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
