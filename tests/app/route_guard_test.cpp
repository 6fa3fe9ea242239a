/*
 * Checks the page rules as plain functions, with no window and no sign-in service. The first tests
 * feed sign-in flags and a requested path to resolveRoute and guardRedirect: the former names the
 * page to end on, the latter answers only when that differs from the current page. The last test
 * compares the route table with the same path list and follows its entries to the QML files and
 * the sidebar.
 */
#include "app/route_guard.h"
#include "app/route_table.h"
#include "support/test_support.h"

#include <QFile>
#include <gtest/gtest.h>

namespace
{
// The order counts: the table test compares this list with routeTable() entry by entry, so a new
// route needs its path here at the same position.
const QStringList kAllPaths{"/login", "/lock", "/register", "/orders", "/settings"};

struct GuardCase {
    const char *name;
    GuardInputs inputs;
    // Where each requested path ends; empty means "the requested path itself".
    QString everyPathLeadsTo;
};
} // namespace

TEST(RouteGuard, OutcomeTable)
{
    // The three flags are signed in, store choice pending and stores known, in that order. Known
    // stores lead a signed-out window to /lock, but a pending choice outranks them: {false, true,
    // true} ends on /login.
    const GuardCase cases[] = {
        {"locked: signed out, stores kept", {false, false, true}, "/lock"},
        {"fresh start: nothing known", {false, false, false}, "/login"},
        {"store choice pending, stores known", {false, true, true}, "/login"},
        {"store choice pending, no stores", {false, true, false}, "/login"},
    };
    for (const GuardCase &c : cases) {
        for (const QString &path : kAllPaths) {
            EXPECT_EQ(resolveRoute(path, c.inputs), c.everyPathLeadsTo)
                << c.name << " from " << path.toStdString();
        }
    }
}

TEST(RouteGuard, SignedInOperatorReachesWorkingPagesAndLeavesTheSignInPages)
{
    // Once the first flag is true the other two no longer change the result, even with a choice
    // pending.
    for (const GuardInputs inputs : {GuardInputs{true, false, true}, GuardInputs{true, true, false},
                                     GuardInputs{true, false, false}}) {
        EXPECT_EQ(resolveRoute(QStringLiteral("/login"), inputs), "/register");
        EXPECT_EQ(resolveRoute(QStringLiteral("/lock"), inputs), "/register");
        for (const char *page : {"/register", "/orders", "/settings"})
            EXPECT_EQ(resolveRoute(QString::fromLatin1(page), inputs), page);
    }
}

TEST(RouteGuard, FourArgumentFormMatchesTheRecordForm)
{
    EXPECT_EQ(resolveRoute("/settings", false, false, true), "/lock");
    EXPECT_EQ(resolveRoute("/lock", true, false, true), "/register");
    EXPECT_EQ(resolveRoute("/orders", true, false, false), "/orders");
}

TEST(RouteGuard, StaysWhenAlreadyOnTheTargetPage)
{
    // nullopt means no move is needed. A path returned here instead would make the window navigate
    // to the page it already shows.
    EXPECT_EQ(guardRedirect("/lock", {false, false, true}), std::nullopt);
    EXPECT_EQ(guardRedirect("/login", {false, false, false}), std::nullopt);
    EXPECT_EQ(guardRedirect("/register", {true, false, false}), std::nullopt);
    // From the lock page a pending store choice still sends the window to the login page.
    EXPECT_EQ(guardRedirect("/lock", {false, true, true}), QStringLiteral("/login"));
}

TEST(RouteTable, FivePagesAndTheShellEntries)
{
    QStringList paths;
    QStringList shellPaths;
    for (const RouteEntry &route : routeTable()) {
        paths << route.path;
        if (route.insideShell)
            shellPaths << route.path;
    }
    EXPECT_EQ(paths, kAllPaths);
    EXPECT_EQ(shellPaths, (QStringList{"/register", "/orders", "/settings"}));
    // Pages outside the shell fill the window with their own file, while a shell page such as
    // /orders makes the window load the shell.
    EXPECT_EQ(windowFile(*findRoute("/login")), "features/auth/presentation/LoginScreen.qml");
    EXPECT_EQ(windowFile(*findRoute("/lock")), "app/LockPage.qml");
    EXPECT_EQ(windowFile(*findRoute("/orders")), "app/RegisterShell.qml");
    EXPECT_FALSE(findRoute("/login")->usesStyle);
    EXPECT_EQ(findRoute("/unknown"), nullptr);
    // Every file the table names is in the module (a misspelt one would show a blank window).
    for (const RouteEntry &route : routeTable()) {
        for (const QString &file : {route.page, windowFile(route)}) {
            if (!file.isEmpty()) {
                // Dropping the first three characters turns "qrc:/..." into ":/...", the form in
                // which QFile finds embedded resources.
                EXPECT_TRUE(QFile::exists(moduleFileUrl(file).toString().mid(3)))
                    << file.toStdString();
            }
        }
    }
    EXPECT_EQ(QString::fromLatin1(Routes::initialLocation), "/register");

    const QList<SidebarItem> &items = shellNavigationItems();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].label, "Register (POS)");
    EXPECT_EQ(items[0].path, "/register");
    EXPECT_EQ(items[1].label, "Orders History");
    EXPECT_EQ(items[1].path, "/orders");
    EXPECT_EQ(items[2].label, "Settings");
    EXPECT_EQ(items[2].path, "/settings");
    // An icon is a single character, so a glyph name written out as text fails here.
    for (const SidebarItem &item : items)
        EXPECT_EQ(item.icon.size(), 1) << item.label.toStdString();
}
