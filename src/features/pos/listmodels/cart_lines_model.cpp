/*
 * Presents the cart lines as a flat list model and turns each new cart into few row signals.
 * setLines skips the equal lines at both ends and changes only the middle, while data computes
 * texts and option indexes on request from the stored lines.
 */
#include "features/pos/listmodels/cart_lines_model.h"

#include "features/pos/models/cart_panel_rules.h"

#include <algorithm>

namespace
{
// Gives -1 both for no choice and for a chosen value the product does not list.
int indexOf(const QStringList &values, const std::optional<QString> &value)
{
    return value ? int(values.indexOf(*value)) : -1;
}
} // namespace

void CartLinesModel::setLines(const QList<CartItem> &next)
{
    const qsizetype oldSize = m_lines.size();
    const qsizetype newSize = next.size();
    qsizetype head = 0;
    while (head < oldSize && head < newSize && m_lines[head] == next[head])
        ++head;
    qsizetype tail = 0;
    // Limited to what the head left over, or a line would count twice. From [A, A] to [A] the head
    // is 1 and the tail stays 0, so row 1 is removed.
    while (tail < oldSize - head && tail < newSize - head &&
           m_lines[oldSize - 1 - tail] == next[newSize - 1 - tail])
        ++tail;
    // From [A, B, C] to [A, X, C] both middles are 1 and row 1 is replaced. From [A, B, C] to [A,
    // C] they are 1 and 0 and row 1 is removed.
    const qsizetype oldMiddle = oldSize - head - tail;
    const qsizetype newMiddle = newSize - head - tail;
    // Rows present on both sides are replaced in place; the rest is inserted or removed after.
    const qsizetype replaced = std::min(oldMiddle, newMiddle);
    for (qsizetype i = head; i < head + replaced; ++i)
        m_lines[i] = next[i];
    // Without a list of roles, views treat every role of these rows as changed.
    if (replaced > 0)
        Q_EMIT dataChanged(index(int(head)), index(int(head + replaced - 1)));
    const int first = int(head + replaced);
    if (newMiddle > oldMiddle) {
        // The last row is inclusive: [A] to [A, B, C] announces rows 1 to 2.
        beginInsertRows({}, first, int(head + newMiddle - 1));
        // Empty placeholders make room in one move and are overwritten before endInsertRows tells
        // the views.
        m_lines.insert(first, newMiddle - oldMiddle, CartItem());
        for (qsizetype i = first; i < head + newMiddle; ++i)
            m_lines[i] = next[i];
        endInsertRows();
    } else if (oldMiddle > newMiddle) {
        beginRemoveRows({}, first, int(head + oldMiddle - 1));
        m_lines.remove(first, oldMiddle - newMiddle);
        endRemoveRows();
    }
}

int CartLinesModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a line, and lines have no children.
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant CartLinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    const CartItem &line = m_lines.at(index.row());
    const Product &product = line.product();
    switch (role) {
    case RecordRole:
        return QVariant::fromValue(line);
    case NameRole:
        return product.name();
    case UnitPriceTextRole:
        return cartpanel::unitPriceText(product.price());
    case QuantityRole:
        return line.quantity();
    case SizeEntriesRole:
        return cartpanel::sizeEntries(product);
    case SizeIndexRole:
        return indexOf(product.sizes(), line.selectedSize());
    case ColorEntriesRole:
        return cartpanel::colorEntries(product);
    case ColorIndexRole:
        return indexOf(product.colors(), line.selectedColor());
    case ThirdEntriesRole:
        return cartpanel::thirdOptionEntries(product);
    case ThirdIndexRole:
        return indexOf(product.thirdOptions(), line.selectedThirdOption());
    default:
        return {};
    }
}

QHash<int, QByteArray> CartLinesModel::roleNames() const
{
    // Delegates bind to these names, so a new role needs an entry here as well as a case in data.
    return {{RecordRole, "record"},
            {NameRole, "name"},
            {UnitPriceTextRole, "unitPriceText"},
            {QuantityRole, "quantity"},
            {SizeEntriesRole, "sizeEntries"},
            {SizeIndexRole, "sizeIndex"},
            {ColorEntriesRole, "colorEntries"},
            {ColorIndexRole, "colorIndex"},
            {ThirdEntriesRole, "thirdEntries"},
            {ThirdIndexRole, "thirdIndex"}};
}
