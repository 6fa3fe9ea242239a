/*
 * Runs AuthNotifier's logout inside one Operation; start() does nothing without a scope or while
 * that operation is working, and does not wait for the result.
 */
#include "features/auth/presentation/sign_out_controller.h"

#include "core/state/app_scope.h"
#include "core/state/operation.h"
#include "features/auth/providers/auth_notifier.h"

SignOutController::SignOutController(QObject *parent)
    : ScopedController(parent), m_signOut(new Operation(QStringLiteral("Failed to sign out"), this))
{
}

void SignOutController::start()
{
    AppScope *s = scope();
    if (!s || m_signOut->working())
        return;
    (void)m_signOut->run(s->get<AuthNotifier>().logout());
}
