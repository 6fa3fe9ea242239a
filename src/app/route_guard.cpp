/*
 * Decides where a requested path leads: guardRedirect takes one step from the sign-in flags, and
 * resolveRoute repeats it until a step returns nothing.
 */
#include "app/route_guard.h"

#include "app/route_table.h"

std::optional<QString> guardRedirect(const QString &path, const GuardInputs &inputs)
{
    if (!inputs.isAuthenticated) {
        // Signed out, "/orders" leads to the lock page only when stores are known and none remains
        // to be chosen.
        const QString target = !inputs.needsStoreSelection && inputs.storesKnown
                                   ? QString::fromLatin1(Routes::lock)
                                   : QString::fromLatin1(Routes::login);
        if (path == target)
            return std::nullopt;
        return target;
    }
    if (path == QLatin1String(Routes::login) || path == QLatin1String(Routes::lock))
        return QString::fromLatin1(Routes::registerPage);
    return std::nullopt;
}

QString resolveRoute(const QString &path, const GuardInputs &inputs)
{
    QString current = path;
    // The cap ends the loop even if the guard's rules ever sent two paths to each other.
    for (int i = 0; i < maxRedirects; ++i) {
        std::optional<QString> next = guardRedirect(current, inputs);
        if (!next)
            break;
        current = *next;
    }
    return current;
}

QString resolveRoute(const QString &path, bool isAuthenticated, bool needsStoreSelection,
                     bool storesKnown)
{
    return resolveRoute(path, GuardInputs{isAuthenticated, needsStoreSelection, storesKnown});
}
