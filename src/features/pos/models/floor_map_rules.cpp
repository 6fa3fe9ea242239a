/*
 * Derives the floor map's cards, layout and tap results purely from the tables and tabs passed in.
 * The path runs from the areas found, through effectiveArea, to cards, which joins each table of
 * that area to its bill. cards and tapAction share the billOf lookup, so the card marked selected
 * is the one whose tap opens the menu.
 */
#include "features/pos/models/floor_map_rules.h"

#include "core/format/money_text.h"
#include "features/pos/models/order.h"

#include <QDateTime>

namespace floormap
{

QStringList areas(const QList<RestaurantTable> &tables)
{
    QStringList result;
    for (const RestaurantTable &table : tables) {
        if (!result.contains(table.area()))
            result.append(table.area());
    }
    return result;
}

QString effectiveArea(const QString &selected, const QStringList &areas)
{
    // A selection whose area has disappeared falls back to the first area, so the map does not
    // stay on an area without tables.
    if (areas.isEmpty() || areas.contains(selected))
        return selected;
    return areas.first();
}

QString areaIcon(const QString &area)
{
    if (area == QLatin1String("Indoor Main Room"))
        return QString(QChar(0xEFED)); // chair
    if (area == QLatin1String("Bar Counter"))
        return QString(QChar(0xE540)); // local_bar
    if (area == QLatin1String("Outdoor Terrace"))
        return QString(QChar(0xE430)); // wb_sunny
    if (area == QLatin1String("VIP Room"))
        return QString(QChar(0xE0DA)); // vpn_key
    return QString(QChar(0xEAC6));     // table_restaurant
}

// "Table 1" is compared whole, so "Table 10" stays a rectangle; the other two match anywhere in
// the name, with case respected.
bool isRound(const QString &tableName)
{
    return tableName.contains(QLatin1String("Bar")) || tableName.contains(QLatin1String("VIP")) ||
           tableName == QLatin1String("Table 1");
}

// The pointer refers into `tabs`, so it holds just while that list exists and is not modified.
const OrderTab *billOf(const QList<OrderTab> &tabs, const QString &tableName)
{
    for (const OrderTab &tab : tabs) {
        if (tab.tableNumber() == tableName)
            return &tab;
    }
    return nullptr;
}

QList<FloorTable> cards(const QList<RestaurantTable> &tables, const QList<OrderTab> &tabs,
                        const QString &selectedTabId, const QString &area)
{
    QList<FloorTable> result;
    for (const RestaurantTable &table : tables) {
        if (table.area() != area)
            continue;
        FloorTable card;
        card.name = table.name();
        card.seats = table.seats();
        card.seatsText = QString::number(table.seats()) + QStringLiteral(" Seats");
        card.round = isRound(table.name());
        // Occupied and selected are independent: a tab without lines can be selected while its
        // table still counts as free and shows no amount. The fixed epoch time passed to the order
        // keeps the clock out of the result.
        if (const OrderTab *bill = billOf(tabs, table.name())) {
            card.occupied = !bill->cartItems().isEmpty();
            card.selected = bill->id() == selectedTabId;
            // The order total: lines less discount, plus the 10 % tax.
            if (card.occupied)
                card.billText =
                    moneyText(Order::fromTab(*bill, QDateTime::fromMSecsSinceEpoch(0)).total());
        }
        result.append(std::move(card));
    }
    return result;
}

int columns(double width)
{
    // Tested from the widest down with inclusive bounds: 900 gives 4 columns, 899.5 gives 3.
    if (width >= 900)
        return 4;
    if (width >= 600)
        return 3;
    return 2;
}

TapAction tapAction(const QList<OrderTab> &tabs, const QString &selectedTabId,
                    const QString &tableName)
{
    const OrderTab *bill = billOf(tabs, tableName);
    // The null test comes first, so a table without a tab yields selectTable even when no tab is
    // selected.
    return bill && bill->id() == selectedTabId ? TapAction::openMenu : TapAction::selectTable;
}

} // namespace floormap
