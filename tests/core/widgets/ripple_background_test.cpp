#include "core/widgets/ripple_animator.h"
#include "support/qml_fixture.h"
#include "support/test_support.h"

#include <QColor>
#include <QImage>
#include <cmath>
#include <gtest/gtest.h>

namespace
{

const QColor kBackground(0x17, 0x18, 0x1F);
const QColor kRingColour(0x63, 0x66, 0xF1);

class RippleBackground : public QmlFixture
{
protected:
    RippleAnimator *open(int width, int height)
    {
        const QByteArray qml = QStringLiteral(R"(
            import QtQuick
            import Vidivo
            Window {
                width: %1
                height: %2
                color: "%3"
                RandomRippleBackground {
                    anchors.fill: parent
                    color: "%4"
                }
            })")
                                   .arg(width)
                                   .arg(height)
                                   .arg(kBackground.name(), kRingColour.name())
                                   .toUtf8();
        if (!load(qml))
            return nullptr;
        return find<RippleAnimator>("rippleAnimator");
    }

    // The colour the rings give at `point`: each ring that covers it, in drawing order, blends
    // its colour at its opacity over what is below. `layers` counts them.
    static QColor expectedAt(const QList<RippleRing> &rings, QPointF point, int *layers)
    {
        *layers = 0;
        double c[3] = {kBackground.redF(), kBackground.greenF(), kBackground.blueF()};
        const double ring[3] = {kRingColour.redF(), kRingColour.greenF(), kRingColour.blueF()};
        for (const RippleRing &r : rings) {
            if (r.opacity <= 0 ||
                std::hypot(point.x() - r.centre.x(), point.y() - r.centre.y()) >= r.radius)
                continue;
            ++*layers;
            for (int k = 0; k < 3; ++k)
                c[k] += (ring[k] - c[k]) * r.opacity;
        }
        return QColor::fromRgbF(float(c[0]), float(c[1]), float(c[2]));
    }

    // Points well inside or outside every ring edge (2 px or more away from each).
    static QList<QPointF> samplePoints(const QList<RippleRing> &rings, QSize size)
    {
        QList<QPointF> points;
        for (const RippleRing &r : rings) {
            if (r.opacity <= 0)
                continue;
            points << r.centre << r.centre + QPointF(r.radius - 3, 0)
                   << r.centre + QPointF(0, r.radius + 3) << r.centre - QPointF(r.radius / 2, 0);
        }
        for (int y = 17; y < size.height(); y += 61)
            for (int x = 11; x < size.width(); x += 83)
                points << QPointF(x, y);
        QList<QPointF> clear;
        for (const QPointF &p : std::as_const(points)) {
            if (p.x() < 0 || p.y() < 0 || p.x() >= size.width() || p.y() >= size.height())
                continue;
            const bool nearEdge = std::any_of(rings.begin(), rings.end(), [p](const RippleRing &r) {
                return r.opacity > 0 &&
                       std::abs(std::hypot(p.x() - r.centre.x(), p.y() - r.centre.y()) - r.radius) <
                           2;
            });
            if (!nearEdge)
                clear << p;
        }
        return clear;
    }
};

} // namespace

// Each ring is a filled circle of its radius in the given colour at its opacity, drawn over the
// ones before it. Checked on the picture itself, at a fixed moment of the field.
TEST_F(RippleBackground, DrawsEveryRingAsAFilledCircleOverTheOnesBefore)
{
    RippleAnimator *ripples = open(640, 480);
    ASSERT_TRUE(ripples);
    for (const qint64 ms : {2600, 6100, 9800}) {
        ripples->showMoment(ms);
        const QList<RippleRing> rings = ripples->field()->ringSlots();
        ASSERT_GE(std::count_if(rings.begin(), rings.end(),
                                [](const RippleRing &r) { return r.opacity > 0; }),
                  3)
            << ms;
        const QImage picture = window()->grabWindow();
        ASSERT_EQ(picture.size(), QSize(640, 480));
        const QList<QPointF> points = samplePoints(rings, picture.size());
        ASSERT_GT(points.size(), 40);
        int differing = 0;
        for (const QPointF &p : points) {
            int layers = 0;
            const QColor want = expectedAt(rings, p, &layers);
            const QColor got = picture.pixelColor(p.toPoint());
            const int error =
                std::max({std::abs(got.red() - want.red()), std::abs(got.green() - want.green()),
                          std::abs(got.blue() - want.blue())});
            // Each blend in 8 bits may round by one.
            if (error > 1 + layers) {
                ++differing;
                ADD_FAILURE() << "at " << ms << " ms, (" << p.x() << ", " << p.y() << "): got "
                              << got.name().toStdString() << ", want " << want.name().toStdString();
            }
        }
        EXPECT_EQ(differing, 0) << ms;
    }
}

// VIDIVO_SCREENSHOT_DIR=<dir> writes the field 4.2 s after its start at 1280x800 (the same
// moment on every run: the test's random source is seeded), to compare drawings by eye.
TEST_F(RippleBackground, Screenshot)
{
    const QString dir = qEnvironmentVariable("VIDIVO_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set VIDIVO_SCREENSHOT_DIR to write it";
    RippleAnimator *ripples = open(1280, 800);
    ASSERT_TRUE(ripples);
    ripples->showMoment(4200);
    EXPECT_TRUE(window()->grabWindow().save(dir + QStringLiteral("/ripple-1280x800.png")));
}

// A register waits on these screens for hours: a window that cannot be seen costs nothing, and
// the rings go on where they stopped once it is back.
TEST_F(RippleBackground, StopsWhileTheWindowIsMinimisedOrHidden)
{
    RippleAnimator *ripples = open(320, 240);
    ASSERT_TRUE(ripples);
    ASSERT_TRUE(waitUntil([ripples] { return ripples->running() && ripples->ringCount() > 0; }));

    window()->showMinimized();
    EXPECT_FALSE(ripples->running());
    const qint64 stoppedAt = ripples->field()->now();
    QTest::qWait(200);
    EXPECT_EQ(ripples->field()->now(), stoppedAt) << "no ticks while minimised";

    window()->showNormal();
    EXPECT_TRUE(ripples->running());
    ASSERT_TRUE(waitUntil([ripples, stoppedAt] { return ripples->field()->now() > stoppedAt; }));
    EXPECT_LT(ripples->field()->now(), stoppedAt + 150) << "the time away is not played";

    window()->hide();
    EXPECT_FALSE(ripples->running());
    window()->show();
    EXPECT_TRUE(ripples->running());
}
