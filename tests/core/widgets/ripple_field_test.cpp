/*
 * Checks the ripple field's timing and geometry without a window or a real clock. Scripted or
 * seeded random numbers go in, advanceTo moves the time by hand, and the sources and rings are
 * read back, so each run gives the same values. A source waits for its start, runs a cycle,
 * pauses, and runs again from a new centre. Every test sets the area before it advances the time,
 * because centres and radii are scaled by it.
 */
#include "core/platform/fakes/fake_secure_random.h"
#include "core/widgets/ripple_field.h"

#include <gtest/gtest.h>

namespace
{
using Phase = RippleField::Source::Phase;

// The numbers a source takes when it is made: x, y, r1 (radius), r2 (opacity), r3 (cycle).
QList<double> source(double x, double y, double r1, double r2, double r3)
{
    // The field takes these in sequence, so the order here matters. Lists joined with + serve the
    // sources in the order they start.
    return {x, y, r1, r2, r3};
}

void expectRing(const RippleRing &ring, QPointF centre, double radius, double opacity)
{
    EXPECT_EQ(ring.centre, centre);
    // Sizes and opacities come from divisions such as 100 / 6, so they are compared with a
    // tolerance.
    EXPECT_NEAR(ring.radius, radius, 1e-9);
    EXPECT_NEAR(ring.opacity, opacity, 1e-9);
}
} // namespace

TEST(RippleField, SourcesStart700MsApartWithTheirDrawnValues)
{
    FakeSecureRandom random;
    // The cycle is 5 s plus 4 s times r3, rounded to whole seconds: 0.125 gives 5.5, hence 6.
    random.scriptedDoubles = source(0.5, 0.25, 0.0, 0.0, 0.0)      // 5 s
                             + source(0.1, 0.2, 0.8, 0.5, 0.125)   // 5.5 rounds to 6 s
                             + source(0.0, 0.0, 0.4, 0.9, 0.37)    // 6.48 -> 6 s
                             + source(0.9, 0.9, 0.2, 0.1, 0.38)    // 6.52 -> 7 s
                             + source(0.3, 0.6, 0.6, 0.3, 0.9999); // 8.9996 -> 9 s
    RippleField field(random);
    field.setArea(QSizeF(1000, 600));

    const auto started = [&field] {
        int n = 0;
        for (const auto &s : field.sources())
            n += s.phase != Phase::NotStarted;
        return n;
    };
    field.advanceTo(0);
    EXPECT_EQ(started(), 1);
    field.advanceTo(699);
    EXPECT_EQ(started(), 1);
    field.advanceTo(700);
    EXPECT_EQ(started(), 2);
    // This one step passes the starts at 1400 and 2100 ms, and neither may be lost. The fifth is
    // due at 2800.
    field.advanceTo(2799);
    EXPECT_EQ(started(), 4);
    field.advanceTo(2800);
    EXPECT_EQ(started(), 5);
    // Five sources with five numbers each. No cycle has ended by 2800 ms, so no pause or new
    // centre has been drawn.
    EXPECT_EQ(random.doublesTaken, 25);

    const auto &s = field.sources();
    // The drawn fractions scale the area: 0.5 of 1000 and 0.25 of 600.
    EXPECT_EQ(s[0].centre, QPointF(500, 150));
    EXPECT_DOUBLE_EQ(s[0].maxRadius, 600 * 0.35); // the shorter side
    EXPECT_DOUBLE_EQ(s[0].maxOpacity, 0.04);
    EXPECT_EQ(s[0].cycleMs, 5000);
    EXPECT_EQ(s[1].centre, QPointF(100, 120));
    // The radius runs from 0.35 to 0.6 of the shorter side; a draw of 0.8 gives 0.55, so 330.
    EXPECT_DOUBLE_EQ(s[1].maxRadius, 600 * (0.35 + 0.25 * 0.8));
    EXPECT_DOUBLE_EQ(s[1].maxOpacity, 0.04 + 0.06 * 0.5);
    EXPECT_EQ(s[1].cycleMs, 6000);
    EXPECT_EQ(s[1].phaseStartMs, 700);
    EXPECT_EQ(s[2].cycleMs, 6000);
    EXPECT_EQ(s[3].cycleMs, 7000);
    EXPECT_EQ(s[4].cycleMs, 9000);
    EXPECT_EQ(s[4].phaseStartMs, 2800);
}

