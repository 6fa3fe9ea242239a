/*
 * Publishes the list from RestaurantTable::floorPlan() when built; it has no setter, and the
 * property is CONSTANT, so bindings expect no change.
 */
#pragma once

#include "core/state/notifier.h"
#include "features/pos/models/restaurant_table.h"

// The restaurant's fixed table list (restaurantTablesProvider).
class RestaurantTablesNotifier : public StateNotifier<QList<RestaurantTable>>
{
    Q_OBJECT
    Q_PROPERTY(QList<RestaurantTable> tables READ state CONSTANT)
public:
    using StateNotifier::StateNotifier;

protected:
    void build() override { setState(RestaurantTable::floorPlan()); }
};
