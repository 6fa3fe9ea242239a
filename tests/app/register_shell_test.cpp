#include "app/startup.h"
#include "core/state/app_scope.h"
#include "core/theme/theme_palette.h"
#include "features/pos/providers/theme_mode_notifier.h"
#include "support/test_support.h"

#include <QColor>
#include <QQuickItem>
#include <gtest/gtest.h>

namespace
{
QObject *findIn(QObject *object, const QString &name)
{
    if (object->objectName() == name)
        return object;
    for (QObject *child : object->children()) {
        if (QObject *found = findIn(child, name))
            return found;
    }
    if (auto *item = qobject_cast<QQuickItem *>(object)) {
        for (QQuickItem *child : item->childItems()) {
            if (QObject *found = findIn(child, name))
                return found;
        }
    }
    return nullptr;
}
} // namespace

TEST(RegisterWindow, OpensOnTheRegisterPageInsideTheShellInTheDarkTheme)
{
    auto running = startRole(AppRole::Register,
                             HttpClientConfig{QStringLiteral("https://127.0.0.2:8443"), {}});
    QQuickWindow *window = running->window();
    ASSERT_TRUE(window);
    QObject *shell = findIn(window->contentItem(), QStringLiteral("registerShell"));
    ASSERT_TRUE(shell);
    EXPECT_EQ(shell->property("currentPath").toString(), "/register");
    QObject *registerItem = findIn(window->contentItem(), QStringLiteral("sidebarItem_/register"));
    ASSERT_TRUE(registerItem);
    EXPECT_TRUE(registerItem->property("selected").toBool());
    EXPECT_EQ(window->color(), QColor("#17181F"));

    // The theme mode is not kept anywhere: a light choice fades the window to the light colours.
    running->scope().get<ThemeModeNotifier>().setDark(false);
    EXPECT_TRUE(waitUntil([window] { return window->color() == QColor("#F8FAFC"); }));
}

TEST(RegisterWindow, ChoosingAnotherEntryShowsItsPath)
{
    auto running = startRole(AppRole::Register,
                             HttpClientConfig{QStringLiteral("https://127.0.0.2:8443"), {}});
    QObject *shell = findIn(running->window()->contentItem(), QStringLiteral("registerShell"));
    ASSERT_TRUE(shell);
    QMetaObject::invokeMethod(shell, "navigate", Q_ARG(QString, QStringLiteral("/orders")));
    EXPECT_EQ(shell->property("currentPath").toString(), "/orders");
    QObject *ordersItem =
        findIn(running->window()->contentItem(), QStringLiteral("sidebarItem_/orders"));
    EXPECT_TRUE(ordersItem->property("selected").toBool());
}
