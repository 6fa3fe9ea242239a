/*
 * Loads small QML scenes with the title bar, its window buttons and the ripple background, then
 * checks what they show and which window requests they make. The fixture builds or loads a scene,
 * looks items up by objectName and reads their properties, while mouse events go in through the
 * test window. Window requests end up as names in the fake window control, in call order, so a
 * comparison with the whole list also catches extra or repeated calls.
 */
#include "core/platform/fakes/fake_secure_random.h"
#include "core/platform/fakes/fake_window_control.h"
#include "core/theme/app_theme.h"
#include "core/widgets/ripple_animator.h"
#include "support/qml_fixture.h"
#include "support/test_support.h"

#include <QColor>
#include <gtest/gtest.h>

namespace
{
class TitleBarScreen : public QmlFixture
{
protected:
    // A title bar whose `online` property is set by `onlineBinding` (a QML expression or empty).
    QQuickWindow *open(const QByteArray &onlineBinding = {})
    {
        // The text stops with both the Window and the WindowTitleBar still open, so that one more
        // property line can be added to the bar before the braces are closed.
        QByteArray qml = QByteArrayLiteral(R"(
            import QtQuick
            import Vidivo
            Window {
                width: 1000
                height: 200
                WindowTitleBar {
                    objectName: "bar"
                    width: parent.width
                    height: 36
        )");
        if (!onlineBinding.isEmpty())
            qml += "online: " + onlineBinding + "\n";
        // The first brace closes the bar and the second the Window. The binding has to be appended
        // before this, or it would land outside the bar.
        qml += "}\n}\n";
        return load(qml);
    }

    // The list grows through a test and is not cleared between clicks, so later expectations
    // repeat the earlier names.
    QStringList calls() const { return fakes.windowControl->calls; }
    QColor dotColor() const { return find("connectionDot")->property("dotColor").value<QColor>(); }
    QString dotToolTip() const { return find("connectionDot")->property("toolTipText").toString(); }
};
} // namespace

TEST_F(TitleBarScreen, WindowButtonsGoThroughTheWindowChannel)
{
    ASSERT_TRUE(open());
    EXPECT_EQ(find("bar")->height(), 36);

    click(find("titleBarClose"));
    EXPECT_EQ(calls(), QStringList{"close"});
    click(find("titleBarMinimize"));
    click(find("titleBarMaximize"));
    EXPECT_EQ(calls(), (QStringList{"close", "minimize", "maximize"}));
    EXPECT_EQ(find("titleBarClose")->property("text").toString(), "Close");
    EXPECT_EQ(find("titleBarMinimize")->property("text").toString(), "Minimize");
    EXPECT_EQ(find("titleBarMaximize")->property("text").toString(), "Maximize");
}

TEST_F(TitleBarScreen, DoubleClickOnTheDragAreaMaximizes)
{
    ASSERT_TRUE(open());
    QQuickItem *area = find("titleBarDragArea");
    ASSERT_TRUE(area);
    // The point is local to the drag area, while mouse events take window coordinates. 18 is half
    // of the bar's height of 36.
    const QPoint at = area->mapToScene(QPointF(300, 18)).toPoint();
    QTest::mouseDClick(window(), Qt::LeftButton, Qt::NoModifier, at);
    // The exact list also shows that the presses of a double click start no window move.
    EXPECT_EQ(calls(), QStringList{"maximize"});
}

TEST_F(TitleBarScreen, DraggingTheLeftPartStartsAWindowMove)
{
    ASSERT_TRUE(open());
    QQuickItem *area = find("titleBarDragArea");
    const QPoint from = area->mapToScene(QPointF(300, 18)).toPoint();
    QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, from);
    // Eight moves of 5 pixels up to 40 act like a real drag passing the start threshold. However
    // many moves follow, only one startDragging may be recorded.
    for (int dx = 5; dx <= 40; dx += 5)
        QTest::mouseMove(window(), from + QPoint(dx, 0));
    QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, from + QPoint(40, 0));
    EXPECT_EQ(calls(), QStringList{"startDragging"});
}

