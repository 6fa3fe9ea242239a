#include "app/router_notifier.h"

#include "app/route_table.h"
#include "core/state/app_scope.h"
#include "features/auth/providers/auth_notifier.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcRouter, "vidivo.router")

RouterNotifier::RouterNotifier(AppScope &scope) : StateNotifier<QString>(scope)
{
    AuthNotifier &auth = scope.get<AuthNotifier>();
    watch(auth);
    // Signing out from the lock page leaves the (already signed-out) state as it was and only
    // forgets the stores; the end of the session still has to move the window to the login page.
    connect(&auth, &AuthNotifier::sessionEnded, this, [this] { invalidate(); });
}

void RouterNotifier::build()
{
    show(resolveRoute(QString::fromLatin1(Routes::initialLocation), guardInputs()));
}

void RouterNotifier::show(const QString &path)
{
    // One line per page change: where the window went is the first question of any report.
    if (setState(path))
        qCInfo(lcRouter).noquote() << "Showing" << path;
}

void RouterNotifier::navigate(const QString &path)
{
    if (!findRoute(path)) {
        qCWarning(lcRouter) << "No page at" << path;
        return;
    }
    show(resolveRoute(path, guardInputs()));
}

GuardInputs RouterNotifier::guardInputs() const
{
    // The known stores are read here, not watched: a change of the store list alone does not
    // move the window.
    const AuthNotifier &auth = scope().get<AuthNotifier>();
    return GuardInputs{auth.isAuthenticated(), auth.needsStoreSelection(), auth.storesKnown()};
}
