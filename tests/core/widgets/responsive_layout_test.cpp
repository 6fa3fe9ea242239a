/*
 * Tests how the shell chooses between a sidebar and a bottom bar, in three layers: the plain rules
 * that map a width to a class and a sidebar size, the controller that adds the user's choice and
 * the current path, and the QML shell that shows the result. The screen tests load a small window
 * around ResponsiveLayout, click its buttons and read back sizes, visibility and the paths it
 * asked for. That window feeds each requested path back as the current one, so a click also moves
 * the selection. Sidebar changes are animated, so the screen tests wait before reading a final
 * width.
 */
#include "app/route_table.h"
#include "core/messages/message_bar_notifier.h"
#include "core/widgets/responsive_layout_controller.h"
#include "core/widgets/responsive_rules.h"
#include "support/qml_fixture.h"
#include "support/test_support.h"

#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

#ifdef VIDIVO_STATIC_QML_PLUGIN
// Keeps the statically linked QML module in the test program, so that `import Vidivo` can be
// resolved.
Q_IMPORT_QML_PLUGIN(VidivoPlugin)
#endif

TEST(ResponsiveRules, WidthClassesAndTheirBoundaries)
{
    struct Case {
        double width;
        WidthClass expected;
    };
    // 640 and 1024 are the first widths of their classes. The fractions show that widths are not
    // rounded first: 639.9 would become 640 and count as Medium, and 1023.5 would become 1024 and
    // count as Wide.
    for (const Case c : {Case{0, WidthClass::Narrow}, Case{639.9, WidthClass::Narrow},
                         Case{640, WidthClass::Medium}, Case{800, WidthClass::Medium},
                         Case{1023.5, WidthClass::Medium}, Case{1024, WidthClass::Wide},
                         Case{2560, WidthClass::Wide}})
        EXPECT_EQ(widthClassFor(c.width), c.expected) << c.width;
}

TEST(ResponsiveRules, CollapsedOnMediumUnlessTheUserChose)
{
    // std::nullopt means the user has not chosen yet, so the width decides. A stored true or false
    // wins over the width, as the Medium and Wide cases below show.
    EXPECT_FALSE(isSidebarCollapsed(std::nullopt, WidthClass::Wide));
    EXPECT_TRUE(isSidebarCollapsed(std::nullopt, WidthClass::Medium));
    EXPECT_FALSE(isSidebarCollapsed(std::nullopt, WidthClass::Narrow));
    EXPECT_FALSE(isSidebarCollapsed(false, WidthClass::Medium));
    EXPECT_TRUE(isSidebarCollapsed(true, WidthClass::Wide));
    EXPECT_EQ(sidebarWidthFor(WidthClass::Wide, false), 240);
    EXPECT_EQ(sidebarWidthFor(WidthClass::Medium, true), 72);
    // On a narrow window the sidebar takes no room at all, although it does not count as
    // collapsed.
    EXPECT_EQ(sidebarWidthFor(WidthClass::Narrow, false), 0);
}

TEST(ResponsiveLayoutController, ToggleKeepsTheChoiceAcrossWidthChanges)
{
    ResponsiveLayoutController c;
    c.setItemList(shellNavigationItems());
    c.setCurrentPath(QStringLiteral("/register"));
    c.setAvailableWidth(800);
    EXPECT_TRUE(c.collapsed());
    EXPECT_EQ(c.sidebarWidth(), 72);
    EXPECT_FALSE(c.sidebarAnimated()); // the sidebar just appeared

    c.toggleCollapsed();
    EXPECT_EQ(c.sidebarWidth(), 240);
    EXPECT_TRUE(c.sidebarAnimated());
    c.setAvailableWidth(900);
    // At 900 the default would be the collapsed 72, so 240 proves that the user's choice outlived
    // the width change.
    EXPECT_EQ(c.sidebarWidth(), 240);
    c.setAvailableWidth(1280);
    // A wide window is 240 by default too, so this value alone does not tell choice from default;
    // the toggle that follows does.
    EXPECT_EQ(c.sidebarWidth(), 240);
    c.toggleCollapsed();
    EXPECT_EQ(c.sidebarWidth(), 72); // the choice now holds on a wide window too

    c.setAvailableWidth(600);
    // 600 is below 640, so the narrow layout applies whatever the user chose before.
    EXPECT_FALSE(c.sidebarVisible());
    EXPECT_TRUE(c.bottomBarVisible());
    EXPECT_EQ(c.sidebarWidth(), 0);
}

