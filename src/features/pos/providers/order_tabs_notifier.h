#pragma once

#include "core/state/notifier.h"
#include "features/pos/models/order_tab.h"
#include "features/pos/providers/order_tabs_state.h"

#include <functional>
#include <optional>

// Owns the open order tabs (orderTabsProvider) and the selected tab id; every change to a tab's
// cart, discount, customer, order type or payment method goes through here, one change each.
//
// "Active" is the tab whose id equals the selected id; an operation on the active tab does
// nothing when no tab has that id. Lines are found by identity. Tab ids stay unique: a new tab
// whose natural id is taken gets "-2", "-3", ... appended.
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

private:
    using TabChange = std::function<std::optional<OrderTab>(const OrderTab &)>;
    // Replaces the tab with `tabId` by what `change` gives; nothing when there is no such tab
    // or `change` gives none.
    void updateTab(const QString &tabId, const TabChange &change);
    void updateActiveTab(const TabChange &change) { updateTab(selectedTabId(), change); }
    // `base` when no tab has that id, else the first free of base-2, base-3, ...
    QString uniqueTabId(const QString &base) const;
};
