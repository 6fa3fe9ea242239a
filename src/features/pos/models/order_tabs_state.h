#pragma once

#include "features/pos/models/order_tab.h"

#include <QList>
#include <QString>

// The open order tabs and the id of the selected one, changed together so that an operation that
// adds, closes or switches tabs is one change.
struct OrderTabsState {
    QList<OrderTab> tabs;  // never empty once built; ids are unique
    QString selectedTabId; // may name no tab (after resetTabs); see ActiveTabNotifier

    friend bool operator==(const OrderTabsState &, const OrderTabsState &) = default;
};
