/*
 * Derives what the register screen shows from four notifiers and keeps the results for QML to bind
 * to. Once a scope is attached, a state change in a watched notifier leads to refresh(), which
 * works out all five values anew through the posscreen rules and emits changed() only if one of
 * them differs. The layout constants and width questions go straight to the same rules and need no
 * scope.
 */
#include "pos_screen_controller.h"

#include "core/state/app_scope.h"
#include "features/pos/models/pos_screen_rules.h"
#include "features/pos/providers/active_features_notifier.h"
#include "features/pos/providers/active_order_notifier.h"
#include "features/pos/providers/restaurant_view_notifier.h"
#include "features/pos/providers/shift_notifier.h"

PosScreenController::PosScreenController(QObject *parent) : ScopedController(parent) {}

double PosScreenController::wideFrom()
{
    return posscreen::kWideFrom;
}

double PosScreenController::cartWidth()
{
    return posscreen::kCartWidth;
}

double PosScreenController::sheetInitial()
{
    return posscreen::kSheetInitial;
}

bool PosScreenController::isWide(double width) const
{
    return posscreen::isWide(width);
}

bool PosScreenController::floatingBarShown(double width, bool cartEmpty) const
{
    return posscreen::floatingBarShown(width, cartEmpty);
}

double PosScreenController::sheetFraction(double startFraction, double dragY, double height) const
{
    return posscreen::sheetFraction(startFraction, dragY, height);
}

void PosScreenController::onAttached(AppScope &scope)
{
    // One slot serves all four notifiers, because refresh() reads everything it needs itself and
    // does not care which of them changed.
    for (Notifier *watched : std::initializer_list<Notifier *>{
             &scope.get<ActiveFeaturesNotifier>(), &scope.get<ShiftNotifier>(),
             &scope.get<RestaurantViewNotifier>(), &scope.get<ActiveOrderNotifier>()})
        connect(watched, &Notifier::stateChanged, this, &PosScreenController::refresh);
    // The signals report later changes only, so the present state has to be read once here.
    refresh();
}

void PosScreenController::refresh()
{
    AppScope *s = scope();
    if (!s)
        return;
    const FeatureSet &features = s->get<ActiveFeaturesNotifier>().state();
    const Order &order = s->get<ActiveOrderNotifier>().state();
    const bool gate = posscreen::shiftGateShown(features, s->get<ShiftNotifier>().hasActiveShift());
    const bool map =
        posscreen::showsFloorMap(features, s->get<RestaurantViewNotifier>().showsTables());
    const bool empty = order.items().isEmpty();
    QString items = posscreen::itemsAddedText(posscreen::itemCount(order.items()));
    QString viewCart = posscreen::viewCartText(order.total());
    // changed() notifies all five properties, so this comparison spares their bindings when, say,
    // an order changes without altering its count, total or emptiness.
    if (gate == m_gateShown && map == m_showsFloorMap && empty == m_cartEmpty &&
        items == m_itemsAddedText && viewCart == m_viewCartText)
        return;
    // All five are stored before the signal goes out, so a handler that reads several of them sees
    // one consistent state.
    m_gateShown = gate;
    m_showsFloorMap = map;
    m_cartEmpty = empty;
    m_itemsAddedText = std::move(items);
    m_viewCartText = std::move(viewCart);
    Q_EMIT changed();
}
