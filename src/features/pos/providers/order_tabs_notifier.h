#pragma once

#include "core/state/notifier.h"
#include "features/pos/models/order_tab.h"
#include "features/pos/models/order_tabs_state.h"

#include <optional>

// Owns the open order tabs (orderTabsProvider) and the selected tab id; every change to a tab's
// cart, discount, customer, order type or payment method goes through here, one change each.
// The rules are the pure functions of features/pos/models/order_tab_rules.h (documented there);
// each operation applies one and publishes the result.
class OrderTabsNotifier : public StateNotifier<OrderTabsState>
{
    Q_OBJECT
    Q_PROPERTY(QList<OrderTab> tabs READ tabs NOTIFY stateChanged)
    Q_PROPERTY(QString selectedTabId READ selectedTabId NOTIFY stateChanged)
public:
    explicit OrderTabsNotifier(AppScope &scope);

    const QList<OrderTab> &tabs() const { return state().tabs; }
    const QString &selectedTabId() const { return state().selectedTabId; }

    // One more unit of `product`: raises the first option-less line of the same product id while
    // below the product's stock, or appends a line with the first of each option list.
    void addItem(const Product &product);
    // One more unit of a scanned product, whatever its stock (tabrules::addScannedItem).
    void addScannedItem(const Product &product);
    // Below 1 removes the line; otherwise at most the stock of the line's product.
    void updateQuantity(const CartItem &line, qint64 quantity);
    // Replaces the given options of a line; an omitted one keeps its value.
    void updateOptions(const CartItem &line, std::optional<QString> color,
                       std::optional<QString> size, std::optional<QString> third);
    void removeItem(const CartItem &line);
    void setDiscountType(DiscountType type);
    void setDiscountValue(double value);
    void setOrderType(OrderType type);
    void setPaymentMethod(const QString &method);
    // Attaches `customer` (none detaches) with the given discount (none and 0 when omitted).
    void setAttachedCustomer(const QString &tabId, std::optional<Customer> customer = {},
                             std::optional<DiscountType> discountType = {},
                             std::optional<double> discountValue = {});
    // Appends a fresh tab "tab-<ms>" / "Tab <n+1>" and selects it.
    void addTab();
    // Removes the tab (clears it when it is the only one); a closed active tab passes the
    // selection to the tab now at its position, or the last one.
    void closeTab(const QString &tabId);
    // Empties the tab, keeping its id and name; the table number goes too.
    void clearTab(const QString &tabId);
    void clearActiveTab();
    void renameTab(const QString &tabId, const QString &name);
    // Selects the first tab of the table, or appends and selects a dine-in tab for it.
    void selectOrCreateTableTab(const QString &tableNumber);
    // Back to the single tab "tab-1"; the selection is left as it is.
    void resetTabs();
    // Makes `tabId` the selected id (selectedTabIdProvider's setter).
    void selectTab(const QString &tabId);

protected:
    void build() override;
};
