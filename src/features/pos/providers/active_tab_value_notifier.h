#pragma once

#include "core/state/app_scope.h"
#include "core/state/notifier.h"
#include "features/pos/providers/active_tab_notifier.h"

// One field of the active tab as a value of its own, so a reader of the discount is not woken by
// a change of the cart.
template <typename T, auto Getter> class ActiveTabValueNotifier : public StateNotifier<T>
{
public:
    explicit ActiveTabValueNotifier(AppScope &scope)
        : StateNotifier<T>(scope), m_tab(scope.get<ActiveTabNotifier>())
    {
        this->watch(m_tab);
    }

protected:
    void build() override { this->setState(T((m_tab.state().*Getter)())); }

private:
    ActiveTabNotifier &m_tab;
};

// cartProvider and the other values derived from the active tab.
using CartNotifier = ActiveTabValueNotifier<QList<CartItem>, &OrderTab::cartItems>;
using DiscountTypeNotifier = ActiveTabValueNotifier<DiscountType, &OrderTab::discountType>;
using DiscountValueNotifier = ActiveTabValueNotifier<double, &OrderTab::discountValue>;
using OrderTypeNotifier = ActiveTabValueNotifier<OrderType, &OrderTab::orderType>;
using TableNumberNotifier = ActiveTabValueNotifier<std::optional<QString>, &OrderTab::tableNumber>;
using SelectedPaymentMethodNotifier = ActiveTabValueNotifier<QString, &OrderTab::paymentMethod>;
