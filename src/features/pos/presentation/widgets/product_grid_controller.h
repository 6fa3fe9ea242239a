#pragma once

#include "core/state/scoped_controller.h"
#include "features/pos/models/product_grid_rules.h"

#include <QAbstractItemModel>
#include <QQmlEngine>
#include <QString>
#include <QStringList>

class ActiveFeaturesNotifier;
class ActiveTabNotifier;
class CategoriesNotifier;
class MessageBarNotifier;
class OrderTabsNotifier;
class ProductGridModel;
class ProductsNotifier;
class RestaurantViewNotifier;
class SearchQueryNotifier;
class SelectedCategoryNotifier;

// The product grid's logic: the filtered products as a list model, the search text and the
// category chips, the SKU / barcode field, adding a tapped card to the active tab, the table
// banner and the card size for the grid's width.
class ProductGridController : public ScopedController
{
    Q_OBJECT
    QML_ELEMENT
    // ProductGridModel rows (the Product properties plus the card's texts).
    Q_PROPERTY(QAbstractItemModel *products READ products CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(QStringList categories READ categories NOTIFY categoriesChanged)
    Q_PROPERTY(QString selectedCategory READ selectedCategory NOTIFY selectedCategoryChanged)
    // Table service: the banner above the grid.
    Q_PROPERTY(bool bannerShown READ bannerShown NOTIFY bannerChanged)
    Q_PROPERTY(bool bannerAtTable READ bannerAtTable NOTIFY bannerChanged)
    Q_PROPERTY(QString bannerTitle READ bannerTitle NOTIFY bannerChanged)
    Q_PROPERTY(QString bannerSubtitle READ bannerSubtitle NOTIFY bannerChanged)
    // The grid's own width, set by the view; the columns and card size follow it.
    Q_PROPERTY(double gridWidth READ gridWidth WRITE setGridWidth NOTIFY gridChanged)
    Q_PROPERTY(int columns READ columns NOTIFY gridChanged)
    Q_PROPERTY(double cardWidth READ cardWidth NOTIFY gridChanged)
    Q_PROPERTY(double cardHeight READ cardHeight NOTIFY gridChanged)
    Q_PROPERTY(double spacing READ spacing CONSTANT)
    // The view's cells hold a card and the gap after it, so the view is one gap wider than the
    // grid (the last column's gap falls outside).
    Q_PROPERTY(double cellWidth READ cellWidth NOTIFY gridChanged)
    Q_PROPERTY(double cellHeight READ cellHeight NOTIFY gridChanged)
    Q_PROPERTY(double viewWidth READ viewWidth NOTIFY gridChanged)
    // The search row's width, set by the view: search field 3 parts, SKU field 2 parts.
    Q_PROPERTY(
        double searchRowWidth READ searchRowWidth WRITE setSearchRowWidth NOTIFY searchRowChanged)
    Q_PROPERTY(double searchFieldWidth READ searchFieldWidth NOTIFY searchRowChanged)
    Q_PROPERTY(double skuFieldWidth READ skuFieldWidth NOTIFY searchRowChanged)
public:
    explicit ProductGridController(QObject *parent = nullptr);
    ~ProductGridController() override;

    QAbstractItemModel *products();
    ProductGridModel *gridModel();
    int count();
    QString searchQuery();
    void setSearchQuery(const QString &query);
    QStringList categories();
    QString selectedCategory();
    bool bannerShown();
    bool bannerAtTable() { return banner().atTable; }
    QString bannerTitle() { return banner().title; }
    QString bannerSubtitle() { return banner().subtitle; }
    double gridWidth() const { return m_gridWidth; }
    void setGridWidth(double width);
    int columns() const { return m_cells.columns; }
    double cardWidth() const { return m_cells.cardWidth; }
    double cardHeight() const { return m_cells.cardHeight; }
    static double spacing() { return gridrules::kGridSpacing; }
    double cellWidth() const { return m_cells.cardWidth + spacing(); }
    double cellHeight() const { return m_cells.cardHeight + spacing(); }
    double viewWidth() const { return m_gridWidth + spacing(); }
    double searchRowWidth() const { return m_searchRowWidth; }
    void setSearchRowWidth(double width);
    double searchFieldWidth() const { return m_searchRow.search; }
    double skuFieldWidth() const { return m_searchRow.sku; }

    // A tap on a chip: that category becomes the selected one.
    Q_INVOKABLE void selectCategory(const QString &category);
    // A tap on the card in `row`: adds its product to the active tab, unless it is out of stock.
    // Returns whether it was added.
    Q_INVOKABLE bool addProductAt(int row);
    // The SKU / barcode field's Enter or arrow button with the field's text: the notice, and the
    // product added when found in stock. Returns whether the field is to be cleared and focused
    // again (false only for a blank text).
    Q_INVOKABLE bool submitBarcode(const QString &text);
    // "Back to Floor Plan".
    Q_INVOKABLE void backToFloorPlan();

Q_SIGNALS:
    void countChanged();
    void searchQueryChanged();
    void categoriesChanged();
    void selectedCategoryChanged();
    void bannerChanged();
    void gridChanged();
    void searchRowChanged();

private:
    void onAttached(AppScope &scope) override;
    gridrules::TableBanner banner();

    ProductGridModel *m_model = nullptr;
    ProductsNotifier *m_products = nullptr;
    SearchQueryNotifier *m_search = nullptr;
    SelectedCategoryNotifier *m_category = nullptr;
    CategoriesNotifier *m_categories = nullptr;
    ActiveFeaturesNotifier *m_features = nullptr;
    ActiveTabNotifier *m_activeTab = nullptr;
    OrderTabsNotifier *m_tabs = nullptr;
    RestaurantViewNotifier *m_view = nullptr;
    MessageBarNotifier *m_messages = nullptr;
    double m_gridWidth = 0;
    gridrules::GridCells m_cells = gridrules::gridCells(0);
    double m_searchRowWidth = 0;
    gridrules::SearchRowWidths m_searchRow;
};
