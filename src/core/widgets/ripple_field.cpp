/*
 * Simulates independent sources as small state machines on a millisecond time line and derives
 * rings from them on demand. advanceTo replays the phase ends that are due one at a time;
 * startCycle and finishCycle each set the next end. The ring functions only read that state, using
 * the progress at m_now, so calling them draws no random numbers.
 */
#include "core/widgets/ripple_field.h"

#include "core/platform/secure_random.h"

#include <algorithm>
#include <cmath>

RippleField::RippleField(SecureRandom &random) : m_random(random)
{
    m_sources.resize(sourceCount);
    // The sources begin at 0, 700, 1400, 2100 and 2800 ms.
    for (int i = 0; i < sourceCount; ++i)
        m_sources[i].phaseEndMs = i * staggerMs;
}

QPointF RippleField::randomCentre()
{
    const double x = m_random.nextDouble() * m_area.width();
    const double y = m_random.nextDouble() * m_area.height();
    return {x, y};
}

void RippleField::startCycle(Source &source, qint64 at)
{
    source.centre = randomCentre();
    // Drawn once, at the first start; later cycles change only the centre, so a resized area does
    // not alter the radius. A shorter side of 800 gives 280 to 480.
    if (source.phase == Source::Phase::NotStarted) {
        const double shorterSide = std::min(m_area.width(), m_area.height());
        source.maxRadius = shorterSide * (0.35 + 0.25 * m_random.nextDouble());
        source.maxOpacity = 0.04 + 0.06 * m_random.nextDouble();
        // Rounded to whole seconds, so 5 and 9 come up half as often as 6, 7 or 8.
        source.cycleMs = qint64(std::round(5 + 4 * m_random.nextDouble())) * 1000;
    }
    source.phase = Source::Phase::Running;
    source.phaseStartMs = at;
    source.phaseEndMs = at + source.cycleMs;
    ++source.cycles;
}

void RippleField::finishCycle(Source &source)
{
    const qint64 end = source.phaseEndMs;
    source.phase = Source::Phase::Pausing;
    source.phaseStartMs = end;
    // Counted from the scheduled end, not from the time being advanced to. The pause lasts at
    // least 500 ms, so the new end is always later and the loop in advanceTo finishes.
    source.phaseEndMs = end + pauseMs + m_random.bounded(pauseJitterMs);
}

void RippleField::advanceTo(qint64 ms)
{
    if (ms < m_now)
        return;
    // Handle every phase change up to `ms` in time order (ties by source index), so the random
    // numbers are drawn in the same order however the time is advanced.
    for (;;) {
        Source *next = nullptr;
        for (Source &s : m_sources) {
            // The strict comparison keeps the lower index on a tie.
            if (s.phaseEndMs <= ms && (!next || s.phaseEndMs < next->phaseEndMs))
                next = &s;
        }
        if (!next)
            break;
        if (next->phase == Source::Phase::Running)
            finishCycle(*next);
        else
            startCycle(*next, next->phaseEndMs);
    }
    m_now = ms;
}

double RippleField::progress(const Source &source) const
{
    switch (source.phase) {
    case Source::Phase::NotStarted:
        return 0;
    case Source::Phase::Pausing:
        return 1;
    case Source::Phase::Running:
        break;
    }
    return std::clamp(double(m_now - source.phaseStartMs) / double(source.cycleMs), 0.0, 1.0);
}

RippleRing RippleField::ringAt(QPointF centre, double maxRadius, double maxOpacity, double t, int j)
{
    // Ring j starts at t = 0.2 j and lasts 0.6, so ring 2 ends exactly at 1. At t = 0.5 the rings
    // stand at about 0.83, 0.5 and 0.17.
    const double p = std::clamp((t - 0.2 * j) / 0.6, 0.0, 1.0);
    if (p <= 0)
        return RippleRing{centre, 0, 0};
    return RippleRing{centre, p * maxRadius, (1 - p) * maxOpacity};
}

QList<RippleRing> RippleField::ringsAt(QPointF centre, double maxRadius, double maxOpacity,
                                       double t)
{
    QList<RippleRing> out;
    for (int j = 0; j < ringsPerSource; ++j) {
        const RippleRing ring = ringAt(centre, maxRadius, maxOpacity, t, j);
        if (ring.opacity > 0)
            out.append(ring);
    }
    return out;
}

QList<RippleRing> RippleField::rings() const
{
    QList<RippleRing> out;
    for (const Source &s : m_sources) {
        if (s.phase != Source::Phase::Running)
            continue;
        out.append(ringsAt(s.centre, s.maxRadius, s.maxOpacity, progress(s)));
    }
    return out;
}

QList<RippleRing> RippleField::ringSlots() const
{
    QList<RippleRing> out;
    out.reserve(sourceCount * ringsPerSource);
    for (const Source &s : m_sources) {
        for (int j = 0; j < ringsPerSource; ++j) {
            // Slots of a pausing source hold constant values, so successive lists compare equal
            // while nothing is running.
            out.append(s.phase == Source::Phase::Running
                           ? ringAt(s.centre, s.maxRadius, s.maxOpacity, progress(s), j)
                           : RippleRing{s.centre, 0, 0});
        }
    }
    return out;
}
