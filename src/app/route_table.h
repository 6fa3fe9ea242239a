#pragma once

#include "core/widgets/sidebar_item.h"

#include <QList>
#include <QString>

// The five pages of the register window, addressed by path.
namespace Routes
{
inline constexpr const char *login = "/login";
inline constexpr const char *lock = "/lock";
inline constexpr const char *registerPage = "/register";
inline constexpr const char *orders = "/orders";
inline constexpr const char *settings = "/settings";
// Where a newly built router starts.
inline constexpr const char *initialLocation = "/register";
} // namespace Routes

// One route: its path, the page it shows, and whether the page sits inside the shell.
struct RouteEntry {
    QString path;
    QString page;
    bool insideShell = false;
    friend bool operator==(const RouteEntry &, const RouteEntry &) = default;
};

// Every route; no other path exists.
const QList<RouteEntry> &routeTable();
const RouteEntry *findRoute(const QString &path);

// The shell's navigation entries, in order.
const QList<SidebarItem> &shellNavigationItems();
