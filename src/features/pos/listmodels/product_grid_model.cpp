/*
 * Shows the catalogue, narrowed by category and search, as product cards. m_rows lists the
 * catalogue positions of the shown products in ascending order, and they have meaning only for the
 * products held by m_filter, so the two must change in step. A new category or search text goes
 * through refilter to applyRows, which converts the difference into row signals. A catalogue
 * change resets the model if products were added, removed or moved, and otherwise updates the rows
 * whose product differs.
 */
#include "features/pos/listmodels/product_grid_model.h"

#include "core/format/money_text.h"
#include "core/state/app_scope.h"
#include "features/pos/models/product_grid_rules.h"
#include "features/pos/providers/products_notifier.h"
#include "features/pos/providers/search_query_notifier.h"
#include "features/pos/providers/selected_category_notifier.h"

#include <QMetaProperty>
#include <iterator>

namespace
{

// Inserted plus removed positions between two ascending lists.
qsizetype changeCount(const QList<qsizetype> &from, const QList<qsizetype> &to)
{
    // One merging pass is enough because both lists ascend. From {0, 2, 5} to {2, 5, 7} two
    // positions are common, so one removal plus one insertion gives 2.
    qsizetype i = 0, j = 0, common = 0;
    while (i < from.size() && j < to.size()) {
        if (from[i] == to[j]) {
            ++common, ++i, ++j;
        } else if (from[i] < to[j]) {
            ++i;
        } else {
            ++j;
        }
    }
    return (from.size() - common) + (to.size() - common);
}

bool sameIds(const QList<Product> &a, const QList<Product> &b)
{
    // Order matters as well: the same ids in another order count as different, because m_rows
    // refers to products by position.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].id() != b[i].id())
            return false;
    }
    return true;
}

} // namespace

ProductGridModel::ProductGridModel(AppScope &scope, QObject *parent)
    : QAbstractListModel(parent), m_products(scope.get<ProductsNotifier>()),
      m_category(scope.get<SelectedCategoryNotifier>()), m_search(scope.get<SearchQueryNotifier>())
{
    // Role numbers run in three blocks: the record, one role per property of Product, then the
    // card roles. With 10 properties they take RecordRole + 1 to + 10 and the cards start at
    // RecordRole + 11, so a new property shifts the card roles.
    const QMetaObject &meta = Product::staticMetaObject;
    m_roles.insert(RecordRole, "record");
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        m_roles.insert(RecordRole + 1 + (i - meta.propertyOffset()), meta.property(i).name());
    m_firstCardRole = RecordRole + 1 + (meta.propertyCount() - meta.propertyOffset());
    // Must stay in the order of CardRole, since data casts the offset from m_firstCardRole to that
    // enum.
    const char *const cardRoles[] = {"priceText", "stockText",    "outOfStock",
                                     "lowStock",  "categoryText", "iconGlyph"};
    for (int i = 0; i < int(std::size(cardRoles)); ++i)
        m_roles.insert(m_firstCardRole + i, cardRoles[i]);

    m_filter = CatalogFilter(m_products.state());
    m_rows = m_filter.rows(m_category.state(), m_search.state());
    connect(&m_products, &Notifier::stateChanged, this, &ProductGridModel::catalogueChanged);
    connect(&m_category, &Notifier::stateChanged, this, &ProductGridModel::refilter);
    connect(&m_search, &Notifier::stateChanged, this, &ProductGridModel::refilter);
}

int ProductGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant ProductGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    // A row is first translated to a catalogue position: with m_rows {3, 8}, row 1 shows product
    // 8.
    const Product &product = m_filter.products().at(m_rows.at(index.row()));
    if (role == RecordRole)
        return QVariant::fromValue(product);
    // The card roles lie above the property roles, so they are split off before the property
    // lookup.
    if (role >= m_firstCardRole) {
        switch (CardRole(role - m_firstCardRole)) {
        case CardRole::PriceText:
            return moneyText(product.price());
        case CardRole::StockText:
            return gridrules::stockBadgeText(product.stock());
        case CardRole::OutOfStock:
            return gridrules::stockStatus(product.stock()) == gridrules::StockStatus::OutOfStock;
        case CardRole::LowStock:
            return gridrules::stockStatus(product.stock()) == gridrules::StockStatus::Low;
        case CardRole::CategoryText:
            return product.category().toUpper();
        case CardRole::IconGlyph:
            return gridrules::productIconGlyph(gridrules::productIcon(product.name()));
        }
        return {};
    }
    const QMetaObject &meta = Product::staticMetaObject;
    // Reverses the numbering of the constructor: with a property offset of 0, RecordRole + 3 is
    // property 2.
    const int property = role - RecordRole - 1 + meta.propertyOffset();
    if (property < meta.propertyOffset() || property >= meta.propertyCount())
        return {};
    return meta.property(property).readOnGadget(&product);
}

