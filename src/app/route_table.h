#pragma once

#include "core/widgets/sidebar_item.h"

#include <QList>
#include <QString>
#include <QUrl>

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
// The shell around the pages inside it, a file of the module.
inline constexpr const char *shellFile = "app/RegisterShell.qml";
} // namespace Routes

// One page of the register window. Adding a page is adding its entry here.
struct RouteEntry {
    QString path;
    // Its QML file in the module (relative to the module's root), made when the path is first
    // shown. Empty for a page inside the shell that does not exist yet: the shell shows an empty
    // page there.
    QString page = {};
    // Inside the shell, which lists it in its navigation with this label and icon (a Material
    // Icons code point); otherwise the page fills the window.
    bool insideShell = false;
    QString label = {};
    QString icon = {};
    // Drawn with the controls' style. The sign-in page is not: it is the first frame, and keeps
    // to the templates.
    bool usesStyle = true;
    friend bool operator==(const RouteEntry &, const RouteEntry &) = default;
};

// Every route; no other path exists.
const QList<RouteEntry> &routeTable();
const RouteEntry *findRoute(const QString &path);

// The file the window shows for `route`: the shell for a page inside it, else the page's own.
QString windowFile(const RouteEntry &route);

// The URL of a file of the QML module (`file` relative to the module's root).
QUrl moduleFileUrl(const QString &file);

// The shell's navigation entries: the routes inside the shell, in table order.
const QList<SidebarItem> &shellNavigationItems();