TEST(RippleField, ThreeStaggeredRingsGrowAndFade)
{
    const QPointF c(10, 20);
    // Before the first ring has grown there is nothing to paint.
    EXPECT_TRUE(RippleField::ringsAt(c, 100, 0.1, 0).isEmpty());

    // Ring k starts at progress 0.2 * k and grows over 0.6, so p = (0.3 - 0.2 * k) / 0.6. Its
    // radius is 100 * p and its opacity 0.1 * (1 - p). Ring 2 would start at 0.4 and is absent.
    auto rings = RippleField::ringsAt(c, 100, 0.1, 0.3);
    ASSERT_EQ(rings.size(), 2);
    expectRing(rings[0], c, 50, 0.05);               // p = 0.5
    expectRing(rings[1], c, 100.0 / 6, 0.1 * 5 / 6); // p = 1/6

    rings = RippleField::ringsAt(c, 100, 0.1, 0.5);
    ASSERT_EQ(rings.size(), 3);
    expectRing(rings[2], c, 100.0 / 6, 0.1 * 5 / 6);

    // Fully grown rings have no opacity left and are skipped.
    rings = RippleField::ringsAt(c, 100, 0.1, 0.9);
    // The one left is ring 2, now at index 0: this list closes up when a ring is skipped, so an
    // index doesn't identify a ring.
    ASSERT_EQ(rings.size(), 1);
    expectRing(rings[0], c, 100 * 0.5 / 0.6, 0.1 * (1 - 0.5 / 0.6));
    EXPECT_TRUE(RippleField::ringsAt(c, 100, 0.1, 1).isEmpty());
}

TEST(RippleField, FieldPaintsEachRunningSourceAtItsProgress)
{
    FakeSecureRandom random;
    random.scriptedDoubles = source(0.5, 0.5, 0.0, 0.0, 0.0);
    RippleField field(random);
    field.setArea(QSizeF(400, 200));
    field.advanceTo(1500); // source 0 at 1500 / 5000 = 0.3; source 1 starts at 700 (t = 0.16)
    const auto &s = field.sources();
    EXPECT_DOUBLE_EQ(field.progress(s[0]), 0.3);
    const QList<RippleRing> rings = field.rings();
    // 70 is 0.35 of the shorter side, 200, and 0.04 is the lowest opacity; both follow from draws
    // of 0.
    const QList<RippleRing> first = RippleField::ringsAt(s[0].centre, 70, 0.04, 0.3);
    // More rings may follow, since sources 1 and 2 have started by 1500 ms. Those of source 0 come
    // first.
    ASSERT_GE(rings.size(), first.size());
    for (qsizetype i = 0; i < first.size(); ++i)
        expectRing(rings[i], first[i].centre, first[i].radius, first[i].opacity);
}

TEST(RippleField, SlotsKeepOnePlacePerSourceAndRing)
{
    FakeSecureRandom random;
    random.scriptedDoubles = source(0.5, 0.5, 0.0, 0.0, 0.0);
    RippleField field(random);
    field.setArea(QSizeF(400, 200));
    field.advanceTo(1500);
    const QList<RippleRing> all = field.ringSlots();
    // Five sources with three rings each. Ring r of source s sits at 3 * s + r whether it is
    // visible or not, unlike in rings().
    ASSERT_EQ(all.size(), 15);
    const QList<RippleRing> visible = field.rings();
    QList<RippleRing> shown;
    for (const RippleRing &ring : all) {
        if (ring.opacity > 0)
            shown.append(ring);
    }
    // Without the invisible slots the list must equal rings(), order included.
    EXPECT_EQ(shown, visible);
    EXPECT_EQ(all[2].opacity, 0); // ring 2 of source 0 has not started at progress 0.3
    for (int i = 9; i < 15; ++i)
        EXPECT_EQ(all[i].opacity, 0) << i; // sources 3 and 4 start at 2100 and 2800 ms
}