QHash<int, QByteArray> ProductGridModel::roleNames() const
{
    return m_roles;
}

Product ProductGridModel::productAt(int row) const
{
    // A row outside the list yields a default Product rather than an access out of range.
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_filter.products().at(m_rows.at(row));
}

QList<Product> ProductGridModel::shownProducts() const
{
    QList<Product> shown;
    shown.reserve(m_rows.size());
    for (const qsizetype row : m_rows)
        shown.append(m_filter.products().at(row));
    return shown;
}

void ProductGridModel::refilter()
{
    applyRows(m_filter.rows(m_category.state(), m_search.state()));
}

void ProductGridModel::catalogueChanged()
{
    // The old filter is kept because the new one is built with it and the loop at the end compares
    // old products with new ones.
    const CatalogFilter previous = m_filter;
    const QList<Product> &next = m_products.state();
    if (!sameIds(previous.products(), next)) {
        const int before = count();
        // Positions may now mean other products, so filter and rows are exchanged together inside
        // one reset.
        beginResetModel();
        m_filter = CatalogFilter(next, &previous);
        m_rows = m_filter.rows(m_category.state(), m_search.state());
        endResetModel();
        if (count() != before)
            Q_EMIT countChanged();
        return;
    }
    // Same products in the same places (a stock change): rows stay, changed values update.
    m_filter = CatalogFilter(next, &previous);
    // Even with the same ids, a changed product may start or stop matching, so the rows are
    // computed again. The new filter is already in place, which lets views read current values
    // while rows come and go.
    applyRows(m_filter.rows(m_category.state(), m_search.state()));
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        // Valid in both lists, as sameIds has established equal size and order. Changed products
        // that are not shown cause no signal.
        const qsizetype at = m_rows[row];
        if (!(previous.products()[at] == next[at])) {
            const QModelIndex changed = index(int(row));
            Q_EMIT dataChanged(changed, changed);
        }
    }
}

void ProductGridModel::applyRows(QList<qsizetype> next)
{
    if (next == m_rows)
        return;
    const int before = count();
    // Above the limit a single reset replaces what could be a long series of row signals.
    if (changeCount(m_rows, next) > kRowLevelLimit) {
        beginResetModel();
        m_rows = std::move(next);
        endResetModel();
    } else {
        // Which shown rows stay; the rest go, in runs from the back so earlier rows keep
        // their positions.
        QList<bool> keep(m_rows.size(), false);
        // For rows {1, 3, 4, 8} and next {1, 2, 8, 9} this keeps 1 and 8. The loops below then
        // remove rows 1 to 2, insert 2 at row 1 and 9 at row 3.
        for (qsizetype a = 0, b = 0; a < m_rows.size() && b < next.size();) {
            if (m_rows[a] == next[b]) {
                keep[a] = true;
                ++a, ++b;
            } else if (m_rows[a] < next[b]) {
                ++a;
            } else {
                ++b;
            }
        }
        for (qsizetype i = m_rows.size() - 1; i >= 0;) {
            if (keep[i]) {
                --i;
                continue;
            }
            qsizetype first = i;
            while (first > 0 && !keep[first - 1])
                --first;
            // Each run is announced and removed before the next is sought, so the row numbers
            // always fit the list as it stands.
            beginRemoveRows({}, int(first), int(i));
            m_rows.remove(first, i - first + 1);
            endRemoveRows();
            i = first - 1;
        }
        // What is left is a subsequence of `next`; insert the runs in between.
        for (qsizetype p = 0; p < next.size();) {
            if (p < m_rows.size() && m_rows[p] == next[p]) {
                ++p;
                continue;
            }
            qsizetype end = p;
            // Stops at the next kept row; once no kept row is left, everything remaining goes in
            // as one run.
            while (end < next.size() && !(p < m_rows.size() && next[end] == m_rows[p]))
                ++end;
            beginInsertRows({}, int(p), int(end - 1));
            // The zeros are placeholders, replaced by the real positions before endInsertRows lets
            // views read them.
            m_rows.insert(p, end - p, 0);
            for (qsizetype k = p; k < end; ++k)
                m_rows[k] = next[k];
            endInsertRows();
            p = end;
        }
    }
    // Sent once after all runs, and not at all when equal numbers came and went, as from {1, 3} to
    // {1, 4}.
    if (count() != before)
        Q_EMIT countChanged();
}
