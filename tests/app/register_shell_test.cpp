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

// Tests never take the display feed's fixed port: another test may be running a register.
const CustomerDisplayServerConfig kAnyDisplayPort{.port = 0};

TEST(RegisterWindow, OpensOnTheLoginPageInTheDarkTheme)
{
    auto running =
        startRole(AppRole::Register, HttpClientConfig{QStringLiteral("https://127.0.0.2:8443"), {}},
                  kAnyDisplayPort);
    QQuickWindow *window = running->window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(findIn(window->contentItem(), QStringLiteral("loginScreen")));
    EXPECT_FALSE(findIn(window->contentItem(), QStringLiteral("registerShell")));
    EXPECT_EQ(window->color(), QColor("#17181F"));

    // The theme mode is not kept anywhere: a light choice fades the window to the light colours.
    running->scope().get<ThemeModeNotifier>().setDark(false);
    EXPECT_TRUE(waitUntil([window] { return window->color() == QColor("#F8FAFC"); }));
}
