/*
 * Supplies the fixed list of tables, built on the first call and shared by later ones.
 */
#include "features/pos/models/restaurant_table.h"

const QList<RestaurantTable> &RestaurantTable::floorPlan()
{
    // The area names must be initialised before the list that copies them, and sharing one
    // variable keeps the spelling identical across an area's tables.
    static const QString main = QStringLiteral("Indoor Main Room");
    static const QString bar = QStringLiteral("Bar Counter");
    static const QString terrace = QStringLiteral("Outdoor Terrace");
    static const QString vip = QStringLiteral("VIP Room");
    // As a function-local static it is initialised once, even with concurrent first calls, and the
    // returned reference outlives the call. Ids run on across areas while names may not: t7 is
    // "Bar 1".
    static const QList<RestaurantTable> tables{
        {QStringLiteral("t1"), QStringLiteral("Table 1"), 2, main},
        {QStringLiteral("t2"), QStringLiteral("Table 2"), 2, main},
        {QStringLiteral("t3"), QStringLiteral("Table 3"), 4, main},
        {QStringLiteral("t4"), QStringLiteral("Table 4"), 4, main},
        {QStringLiteral("t5"), QStringLiteral("Table 5"), 6, main},
        {QStringLiteral("t6"), QStringLiteral("Table 6"), 6, main},
        {QStringLiteral("t7"), QStringLiteral("Bar 1"), 1, bar},
        {QStringLiteral("t8"), QStringLiteral("Bar 2"), 1, bar},
        {QStringLiteral("t9"), QStringLiteral("Bar 3"), 1, bar},
        {QStringLiteral("t10"), QStringLiteral("Table 10"), 4, terrace},
        {QStringLiteral("t11"), QStringLiteral("Table 11"), 4, terrace},
        {QStringLiteral("t12"), QStringLiteral("Table 12"), 2, terrace},
        {QStringLiteral("t13"), QStringLiteral("VIP Room"), 8, vip},
    };
    return tables;
}
