/*
 * Links the product grid's view to the shared selling state. Search text, category, features and
 * tabs live in notifiers whose changes are passed on as this controller's signals; only the layout
 * sizes are kept here. The notifier pointers are filled when a scope is attached, so getters and
 * actions call scope() first and give an empty value or do nothing without one. A tapped card and
 * a submitted code both end in the tabs notifier, but only the code path reports its result in the
 * message bar.
 */
#include "features/pos/presentation/widgets/product_grid_controller.h"

#include "core/messages/message_bar_notifier.h"
#include "core/state/app_scope.h"
#include "features/pos/listmodels/product_grid_model.h"
#include "features/pos/providers/active_features_notifier.h"
#include "features/pos/providers/active_tab_notifier.h"
#include "features/pos/providers/categories_notifier.h"
#include "features/pos/providers/order_tabs_notifier.h"
#include "features/pos/providers/products_notifier.h"
#include "features/pos/providers/restaurant_view_notifier.h"
#include "features/pos/providers/search_query_notifier.h"
#include "features/pos/providers/selected_category_notifier.h"

#include <chrono>

using namespace std::chrono_literals;

ProductGridController::ProductGridController(QObject *parent) : ScopedController(parent) {}

ProductGridController::~ProductGridController() = default;

void ProductGridController::onAttached(AppScope &scope)
{
    m_products = &scope.get<ProductsNotifier>();
    m_search = &scope.get<SearchQueryNotifier>();
    m_category = &scope.get<SelectedCategoryNotifier>();
    m_categories = &scope.get<CategoriesNotifier>();
    m_features = &scope.get<ActiveFeaturesNotifier>();
    m_activeTab = &scope.get<ActiveTabNotifier>();
    m_tabs = &scope.get<OrderTabsNotifier>();
    m_view = &scope.get<RestaurantViewNotifier>();
    m_messages = &scope.get<MessageBarNotifier>();
    // Parented to the controller, which therefore deletes it.
    m_model = new ProductGridModel(scope, this);
    connect(m_model, &ProductGridModel::countChanged, this, &ProductGridController::countChanged);
    connect(m_search, &Notifier::stateChanged, this, &ProductGridController::searchQueryChanged);
    connect(m_category, &Notifier::stateChanged, this,
            &ProductGridController::selectedCategoryChanged);
    connect(m_categories, &Notifier::stateChanged, this, &ProductGridController::categoriesChanged);
    // The banner depends on two sources, the feature switch for its visibility and the active tab
    // for its content, so both raise the same signal.
    connect(m_features, &Notifier::stateChanged, this, &ProductGridController::bannerChanged);
    connect(m_activeTab, &Notifier::stateChanged, this, &ProductGridController::bannerChanged);
}

// Reading the model finds the scope first, so a view bound to it gets its rows while it is
// being made.
QAbstractItemModel *ProductGridController::products()
{
    return gridModel();
}

ProductGridModel *ProductGridController::gridModel()
{
    // Called for its effect: attaching runs onAttached(), which creates the model. Without a scope
    // the result is null.
    scope();
    return m_model;
}

int ProductGridController::count()
{
    return scope() ? m_model->count() : 0;
}

QString ProductGridController::searchQuery()
{
    return scope() ? m_search->state() : QString();
}

void ProductGridController::setSearchQuery(const QString &query)
{
    // No signal is emitted here. It comes back through the notifier's stateChanged, so a search
    // text set elsewhere reaches the view in the same way.
    if (scope())
        m_search->set(query);
}

QStringList ProductGridController::categories()
{
    return scope() ? m_categories->state() : QStringList();
}

QString ProductGridController::selectedCategory()
{
    return scope() ? m_category->state() : QString();
}

bool ProductGridController::bannerShown()
{
    return scope() && m_features->isOn(FeatureFlag::tableManagement);
}

gridrules::TableBanner ProductGridController::banner()
{
    return scope() ? gridrules::tableBanner(m_activeTab->state()) : gridrules::TableBanner{};
}

void ProductGridController::setGridWidth(double width)
{
    if (width == m_gridWidth)
        return;
    m_gridWidth = width;
    // Computed before the signal, because the column, card and cell properties all read m_cells
    // when gridChanged arrives.
    m_cells = gridrules::gridCells(width);
    Q_EMIT gridChanged();
}

void ProductGridController::setSearchRowWidth(double width)
{
    if (width == m_searchRowWidth)
        return;
    m_searchRowWidth = width;
    m_searchRow = gridrules::searchRowWidths(width);
    Q_EMIT searchRowChanged();
}

void ProductGridController::selectCategory(const QString &category)
{
    if (scope())
        m_category->set(category);
}

bool ProductGridController::addProductAt(int row)
{
    // scope() has to come first, since m_model is null until attached. With 3 rows shown, rows 0
    // to 2 pass and 3 is refused.
    if (!scope() || row < 0 || row >= m_model->count())
        return false;
    // Held as a local value, so a model change set off by addItem() cannot pull it away.
    const Product product = m_model->productAt(row);
    if (gridrules::stockStatus(product.stock()) == gridrules::StockStatus::OutOfStock)
        return false;
    m_tabs->addItem(product);
    return true;
}

bool ProductGridController::submitBarcode(const QString &text)
{
    if (!scope())
        return false;
    // Looks in the products notifier rather than the grid's model, so a code is found even when
    // the search text or category hides its card.
    const gridrules::BarcodeSubmit result = gridrules::barcodeSubmit(m_products->state(), text);
    using Outcome = gridrules::BarcodeSubmit::Outcome;
    switch (result.outcome) {
    case Outcome::Ignored:
        // False leaves the field's text and focus alone.
        return false;
    case Outcome::NotFound:
    case Outcome::OutOfStock:
        // Both failures share this branch because the rule has already put the fitting text in the
        // notice. True clears the field for the next code.
        m_messages->show(result.notice, MessageBarState::Tone::Error, 2s);
        return true;
    case Outcome::Add: {
        // All units may already be on the tab: nothing is added then, and "Added" would be
        // untrue.
        const OrderTabsState before = m_tabs->state();
        // The state before is a copy; a reference would be compared with itself below and always
        // look unchanged.
        m_tabs->addItem(*result.product);
        // With a stock of 3 and all 3 on the tab, the rule still answers Add, and only the
        // unchanged state shows that no unit was left.
        if (m_tabs->state() == before) {
            m_messages->show(gridrules::outOfStockNotice(*result.product),
                             MessageBarState::Tone::Error, 2s);
            return true;
        }
        m_messages->show(result.notice, MessageBarState::Tone::Info, 1s);
        return true;
    }
    }
    // Each case above returns, so this only serves a value outside them.
    return false;
}

void ProductGridController::backToFloorPlan()
{
    if (scope())
        m_view->showTables();
}
