#pragma once

#include "core/state/notifier.h"
#include "features/pos/models/order.h"

class ActiveTabNotifier;
class Clock;

// The live, priced order of the active tab (activeOrderProvider). Every change of the active tab
// (its cart, customer, discount, order type, table or payment method) builds a new order with a
// fresh receipt id and time from the clock, once per change.
class ActiveOrderNotifier : public StateNotifier<Order>
{
    Q_OBJECT
    Q_PROPERTY(Order order READ state NOTIFY stateChanged)
public:
    explicit ActiveOrderNotifier(AppScope &scope);

protected:
    void build() override;

private:
    ActiveTabNotifier &m_tab;
    Clock &m_clock;
};
