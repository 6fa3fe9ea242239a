/*
 * Builds the floor map's areas and table cards from the restaurant tables and the open order tabs,
 * and turns taps into tab selections. The rows are written in refresh() alone, which runs on
 * attaching, on a change of the order tabs and after an area is chosen. Taps leave the rows alone:
 * they change OrderTabsNotifier, whose stateChanged signal leads back to refresh().
 */
#include "restaurant_floor_map_controller.h"

#include "core/state/app_scope.h"
#include "features/pos/providers/order_tabs_notifier.h"
#include "features/pos/providers/restaurant_tables_notifier.h"
#include "features/pos/providers/restaurant_view_notifier.h"

#include <QDebug>

RestaurantFloorMapController::RestaurantFloorMapController(QObject *parent)
    : ScopedController(parent),
      m_tables(new RecordListModel<FloorTable>([](const FloorTable &t) { return t.name; }, this))
{
}

QAbstractItemModel *RestaurantFloorMapController::tables()
{
    scope(); // rows while the view is being made, not a layout later
    return m_tables;
}

void RestaurantFloorMapController::onAttached(AppScope &scope)
{
    connect(&scope.get<OrderTabsNotifier>(), &Notifier::stateChanged, this,
            &RestaurantFloorMapController::refresh);
    refresh();
}

void RestaurantFloorMapController::selectArea(const QString &area)
{
    if (area == m_selectedArea)
        return;
    // The choice is provisional: refresh() passes it through effectiveArea() and may replace it,
    // which emits selectedAreaChanged a second time.
    m_selectedArea = area;
    Q_EMIT selectedAreaChanged();
    refresh();
}

void RestaurantFloorMapController::refresh()
{
    AppScope *s = scope();
    if (!s)
        return;
    const QList<RestaurantTable> &all = s->get<RestaurantTablesNotifier>().state();
    // The order matters from here on: the selected area is checked against the new list of areas,
    // and the cards are then built for the area that check yields.
    QStringList nextAreas = floormap::areas(all);
    if (nextAreas != m_areas) {
        m_areas = std::move(nextAreas);
        Q_EMIT areasChanged();
    }
    const QString area = floormap::effectiveArea(m_selectedArea, m_areas);
    if (area != m_selectedArea) {
        m_selectedArea = area;
        Q_EMIT selectedAreaChanged();
    }
    const OrderTabsNotifier &tabs = s->get<OrderTabsNotifier>();
    m_tables->setRecords(floormap::cards(all, tabs.tabs(), tabs.selectedTabId(), m_selectedArea));
}

void RestaurantFloorMapController::tap(const QString &tableName)
{
    AppScope *s = scope();
    if (!s)
        return;
    qInfo().noquote() << QStringLiteral("=== TAPPED TABLE ") + tableName + QStringLiteral(" ===");
    OrderTabsNotifier &tabs = s->get<OrderTabsNotifier>();
    // The action has to be decided before any selection, because selectOrCreateTableTab() makes
    // the tapped table the selected one and the answer would change.
    if (floormap::tapAction(tabs.tabs(), tabs.selectedTabId(), tableName) ==
        floormap::TapAction::openMenu) {
        s->get<RestaurantViewNotifier>().showMenu();
        return;
    }
    tabs.selectOrCreateTableTab(tableName);
}

void RestaurantFloorMapController::openTable(const QString &tableName)
{
    AppScope *s = scope();
    if (!s)
        return;
    // The tab is selected first, so the menu already opens on this table's order.
    s->get<OrderTabsNotifier>().selectOrCreateTableTab(tableName);
    s->get<RestaurantViewNotifier>().showMenu();
}