TEST(ResponsiveLayoutController, SelectionFollowsTheCurrentPath)
{
    ResponsiveLayoutController c;
    c.setItemList(shellNavigationItems());
    c.setCurrentPath(QStringLiteral("/orders"));
    EXPECT_EQ(c.sidebarSelectedIndex(), 1);
    EXPECT_EQ(c.bottomBarSelectedIndex(), 1);
    c.setCurrentPath(QStringLiteral("/login"));
    // The two bars answer differently when no entry matches the path: the sidebar highlights
    // nothing (-1), while the bottom bar falls back to an entry.
    EXPECT_EQ(c.sidebarSelectedIndex(), -1);
    EXPECT_EQ(c.bottomBarSelectedIndex(), 0); // the first entry when none matches
    EXPECT_EQ(c.itemsModel()->rowCount(), 3);
}

namespace
{
class ResponsiveLayoutScreen : public QmlFixture
{
protected:
    // The shell at `width`, showing /register; navigation requests land in `navigated`.
    QQuickWindow *open(int width)
    {
        // The width is spliced between two raw strings. onNavigate first records the path and then
        // writes it to w.path, which currentPath is bound to; without that second step the
        // highlight would not follow a click.
        const QByteArray qml = QByteArrayLiteral(R"(
            import QtQuick
            import Vidivo
            Window {
                id: w
                property string path: "/register"
                property var navigated: []
                width: )") + QByteArray::number(width) +
                               QByteArrayLiteral(R"(
                height: 800
                ResponsiveLayout {
                    anchors.fill: parent
                    items: Routes.shellItems
                    currentPath: w.path
                    onNavigate: (p) => { w.navigated.push(p); w.path = p }
                }
            })");
        return load(qml);
    }

    // Looked up by object name on each call, so no pointer is kept from one loaded window to the
    // next.
    QQuickItem *sidebar() const { return find("sidebar"); }
    QQuickItem *bottomBar() const { return find("bottomNavigationBar"); }
};
} // namespace

TEST_F(ResponsiveLayoutScreen, MediumStartsCollapsedAndTheToggleExpandsWithAnAnimation)
{
    ASSERT_TRUE(open(800));
    ASSERT_TRUE(sidebar());
    EXPECT_TRUE(sidebar()->isVisible());
    EXPECT_EQ(sidebar()->width(), 72);
    EXPECT_FALSE(bottomBar()->isVisible());
    EXPECT_FALSE(find("sidebarCollapseButton")->isVisible());

    click(find("sidebarExpandButton"));
    EXPECT_LT(sidebar()->width(), 240); // it grows over 200 ms rather than jumping
    // The final width is waited for, since the line above has just caught the sidebar on its way
    // from 72 to 240.
    EXPECT_TRUE(waitUntil([this] { return sidebar()->width() == 240; }));
    EXPECT_TRUE(find("sidebarCollapseButton")->isVisible());
    EXPECT_FALSE(find("sidebarExpandButton")->isVisible());

    window()->setWidth(900);
    // A waitUntil would succeed at once here because the width is already 240. The fixed 300 ms
    // outlast the 200 ms animation, so an unwanted collapse would have become visible by then.
    QTest::qWait(300);
    EXPECT_EQ(sidebar()->width(), 240);
}

TEST_F(ResponsiveLayoutScreen, WideStartsExpandedWithTheCurrentPageHighlighted)
{
    ASSERT_TRUE(open(1280));
    EXPECT_EQ(sidebar()->width(), 240);
    EXPECT_FALSE(bottomBar()->isVisible());
    EXPECT_TRUE(find("sidebarItem_/register")->property("selected").toBool());
    EXPECT_FALSE(find("sidebarItem_/orders")->property("selected").toBool());

    click(find("sidebarItem_/orders"));
    // Comparing the whole list also proves that one click sends exactly one request.
    EXPECT_EQ(root->property("navigated").toStringList(), QStringList{"/orders"});
    EXPECT_TRUE(find("sidebarItem_/orders")->property("selected").toBool());
    EXPECT_GE(find("sidebarItem_/orders")->height(), 48);
}

