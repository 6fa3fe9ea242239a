#include "app/startup.h"
#include "core/api/http_client.h"
#include "core/state/app_scope.h"
#include "features/pos/providers/theme_mode_notifier.h"
#include "support/test_support.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

// Its own program: the first check needs a process in which nothing has imported the style yet.

namespace
{
bool styleLoaded()
{
    return qmlTypeId("QtQuick.Controls.Material", 2, 0, "Material") >= 0;
}

QObject *windowStyle(QQuickWindow *window)
{
    return window->property("windowStyle").value<QObject *>();
}
} // namespace

// Tests never take the display feed's fixed port: another test may be running a register.
const CustomerDisplayServerConfig kAnyDisplayPort{.port = 0};

// The sign-in page's first frame is drawn without the controls' style; the style comes right
// after, and its controls and popups in the window take the theme's colours and follow it.
TEST(WindowStyle, ComesAfterTheSignInPageAndFollowsTheTheme)
{
    ASSERT_FALSE(styleLoaded());
    auto running =
        startRole(AppRole::Register, HttpClientConfig{QStringLiteral("https://127.0.0.2:8443"), {}},
                  kAnyDisplayPort);
    QQuickWindow *window = running->window();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(styleLoaded());
    EXPECT_EQ(windowStyle(window), nullptr);

    ASSERT_TRUE(waitUntil([&] { return windowStyle(window) != nullptr; }));
    EXPECT_TRUE(styleLoaded());

    QQmlComponent component(qmlEngine(window));
    component.setData(R"(
        import QtQuick
        import QtQuick.Controls.Material
        Item {
            readonly property bool buttonDark: button.Material.theme === Material.Dark
            readonly property color buttonText: button.Material.foreground
            readonly property color buttonAccent: button.Material.accent
            readonly property bool popupDark: popup.Material.theme === Material.Dark
            readonly property alias popup: popup
            Button { id: button }
            Popup { id: popup }
        }
    )",
                      QUrl(QStringLiteral("qrc:/window_style_test.qml")));
    std::unique_ptr<QObject> probe(component.createWithInitialProperties(
        {{QStringLiteral("parent"), QVariant::fromValue(window->contentItem())}}));
    ASSERT_TRUE(probe) << component.errorString().toStdString();
    auto *popup = probe->property("popup").value<QObject *>();
    QMetaObject::invokeMethod(popup, "open");
    ASSERT_TRUE(waitUntil([&] { return popup->property("opened").toBool(); }));

    // Dark at every start.
    EXPECT_TRUE(probe->property("buttonDark").toBool());
    EXPECT_TRUE(probe->property("popupDark").toBool());
    EXPECT_EQ(probe->property("buttonText").value<QColor>(), QColor(QStringLiteral("#f8fafc")));
    EXPECT_EQ(probe->property("buttonAccent").value<QColor>(), QColor(QStringLiteral("#6366f1")));

    running->scope().get<ThemeModeNotifier>().toggle();
    EXPECT_FALSE(probe->property("buttonDark").toBool());
    EXPECT_FALSE(probe->property("popupDark").toBool());
    // The theme's colours change over a short animation.
    EXPECT_TRUE(waitUntil([&] {
        return probe->property("buttonText").value<QColor>() == QColor(QStringLiteral("#0f172a"));
    }));
}
