#pragma once

#include "features/pos/models/catalog_filter.h"

#include <QAbstractListModel>
#include <QList>

class AppScope;
class ProductsNotifier;
class SearchQueryNotifier;
class SelectedCategoryNotifier;

// The product grid's rows: the catalogue through the category and search filter, in catalogue
// order. Roles are the Product properties plus "record" (as for RecordListModel), and the card's
// texts made by the card rules: "priceText", "stockText", "outOfStock", "lowStock",
// "categoryText" (capitals) and "iconGlyph" (the keyword icon).
//
// It keeps the catalogue shared and only the positions of the shown products, so a keystroke over
// a large catalogue costs one filter pass. Small changes of the shown set arrive as row inserts
// and removals; large ones, and a different catalogue, as one reset (a view then rebuilds only
// its visible delegates). A stock change updates the affected rows in place.
class ProductGridModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    // Above this many inserted plus removed rows a change is published as a reset.
    static constexpr qsizetype kRowLevelLimit = 100;

    explicit ProductGridModel(AppScope &scope, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    // The product shown at `row` (a default product when out of range).
    Q_INVOKABLE Product productAt(int row) const;
    // The products shown, in order.
    QList<Product> shownProducts() const;

    enum { RecordRole = Qt::UserRole + 1 };
    // The card's derived values, after the Product properties' roles.
    enum class CardRole { PriceText, StockText, OutOfStock, LowStock, CategoryText, IconGlyph };
    int roleOf(CardRole role) const { return m_firstCardRole + int(role); }

Q_SIGNALS:
    void countChanged();

private:
    void refilter();
    void catalogueChanged();
    // Moves from the shown positions m_rows to `next` (both ascending, same catalogue).
    void applyRows(QList<qsizetype> next);

    ProductsNotifier &m_products;
    SelectedCategoryNotifier &m_category;
    SearchQueryNotifier &m_search;
    CatalogFilter m_filter;
    QList<qsizetype> m_rows;
    QHash<int, QByteArray> m_roles;
    int m_firstCardRole = 0;
};
