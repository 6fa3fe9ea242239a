/*
 * Drives a RippleField from a timer and publishes its ring slots through a list model of fixed
 * size. Entering a window arms a wait for its next swapped frame, which creates the field; after
 * that updateRunning alone starts and stops the timer as the window and the item come into view or
 * leave it. Each tick turns elapsed time into field time, advances the field and hands its slots
 * to the model, and frameAdvanced follows only when a slot differs.
 */
#include "core/widgets/ripple_animator.h"

#include "core/platform/secure_random.h"
#include "core/state/app_scope.h"

#include <QQuickWindow>

// A fixed row per ring slot; each frame changes values, never rows, so no drawing is rebuilt.
class RippleAnimator::SlotModel : public QAbstractListModel
{
public:
    enum Role { Left = Qt::UserRole + 1, Top, Diameter, Radius, RingOpacity, Shown };

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : RippleField::sourceCount * RippleField::ringsPerSource;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // The rows exist before the first frame has filled m_slots, so until then they answer
        // hidden and zero instead of reading past the list.
        if (!index.isValid() || index.row() >= m_slots.size())
            return role == Shown ? QVariant(false) : QVariant(0.0);
        const RippleRing &ring = m_slots.at(index.row());
        switch (role) {
        case Left:
            return ring.centre.x() - ring.radius;
        case Top:
            return ring.centre.y() - ring.radius;
        case Diameter:
            return 2 * ring.radius;
        case Radius:
            return ring.radius;
        case RingOpacity:
            return ring.opacity;
        case Shown:
            return ring.opacity > 0;
        default:
            return {};
        }
    }

    QHash<int, QByteArray> roleNames() const override
    {
        return {{Left, "ringLeft"},           {Top, "ringTop"},
                {Diameter, "ringDiameter"},   {Radius, "ringRadius"},
                {RingOpacity, "ringOpacity"}, {Shown, "ringShown"}};
    }

    // Whether the picture changed.
    bool setSlots(QList<RippleRing> next)
    {
        if (next == m_slots)
            return false;
        m_slots = std::move(next);
        // No roles are named, so views reread every role of all 15 rows; the row count is
        // constant, so no insert or reset is needed.
        Q_EMIT dataChanged(index(0), index(rowCount() - 1));
        return true;
    }

    int visibleCount() const
    {
        int n = 0;
        for (const RippleRing &ring : m_slots)
            n += ring.opacity > 0;
        return n;
    }

private:
    QList<RippleRing> m_slots;
};

RippleAnimator::RippleAnimator(QQuickItem *parent)
    : QQuickItem(parent), m_model(std::make_unique<SlotModel>())
{
    m_timer.setTimerType(Qt::PreciseTimer);
    // Integer division gives 62 ms for 16 ticks a second. The pace of the rings comes from
    // m_clock, not from counting ticks, so the rounding does not alter it.
    m_timer.setInterval(1000 / frameRate);
    connect(&m_timer, &QTimer::timeout, this, &RippleAnimator::tick);
}

RippleAnimator::~RippleAnimator() = default;

QAbstractItemModel *RippleAnimator::rings() const
{
    return m_model.get();
}

int RippleAnimator::ringCount() const
{
    return m_model->visibleCount();
}

void RippleAnimator::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange)
        watchWindow(value.window);
    else if (change == ItemVisibleHasChanged)
        updateRunning();
}

void RippleAnimator::watchWindow(QQuickWindow *window)
{
    // Dropped first, or the window being left would go on calling updateRunning.
    QObject::disconnect(m_visibility);
    m_window = window;
    if (window) {
        m_visibility =
            connect(window, &QWindow::visibilityChanged, this, &RippleAnimator::updateRunning);
    }
    updateRunning();
    if (m_field)
        return;
    QObject::disconnect(m_firstFrame);
    if (!window)
        return;
    // The sources are made once the first frame is on screen.
    m_firstFrame = connect(
        window, &QQuickWindow::frameSwapped, this,
        [this] {
            // frameSwapped comes with every frame, so the first delivery ends the connection. It
            // may be emitted on the render thread; the queued connection brings the call to the
            // item's own thread.
            QObject::disconnect(m_firstFrame);
            start();
        },
        Qt::QueuedConnection);
}

void RippleAnimator::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (m_field)
        m_field->setArea(newGeometry.size());
}

void RippleAnimator::start()
{
    if (m_field)
        return;
    AppScope *scope = AppScope::fromQmlObject(this);
    if (!scope) {
        qWarning("RippleAnimator needs an AppScope on its engine");
        return;
    }
    m_field = std::make_unique<RippleField>(scope->get<SecureRandom>());
    // Size changes before this point found no field to tell, so the current size is passed here;
    // without it the centres would be drawn from an empty area.
    m_field->setArea(size());
    updateRunning();
}

void RippleAnimator::updateRunning()
{
    const bool seen = m_window && isVisible() && m_window->visibility() != QWindow::Hidden &&
                      m_window->visibility() != QWindow::Minimized;
    const bool run = m_field && !m_frozen && seen;
    // The timer's own state records the last decision, so a repeated call neither restarts the
    // clock nor emits runningChanged again.
    if (run == m_timer.isActive())
        return;
    if (run) {
        // The field's time stands still while the clock is stopped.
        m_clock.start();
        m_timer.start();
    } else {
        // Banks the time run so far before the clock is invalidated: stopped after 3000 ms and
        // shown again a minute later, the field goes on from 3000.
        m_shownMs += m_clock.isValid() ? m_clock.elapsed() : 0;
        m_clock.invalidate();
        m_timer.stop();
    }
    Q_EMIT runningChanged();
}

void RippleAnimator::tick()
{
    advance(m_shownMs + m_clock.elapsed());
}

void RippleAnimator::showMoment(qint64 ms)
{
    QObject::disconnect(m_firstFrame);
    start();
    if (!m_field)
        return;
    m_frozen = true;
    updateRunning();
    // Written after updateRunning, because stopping the timer there adds the elapsed time to
    // m_shownMs and would spoil the requested value.
    m_shownMs = ms;
    advance(ms);
}

void RippleAnimator::advance(qint64 ms)
{
    if (!m_field)
        return;
    m_field->advanceTo(ms);
    if (!m_model->setSlots(m_field->ringSlots()))
        return; // every source pauses: the picture stands, no frame is asked for
    Q_EMIT frameAdvanced();
}
