#pragma once

#include "features/pos/models/order_tab.h"
#include "features/pos/models/restaurant_table.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>

// One table card of the floor map, derived from the table and the open order tabs.
struct FloorTable {
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(qint64 seats MEMBER seats)
    Q_PROPERTY(QString seatsText MEMBER seatsText)
    Q_PROPERTY(bool round MEMBER round)
    Q_PROPERTY(bool occupied MEMBER occupied)
    Q_PROPERTY(bool selected MEMBER selected)
    Q_PROPERTY(QString billText MEMBER billText)
public:
    QString name;
    qint64 seats = 0;
    QString seatsText;
    bool round = false;
    // The table's tab has at least one line.
    bool occupied = false;
    // The table's tab is the selected tab.
    bool selected = false;
    // "$" and the bill total; empty when the table is free.
    QString billText;
    friend bool operator==(const FloorTable &, const FloorTable &) = default;
};

// The floor map's rules as pure functions over the table list and the order tabs. A table's bill
// is the first tab whose table number equals the table's name.
namespace floormap
{

inline QString defaultArea()
{
    return QStringLiteral("Indoor Main Room");
}

// The distinct areas in first-appearance order.
[[nodiscard]] QStringList areas(const QList<RestaurantTable> &tables);
// `selected` when it is one of `areas`, else the first area (`selected` when there is none).
[[nodiscard]] QString effectiveArea(const QString &selected, const QStringList &areas);
// The icon (a Material Icons glyph) of an area's chip.
[[nodiscard]] QString areaIcon(const QString &area);
// Round for bar and VIP tables and "Table 1"; the others are rectangles.
[[nodiscard]] bool isRound(const QString &tableName);
// The table's bill, or null when it has none.
[[nodiscard]] const OrderTab *billOf(const QList<OrderTab> &tabs, const QString &tableName);
// The cards of `area`'s tables, in list order.
[[nodiscard]] QList<FloorTable> cards(const QList<RestaurantTable> &tables,
                                      const QList<OrderTab> &tabs, const QString &selectedTabId,
                                      const QString &area);
// Grid columns by the grid's width: 4 from 900, 3 from 600, else 2.
[[nodiscard]] int columns(double width);

// What a single tap on a table does: open the menu for the selected table's bill, or select
// (creating when missing) the table's tab and stay on the map.
enum class TapAction { openMenu, selectTable };
[[nodiscard]] TapAction tapAction(const QList<OrderTab> &tabs, const QString &selectedTabId,
                                  const QString &tableName);

} // namespace floormap

Q_DECLARE_METATYPE(FloorTable)