TEST(RippleField, PausesThenMovesToANewCentreAndKeepsItsSize)
{
    struct Case {
        double pauseDraw;
        qint64 pauseMs;
    };
    // The pause is 500 ms plus 2000 ms times the draw, cut to whole milliseconds: 0.9999 gives
    // 2499.8, hence 2499.
    for (const Case c : {Case{0.0, 500}, Case{0.5, 1500}, Case{0.9999, 2499}}) {
        FakeSecureRandom random;
        // The other sources get 9 s cycles. The earliest of them ends at 9700 ms, after the
        // longest pause here is over at 7499, so the last three numbers can only go to source 0.
        random.scriptedDoubles =
            source(0.5, 0.5, 0.4, 0.5, 0.0) // source 0: 5 s
            + source(0.1, 0.1, 0.1, 0.1, 0.99) + source(0.1, 0.1, 0.1, 0.1, 0.99) +
            source(0.1, 0.1, 0.1, 0.1, 0.99) + source(0.1, 0.1, 0.1, 0.1, 0.99) +
            QList<double>{c.pauseDraw, 0.25, 0.75}; // pause, new centre
        RippleField field(random);
        field.setArea(QSizeF(800, 400));
        field.advanceTo(4999);
        // A copy, because the field changes its sources as time advances.
        const RippleField::Source before = field.sources()[0];
        EXPECT_EQ(before.phase, Phase::Running);

        field.advanceTo(5000);
        EXPECT_EQ(field.sources()[0].phase, Phase::Pausing);
        // Progress stays at 1 during the pause, where ringsAt gives no rings.
        EXPECT_EQ(field.progress(field.sources()[0]), 1);
        field.advanceTo(5000 + c.pauseMs - 1);
        EXPECT_EQ(field.sources()[0].phase, Phase::Pausing) << c.pauseMs;

        field.advanceTo(5000 + c.pauseMs);
        const RippleField::Source &after = field.sources()[0];
        EXPECT_EQ(after.phase, Phase::Running) << c.pauseMs;
        EXPECT_EQ(after.phaseStartMs, 5000 + c.pauseMs);
        // The new centre is 0.25 of 800 and 0.75 of 400. Size, opacity and cycle length aren't
        // drawn again.
        EXPECT_EQ(after.centre, QPointF(200, 300));
        EXPECT_EQ(after.maxRadius, before.maxRadius);
        EXPECT_EQ(after.maxOpacity, before.maxOpacity);
        EXPECT_EQ(after.cycleMs, before.cycleMs);
        // Cycles are counted as they begin, so the second one counts already.
        EXPECT_EQ(after.cycles, 2);
        EXPECT_DOUBLE_EQ(field.progress(after), 0);
    }
}

TEST(RippleField, TheSameRandomNumbersGiveTheSamePictureHoweverOftenItTicks)
{
    FakeSecureRandom coarseRandom(7);
    FakeSecureRandom fineRandom(7);
    RippleField coarse(coarseRandom);
    RippleField fine(fineRandom);
    coarse.setArea(QSizeF(1280, 800));
    fine.setArea(QSizeF(1280, 800));

    // One jump over a minute has to handle starts, pauses and moves in the order they fall due.
    // All sources draw from the same random numbers, so another order would hand them different
    // values.
    coarse.advanceTo(60'000);
    for (qint64 t = 0; t <= 60'000; t += 16)
        fine.advanceTo(t);
    // Keeps both fields at the same end time even if the step above is changed to one that doesn't
    // divide 60'000.
    fine.advanceTo(60'000);

    EXPECT_EQ(coarse.rings(), fine.rings());
    for (int i = 0; i < RippleField::sourceCount; ++i) {
        EXPECT_EQ(coarse.sources()[i].centre, fine.sources()[i].centre);
        EXPECT_EQ(coarse.sources()[i].cycles, fine.sources()[i].cycles);
        // Even the slowest source, with 9 s cycles and 2.5 s pauses from 2.8 s on, begins its
        // fifth cycle at 48.8 s.
        EXPECT_GT(coarse.sources()[i].cycles, 3); // a minute holds several cycles of each
    }
}

TEST(RippleField, TimeNeverRunsBackwards)
{
    FakeSecureRandom random;
    RippleField field(random);
    field.setArea(QSizeF(100, 100));
    field.advanceTo(3000);
    const auto rings = field.rings();
    // An earlier time is ignored: the clock stays at 3000 and no source changes.
    field.advanceTo(1000);
    EXPECT_EQ(field.now(), 3000);
    EXPECT_EQ(field.rings(), rings);
}
