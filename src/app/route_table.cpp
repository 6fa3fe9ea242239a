#include "app/route_table.h"

const QList<RouteEntry> &routeTable()
{
    static const QList<RouteEntry> routes{
        {QStringLiteral("/login"), QStringLiteral("LoginScreen"), false},
        {QStringLiteral("/lock"), QStringLiteral("PinLockScreen"), false},
        {QStringLiteral("/register"), QStringLiteral("PosScreen"), true},
        {QStringLiteral("/orders"), QStringLiteral("OrdersScreen"), true},
        {QStringLiteral("/settings"), QStringLiteral("SettingsScreen"), true},
    };
    return routes;
}

const RouteEntry *findRoute(const QString &path)
{
    for (const RouteEntry &route : routeTable()) {
        if (route.path == path)
            return &route;
    }
    return nullptr;
}

const QList<SidebarItem> &shellNavigationItems()
{
    // Icons are Material Icons code points: point_of_sale, history, settings.
    static const QList<SidebarItem> items{
        {QStringLiteral("Register (POS)"), QString(QChar(0xF17E)), QStringLiteral("/register")},
        {QStringLiteral("Orders History"), QString(QChar(0xE889)), QStringLiteral("/orders")},
        {QStringLiteral("Settings"), QString(QChar(0xE8B8)), QStringLiteral("/settings")},
    };
    return items;
}
