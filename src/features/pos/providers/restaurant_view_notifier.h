#pragma once

#include "core/state/notifier.h"
#include "features/pos/models/restaurant_view.h"

// Whether table service shows the floor map or the product menu (restaurantViewProvider); the
// floor map, cart panel and product grid replace it.
class RestaurantViewNotifier : public StateNotifier<RestaurantView>
{
    Q_OBJECT
    Q_PROPERTY(bool showsTables READ showsTables NOTIFY stateChanged)
public:
    using StateNotifier::StateNotifier;

    void set(RestaurantView view) { setState(view); }
    bool showsTables() const { return state() == RestaurantView::tables; }
    Q_INVOKABLE void showTables() { set(RestaurantView::tables); }
    Q_INVOKABLE void showMenu() { set(RestaurantView::menu); }

protected:
    void build() override { setState(RestaurantView::tables); }
};
