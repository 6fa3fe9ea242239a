#pragma once

#include "features/pos/models/cart_item.h"

#include <QAbstractListModel>
#include <QList>

// The lines of the active cart for the cart panel, with their texts ready to draw.
//
// Lines are compared by identity: a line replaced at its position (a new quantity or option)
// is one row's dataChanged, so its delegate stays; added and removed lines are row inserts and
// removals. A cart of 200 lines costs one pass of pointer comparisons per change.
class CartLinesModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        RecordRole = Qt::UserRole + 1,
        NameRole,
        UnitPriceTextRole,
        QuantityRole,
        SizeEntriesRole, // "Size: <size>" per size of the product
        SizeIndexRole,   // the line's size among them, -1 when none
        ColorEntriesRole,
        ColorIndexRole,
        ThirdEntriesRole,
        ThirdIndexRole,
    };

    using QAbstractListModel::QAbstractListModel;

    const QList<CartItem> &lines() const { return m_lines; }
    void setLines(const QList<CartItem> &next);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<CartItem> m_lines;
};
