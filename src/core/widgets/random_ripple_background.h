#pragma once

#include "core/widgets/ripple_field.h"

#include <QAbstractAnimation>
#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>
#include <memory>

class SecureRandom;

// The animated background of the sign-in and lock screens: staggered rings that grow and fade
// in the given colour, repainted on every animation tick.
class RandomRippleBackground : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    // Rings painted in the last frame (for tests and diagnostics).
    Q_PROPERTY(int ringCount READ ringCount NOTIFY frameAdvanced)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
public:
    explicit RandomRippleBackground(QQuickItem *parent = nullptr);
    ~RandomRippleBackground() override;

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    int ringCount() const;
    bool running() const;

    // The field behind the picture, once the first frame has been drawn.
    const RippleField *field() const { return m_field.get(); }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void colorChanged();
    void frameAdvanced();
    void runningChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    class Ticker;
    void start();
    void advance(qint64 ms);

    QColor m_color;
    SecureRandom *m_random = nullptr;
    std::unique_ptr<RippleField> m_field;
    std::unique_ptr<Ticker> m_ticker;
    QMetaObject::Connection m_firstFrame;
};
