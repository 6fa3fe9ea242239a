#include "core/widgets/ripple_animator.h"

#include "core/platform/secure_random.h"
#include "core/state/app_scope.h"

#include <QAbstractAnimation>
#include <QQuickWindow>

// Advances the field on every animation tick for as long as the animator exists.
class RippleAnimator::Ticker : public QAbstractAnimation
{
public:
    explicit Ticker(RippleAnimator &owner) : m_owner(owner) {}
    int duration() const override { return -1; }

protected:
    void updateCurrentTime(int currentTime) override { m_owner.advance(currentTime); }

private:
    RippleAnimator &m_owner;
};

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

    void setSlots(QList<RippleRing> next)
    {
        if (next == m_slots)
            return;
        m_slots = std::move(next);
        Q_EMIT dataChanged(index(0), index(rowCount() - 1));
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
}

RippleAnimator::~RippleAnimator()
{
    if (m_ticker)
        m_ticker->stop();
}

QAbstractItemModel *RippleAnimator::rings() const
{
    return m_model.get();
}

int RippleAnimator::ringCount() const
{
    return m_model->visibleCount();
}

bool RippleAnimator::running() const
{
    return m_ticker && m_ticker->state() == QAbstractAnimation::Running;
}

void RippleAnimator::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change != ItemSceneChange || m_field)
        return;
    QObject::disconnect(m_firstFrame);
    if (!value.window)
        return;
    // The sources are made once the first frame is on screen.
    m_firstFrame = connect(
        value.window, &QQuickWindow::frameSwapped, this,
        [this] {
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
    m_field->setArea(size());
    m_ticker = std::make_unique<Ticker>(*this);
    m_ticker->start();
    Q_EMIT runningChanged();
}

void RippleAnimator::showMoment(qint64 ms)
{
    QObject::disconnect(m_firstFrame);
    start();
    if (!m_field)
        return;
    m_ticker->stop();
    advance(ms);
}

void RippleAnimator::advance(qint64 ms)
{
    if (!m_field)
        return;
    m_field->advanceTo(ms);
    m_model->setSlots(m_field->ringSlots());
    Q_EMIT frameAdvanced();
}
