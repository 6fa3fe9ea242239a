/*
 * Holds the fixed list of pages and answers lookups on it. Path lookup and the sidebar entries
 * both read that one static list, so a new entry reaches both, and the two file helpers turn an
 * entry into something QML can load.
 */
#include "app/route_table.h"

const QList<RouteEntry> &routeTable()
{
    // Icons are Material Icons code points: point_of_sale, history, settings.
    static const QList<RouteEntry> routes{
        {.path = QStringLiteral("/login"),
         .page = QStringLiteral("features/auth/presentation/LoginScreen.qml"),
         .usesStyle = false},
        {.path = QStringLiteral("/lock"), .page = QStringLiteral("app/LockPage.qml")},
        {.path = QStringLiteral("/register"),
         .page = QStringLiteral("features/pos/presentation/PosScreen.qml"),
         .insideShell = true,
         .label = QStringLiteral("Register (POS)"),
         .icon = QString(QChar(0xF17E))},
        {.path = QStringLiteral("/orders"),
         .page = QStringLiteral("features/orders/presentation/OrdersScreen.qml"),
         .insideShell = true,
         .label = QStringLiteral("Orders History"),
         .icon = QString(QChar(0xE889))},
        {.path = QStringLiteral("/settings"),
         .page = QStringLiteral("features/settings/presentation/SettingsScreen.qml"),
         .insideShell = true,
         .label = QStringLiteral("Settings"),
         .icon = QString(QChar(0xE8B8))},
    };
    return routes;
}

// The match is exact, so "/orders/" gives null. A found pointer refers into the static list and
// stays valid until that list is destroyed at exit.
const RouteEntry *findRoute(const QString &path)
{
    for (const RouteEntry &route : routeTable()) {
        if (route.path == path)
            return &route;
    }
    return nullptr;
}

QString windowFile(const RouteEntry &route)
{
    // "/orders" and "/settings" both give the shell's file, so moving between them does not change
    // the window's file.
    return route.insideShell ? QString::fromLatin1(Routes::shellFile) : route.page;
}

QUrl moduleFileUrl(const QString &file)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Vidivo/") + file);
}

const QList<SidebarItem> &shellNavigationItems()
{
    // Built once, on the first call: register, orders and settings go in, login and lock stay out.
    static const QList<SidebarItem> items = [] {
        QList<SidebarItem> out;
        for (const RouteEntry &route : routeTable()) {
            if (route.insideShell)
                out.append(SidebarItem{route.label, route.icon, route.path});
        }
        return out;
    }();
    return items;
}
