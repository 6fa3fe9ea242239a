/*
 * Keeps the open tabs and the selected id together in one state value and publishes a new value
 * for each operation. A mutator hands the current state to a function of tabrules and passes the
 * result to setState(), so tabs and selection change in a single step. What the rules cannot know
 * is supplied here, such as the clock's time for a new tab.
 */
#include "features/pos/providers/order_tabs_notifier.h"

#include "core/platform/clock.h"
#include "core/state/app_scope.h"
#include "features/pos/models/order_tab_rules.h"

#include <QDebug>

OrderTabsNotifier::OrderTabsNotifier(AppScope &scope) : StateNotifier(scope) {}

void OrderTabsNotifier::build()
{
    setState(tabrules::initial());
}

void OrderTabsNotifier::addItem(const Product &product)
{
    setState(tabrules::addItem(state(), product));
}

void OrderTabsNotifier::addScannedItem(const Product &product)
{
    setState(tabrules::addScannedItem(state(), product));
}

void OrderTabsNotifier::updateQuantity(const CartItem &line, qint64 quantity)
{
    setState(tabrules::updateQuantity(state(), line, quantity));
}

void OrderTabsNotifier::updateOptions(const CartItem &line, std::optional<QString> color,
                                      std::optional<QString> size, std::optional<QString> third)
{
    setState(tabrules::updateOptions(state(), line, std::move(color), std::move(size),
                                     std::move(third)));
}

void OrderTabsNotifier::removeItem(const CartItem &line)
{
    setState(tabrules::removeItem(state(), line));
}

void OrderTabsNotifier::setDiscountType(DiscountType type)
{
    setState(tabrules::setDiscountType(state(), type));
}

void OrderTabsNotifier::setDiscountValue(double value)
{
    setState(tabrules::setDiscountValue(state(), value));
}

void OrderTabsNotifier::setOrderType(OrderType type)
{
    setState(tabrules::setOrderType(state(), type));
}

void OrderTabsNotifier::setPaymentMethod(const QString &method)
{
    setState(tabrules::setPaymentMethod(state(), method));
}

void OrderTabsNotifier::setAttachedCustomer(const QString &tabId, std::optional<Customer> customer,
                                            std::optional<DiscountType> discountType,
                                            std::optional<double> discountValue)
{
    // Customer and discount are published together, so no listener sees the new customer with the
    // old discount.
    setState(tabrules::setAttachedCustomer(state(), tabId, std::move(customer), discountType,
                                           discountValue));
}

void OrderTabsNotifier::addTab()
{
    // The time is read here and passed in, which keeps the rule free of a clock; at 1700000000000
    // ms the new id is "tab-1700000000000".
    setState(tabrules::addTab(state(), scope().get<Clock>().now().toMSecsSinceEpoch()));
}

void OrderTabsNotifier::closeTab(const QString &tabId)
{
    // With tabs A, B and C, closing the active B selects C, which moved into its place; closing an
    // active C selects B, now the last.
    setState(tabrules::closeTab(state(), tabId));
}

void OrderTabsNotifier::clearTab(const QString &tabId)
{
    setState(tabrules::clearTab(state(), tabId));
}

void OrderTabsNotifier::clearActiveTab()
{
    // The argument refers into the current state; the rule has finished reading it before
    // setState() replaces that state.
    clearTab(selectedTabId());
}

void OrderTabsNotifier::renameTab(const QString &tabId, const QString &name)
{
    setState(tabrules::renameTab(state(), tabId, name));
}

void OrderTabsNotifier::selectOrCreateTableTab(const QString &tableNumber)
{
    qDebug().noquote() << QStringLiteral("=== selectOrCreateTableTab: ") + tableNumber +
                              QStringLiteral(" ===");
    // Nothing is returned: the tab found or made is known afterwards by selectedTabId().
    setState(tabrules::selectOrCreateTableTab(state(), tableNumber));
}

void OrderTabsNotifier::resetTabs()
{
    // A caller that wants the new tab selected sets the id itself, as BusinessTemplateNotifier
    // does just before this call.
    setState(tabrules::resetTabs(state()));
}

void OrderTabsNotifier::selectTab(const QString &tabId)
{
    // ActiveTabNotifier works on the first tab if the selected id belongs to none.
    setState(tabrules::selectTab(state(), tabId));
}