TEST_F(ResponsiveLayoutScreen, NarrowShowsTheBottomBarInsteadOfTheSidebar)
{
    ASSERT_TRUE(open(600));
    EXPECT_FALSE(sidebar()->isVisible());
    ASSERT_TRUE(bottomBar()->isVisible());
    EXPECT_GE(bottomBar()->height(), 40);
    QQuickItem *registerEntry = find("bottomNavItem_/register");
    ASSERT_TRUE(registerEntry);
    EXPECT_TRUE(registerEntry->property("selected").toBool());
    EXPECT_EQ(registerEntry->property("text").toString(), "Register (POS)");
    EXPECT_FALSE(find("bottomNavItem_/settings")->property("selected").toBool());

    click(find("bottomNavItem_/settings"));
    EXPECT_EQ(root->property("navigated").toStringList(), QStringList{"/settings"});
    EXPECT_TRUE(find("bottomNavItem_/settings")->property("selected").toBool());

    // Notices float above the bottom bar, never over its buttons; beside the sidebar and
    // without the shell they sit at the window's foot.
    auto &bar = scope.get<MessageBarNotifier>();
    EXPECT_EQ(bar.bottomInset(), bottomBar()->height());
    // Crossing to the wide layout and back checks that the inset is withdrawn when the bottom bar
    // goes and set again when it returns, not just set once at the start.
    resize(1280, 800);
    EXPECT_EQ(bar.bottomInset(), 0);
    resize(600, 800);
    EXPECT_EQ(bar.bottomInset(), bottomBar()->height());
    // Destroys the QML tree while the scope lives on, so `bar` stays valid. The shell has to take
    // its inset back as it goes, or notices would keep floating above a bar that no longer exists.
    root.reset();
    EXPECT_EQ(bar.bottomInset(), 0);
}

TEST_F(ResponsiveLayoutScreen, FooterActionsReachTheShellsSignals)
{
    ASSERT_TRUE(open(1280));
    QQuickItem *shell = find("responsiveLayout");
    // The shell is held as a plain QQuickItem, so its signals are named as strings and looked up
    // in its meta-object at run time.
    QSignalSpy locks(shell, SIGNAL(lockRequested()));
    QSignalSpy logouts(shell, SIGNAL(logoutRequested()));

    click(find("sidebarLockButton"));
    EXPECT_EQ(locks.count(), 1);

    // Opens the menu and reports whether it got there. A Qt Quick popup is not an item, hence the
    // lookup as QObject. Waiting for `opened` lets the opening transition finish before an entry
    // is clicked.
    const auto openMenu = [this] {
        click(find("sidebarMoreButton"));
        auto *menu = find<QObject>("sidebarMoreMenu");
        return menu && waitUntil([menu] { return menu->property("opened").toBool(); });
    };
    ASSERT_TRUE(openMenu());
    click(find("menuLogout"));
    EXPECT_EQ(logouts.count(), 1);
    // Logging out is announced by its signal alone, without a navigation request.
    EXPECT_TRUE(root->property("navigated").toStringList().isEmpty());

    // `visible` stays true until the closing transition has ended, so this wait makes the second
    // opening start from a fully closed menu.
    ASSERT_TRUE(waitUntil(
        [this] { return !find<QObject>("sidebarMoreMenu")->property("visible").toBool(); }));
    ASSERT_TRUE(openMenu());
    click(find("menuSettings"));
    // Settings takes the other route: it arrives as a navigation, and both signal counts below
    // stay at 1.
    EXPECT_EQ(root->property("navigated").toStringList(), QStringList{"/settings"});
    EXPECT_EQ(locks.count(), 1);
    EXPECT_EQ(logouts.count(), 1);
}
