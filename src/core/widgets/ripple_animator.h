#pragma once

#include "core/widgets/ripple_field.h"

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <memory>

class QQuickWindow;

// Runs the ripple field of its area from the first frame on and publishes the fifteen ring slots
// as a list model for the view to draw.
//
// Idle cost is what matters here (a register shows this for hours, often drawn in software, where
// each frame of the full window costs milliseconds): the rings move a few pixels per 1/16 s and
// are faint, so the field is advanced at `frameRate` ticks per second instead of on every
// animation frame, a tick that changes nothing asks for no frame, and the clock stops while the
// window cannot be seen (minimised, hidden) or the item is invisible.
class RippleAnimator : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel *rings READ rings CONSTANT)
    // Rings visible in the current frame.
    Q_PROPERTY(int ringCount READ ringCount NOTIFY frameAdvanced)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
public:
    static constexpr int frameRate = 16;

    explicit RippleAnimator(QQuickItem *parent = nullptr);
    ~RippleAnimator() override;

    QAbstractItemModel *rings() const;
    int ringCount() const;
    bool running() const { return m_timer.isActive(); }
    // The field behind the picture, once the first frame has been drawn.
    const RippleField *field() const { return m_field.get(); }
    // Stops the clock and shows the field `ms` after its start (screenshots and tests).
    void showMoment(qint64 ms);

Q_SIGNALS:
    void frameAdvanced();
    void runningChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    class SlotModel;
    void watchWindow(QQuickWindow *window);
    void start();
    void tick();
    void advance(qint64 ms);
    // Runs the clock while the field exists, is not frozen and can be seen.
    void updateRunning();

    std::unique_ptr<RippleField> m_field;
    std::unique_ptr<SlotModel> m_model;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_shownMs = 0; // field time when the clock last stopped
    bool m_frozen = false;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_firstFrame;
    QMetaObject::Connection m_visibility;
};
