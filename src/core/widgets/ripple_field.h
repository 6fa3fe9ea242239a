#pragma once

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <vector>

class SecureRandom;

// One filled circle of the ripple background, ready to paint.
struct RippleRing {
    QPointF centre;
    double radius = 0;
    double opacity = 0;
    friend bool operator==(const RippleRing &, const RippleRing &) = default;
};

// The state of the ripple background on a time line that starts at the first frame (ms 0).
//
// Five sources start 700 ms apart. Each picks a centre in the area, a maximum radius, a maximum
// opacity and a cycle of 5 to 9 s when it starts, grows from progress 0 to 1 over its cycle,
// pauses 500 ms plus 0 to 1999 ms, moves to a new centre and grows again, forever. Each source
// paints three staggered rings. Events are processed at their exact times, in time order, so
// the picture does not depend on how often the time is advanced.
class RippleField
{
public:
    static constexpr int sourceCount = 5;
    static constexpr qint64 staggerMs = 700;
    static constexpr qint64 pauseMs = 500;
    static constexpr quint32 pauseJitterMs = 2000; // exclusive upper bound
    static constexpr int ringsPerSource = 3;

    struct Source {
        enum class Phase { NotStarted, Running, Pausing };
        Phase phase = Phase::NotStarted;
        QPointF centre;
        double maxRadius = 0;
        double maxOpacity = 0;
        qint64 cycleMs = 0;
        qint64 phaseStartMs = 0; // when the current phase began
        qint64 phaseEndMs = 0;   // when it ends (the start time while not started)
        int cycles = 0;          // cycles begun
    };

    // `random` must outlive the field.
    explicit RippleField(SecureRandom &random);

    // The area the centres and radii are drawn from (the item's size).
    void setArea(QSizeF area) { m_area = area; }
    QSizeF area() const { return m_area; }

    // Moves the time line forward to `ms` (never backwards).
    void advanceTo(qint64 ms);
    qint64 now() const { return m_now; }

    const std::vector<Source> &sources() const { return m_sources; }
    // Progress of a source in [0, 1]: 0 before it starts, 1 while it pauses.
    double progress(const Source &source) const;
    // The rings to paint now, source by source, ring 0 to 2, without invisible ones.
    QList<RippleRing> rings() const;

    // Every ring slot (source i, ring j at index 3 i + j), hidden ones with opacity 0, so a view
    // can keep one drawing per slot.
    QList<RippleRing> ringSlots() const;

    // Ring j of a source at progress t; opacity 0 when there is nothing to paint.
    static RippleRing ringAt(QPointF centre, double maxRadius, double maxOpacity, double t, int j);
    // The rings of one source with maximum radius and opacity at progress t.
    static QList<RippleRing> ringsAt(QPointF centre, double maxRadius, double maxOpacity, double t);

private:
    QPointF randomCentre();
    void startCycle(Source &source, qint64 at);
    void finishCycle(Source &source);

    SecureRandom &m_random;
    QSizeF m_area;
    qint64 m_now = 0;
    std::vector<Source> m_sources;
};
