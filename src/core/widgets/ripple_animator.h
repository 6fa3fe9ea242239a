#pragma once

#include "core/widgets/ripple_field.h"

#include <QAbstractListModel>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>
#include <memory>

class SecureRandom;

// Runs the ripple field of its area on Qt Quick's animation clock, from the first frame on,
// and publishes the fifteen ring slots as a list model for the view to draw.
class RippleAnimator : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel *rings READ rings CONSTANT)
    // Rings visible in the current frame.
    Q_PROPERTY(int ringCount READ ringCount NOTIFY frameAdvanced)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
public:
    explicit RippleAnimator(QQuickItem *parent = nullptr);
    ~RippleAnimator() override;

    QAbstractItemModel *rings() const;
    int ringCount() const;
    bool running() const;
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
    class Ticker;
    class SlotModel;
    void start();
    void advance(qint64 ms);

    std::unique_ptr<RippleField> m_field;
    std::unique_ptr<Ticker> m_ticker;
    std::unique_ptr<SlotModel> m_model;
    QMetaObject::Connection m_firstFrame;
};
