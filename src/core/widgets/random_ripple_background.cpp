/*
 * Paints an animated background of fading circles whose positions come from a RippleField. Nothing
 * runs until the item's window has shown a frame; then start creates the field and the ticker.
 * From there each animation tick calls advance, which moves the field and requests a repaint, and
 * paint draws the field's current rings. A null m_field means "not started", and the methods that
 * use the field test for it.
 */
#include "core/widgets/random_ripple_background.h"

#include "core/platform/secure_random.h"
#include "core/state/app_scope.h"

#include <QPainter>
#include <QQuickWindow>

// Drives the field from Qt Quick's animation clock: one step per animation tick, for as long
// as the background exists.
class RandomRippleBackground::Ticker : public QAbstractAnimation
{
public:
    explicit Ticker(RandomRippleBackground &owner) : m_owner(owner) {}
    // A duration of -1 means undefined, so the animation runs until it is stopped.
    int duration() const override { return -1; }

protected:
    void updateCurrentTime(int currentTime) override { m_owner.advance(currentTime); }

private:
    RandomRippleBackground &m_owner;
};

RandomRippleBackground::RandomRippleBackground(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

RandomRippleBackground::~RandomRippleBackground()
{
    // The ticker holds a reference to this item, so it must stop before the members are destroyed.
    if (m_ticker)
        m_ticker->stop();
}

void RandomRippleBackground::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    Q_EMIT colorChanged();
    update();
}

int RandomRippleBackground::ringCount() const
{
    return m_field ? int(m_field->rings().size()) : 0;
}

bool RandomRippleBackground::running() const
{
    return m_ticker && m_ticker->state() == QAbstractAnimation::Running;
}

void RandomRippleBackground::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    // Once the field exists, a move to another window does not start it again.
    if (change != ItemSceneChange || m_field)
        return;
    // Drops the wait on a former window, so an item moved before its first frame follows only the
    // new one.
    QObject::disconnect(m_firstFrame);
    if (!value.window)
        return;
    // The sources are made once the first frame is on screen.
    m_firstFrame = connect(
        value.window, &QQuickWindow::frameSwapped, this,
        [this] {
            // frameSwapped fires for every frame, so the connection is cut at the first. The
            // queued call runs in this item's thread even if the signal came from the render
            // thread.
            QObject::disconnect(m_firstFrame);
            start();
        },
        Qt::QueuedConnection);
}

void RandomRippleBackground::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (m_field)
        m_field->setArea(newGeometry.size());
}

void RandomRippleBackground::start()
{
    // Frames already queued before the disconnect may still arrive; this makes them harmless.
    if (m_field)
        return;
    AppScope *scope = AppScope::fromQmlObject(this);
    if (!scope) {
        qWarning("RandomRippleBackground needs an AppScope on its engine");
        return;
    }
    m_random = &scope->get<SecureRandom>();
    m_field = std::make_unique<RippleField>(*m_random);
    // Size changes before this point were not passed on, so the field gets the current size here.
    m_field->setArea(size());
    m_ticker = std::make_unique<Ticker>(*this);
    // Comes last because a starting animation can deliver its first time at once, and advance
    // needs the field.
    m_ticker->start();
    Q_EMIT runningChanged();
}

void RandomRippleBackground::advance(qint64 ms)
{
    if (!m_field)
        return;
    // The time is the total since the ticker started, not the step since the last tick.
    m_field->advanceTo(ms);
    Q_EMIT frameAdvanced();
    update();
}

void RandomRippleBackground::paint(QPainter *painter)
{
    if (!m_field)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    for (const RippleRing &ring : m_field->rings()) {
        QColor c = m_color;
        // Replaces the colour's own alpha, so a half-transparent colour is drawn with the ring's
        // opacity alone.
        c.setAlphaF(float(ring.opacity));
        painter->setBrush(c);
        painter->drawEllipse(ring.centre, ring.radius, ring.radius);
    }
}