TEST_F(TitleBarScreen, ConnectionDotFollowsTheOnlineFlag)
{
    struct Case {
        QByteArray binding;
        QColor colour;
        QString toolTip;
        bool glow;
    };
    // A bar without the binding and one bound to undefined both count as online. Only an explicit
    // false switches the dot to offline.
    const Case cases[] = {
        {{}, AppTheme::onlineColor(), "Online (Connected)", false},
        {"undefined", AppTheme::onlineColor(), "Online (Connected)", false},
        {"true", AppTheme::onlineColor(), "Online (Connected)", false},
        {"false", AppTheme::offlineColor(), "Offline (Local cache active)", true},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(open(c.binding));
        EXPECT_EQ(dotColor(), c.colour) << c.binding.constData();
        EXPECT_EQ(dotToolTip(), c.toolTip) << c.binding.constData();
        EXPECT_EQ(find("bar")->property("offline").toBool(), c.glow);
    }
    // The rows compare the dot with the theme's own value, so they would still pass if the theme
    // changed; this pins the colour itself.
    EXPECT_EQ(AppTheme::onlineColor(), QColor("#22C55E"));
}

TEST_F(TitleBarScreen, WindowControlButtonHasItsSizeAndCallsItsAction)
{
    ASSERT_TRUE(load(R"(
        import QtQuick
        import Vidivo
        Window {
            width: 200
            height: 100
            WindowControlBtn {
                objectName: "lockClose"
                glyph: "\ue5cd"
                destructive: true
                onClicked: WindowControl.close()
            }
            WindowControlBtn {
                objectName: "lockMinimize"
                x: 40
                glyph: "\ue15b"
                onClicked: WindowControl.minimize()
            }
        })"));
    QQuickItem *close = find("lockClose");
    EXPECT_EQ(close->width(), 28);
    EXPECT_EQ(close->height(), 28);
    auto *closeIcon = close->property("contentItem").value<QQuickItem *>();
    ASSERT_TRUE(closeIcon);
    EXPECT_EQ(closeIcon->property("size").toInt(), 14);
    EXPECT_EQ(closeIcon->property("color").value<QColor>(), AppTheme::destructiveColor());
    auto *minimizeIcon = find("lockMinimize")->property("contentItem").value<QQuickItem *>();
    // This button leaves destructive unset, so its icon has the plain colour instead of the
    // destructive one.
    EXPECT_EQ(minimizeIcon->property("color").value<QColor>(), QColor("#CBD5E1"));
    auto *background = close->property("background").value<QQuickItem *>();
    EXPECT_EQ(background->property("color").value<QColor>(), QColor("#1E293B"));

    click(close);
    click(find("lockMinimize"));
    EXPECT_EQ(fakes.windowControl->calls, (QStringList{"close", "minimize"}));
}

TEST_F(TitleBarScreen, RippleBackgroundStartsAfterTheFirstFrameAndPaintsRings)
{
    ASSERT_TRUE(load(R"(
        import QtQuick
        import Vidivo
        Window {
            width: 640
            height: 480
            RandomRippleBackground {
                objectName: "ripples"
                anchors.fill: parent
                color: "#6366F1"
            }
        })"));
    auto *ripples = find<RippleAnimator>("rippleAnimator");
    ASSERT_TRUE(ripples);
    EXPECT_EQ(ripples->rings()->rowCount(), 15);
    // Running and having a ring are separate waits, because the animator can run before its first
    // ring appears.
    ASSERT_TRUE(waitUntil([ripples] { return ripples->running(); }));
    ASSERT_TRUE(waitUntil([ripples] { return ripples->ringCount() > 0; }));
    const auto &first = ripples->field()->sources()[0];
    EXPECT_GE(first.cycleMs, 5000);
    EXPECT_LE(first.cycleMs, 9000);
    // The radius depends on the shorter side of the 640 by 480 window: 480 * 0.35 = 168 up to 480
    // * 0.60 = 288.
    EXPECT_GE(first.maxRadius, 480 * 0.35);
    EXPECT_LE(first.maxRadius, 480 * 0.60);
    EXPECT_GT(fakes.random->doublesTaken, 0); // randomness from the scope's source

    // Each visible slot is drawn as a circle of the ring's size in the given colour.
    const QList<RippleRing> expected = ripples->field()->ringSlots();
    QAbstractItemModel *model = ripples->rings();
    const QHash<int, QByteArray> roles = model->roleNames();
    const int diameterRole = roles.key("ringDiameter");
    const int opacityRole = roles.key("ringOpacity");
    for (int row = 0; row < 3; ++row) {
        // The model gives diameters while the field keeps radii, hence the factor 2. No events are
        // processed between the snapshot and these reads, so the animation cannot advance in
        // between.
        EXPECT_DOUBLE_EQ(model->index(row, 0).data(diameterRole).toDouble(),
                         2 * expected[row].radius);
        EXPECT_DOUBLE_EQ(model->index(row, 0).data(opacityRole).toDouble(), expected[row].opacity);
    }
}
