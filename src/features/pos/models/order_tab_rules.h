#pragma once

#include "features/customer/models/customer.h"
#include "features/pos/models/cart_item.h"
#include "features/pos/models/discount_type.h"
#include "features/pos/models/order_tabs_state.h"
#include "features/pos/models/order_type.h"
#include "features/pos/models/product.h"

#include <QString>
#include <optional>

// The order-tab rules as pure functions: state in, state out. A rule that finds nothing to do
// (no such tab, line not in the tab, stock reached) gives the state back unchanged, so the
// notifier that applies it publishes nothing. "Active" is the tab whose id equals the selected
// id; lines are found by identity. Tab ids stay unique: a new tab whose natural id is taken gets
// "-2", "-3", ... appended.
namespace tabrules
{

// The first tab, "tab-1" / "Tab 1", selected.
[[nodiscard]] OrderTabsState initial();

// One more unit of `product` on the active tab: raises the first option-less line of the same
// product id while below the product's stock, or appends a line with the first of each option
// list (none when the stock is 0 or less).
[[nodiscard]] OrderTabsState addItem(OrderTabsState state, const Product &product);
// One more unit of a scanned `product` on the active tab, as addItem but whatever its stock: the
// article is in the cashier's hand, so a stock count of 0 is out of date.
[[nodiscard]] OrderTabsState addScannedItem(OrderTabsState state, const Product &product);
// Below 1 removes the line; otherwise at most the stock of the line's product.
[[nodiscard]] OrderTabsState updateQuantity(OrderTabsState state, const CartItem &line,
                                            qint64 quantity);
// Replaces the given options of a line; an omitted one keeps its value.
[[nodiscard]] OrderTabsState updateOptions(OrderTabsState state, const CartItem &line,
                                           std::optional<QString> color,
                                           std::optional<QString> size,
                                           std::optional<QString> third);
[[nodiscard]] OrderTabsState removeItem(OrderTabsState state, const CartItem &line);

[[nodiscard]] OrderTabsState setDiscountType(OrderTabsState state, DiscountType type);
[[nodiscard]] OrderTabsState setDiscountValue(OrderTabsState state, double value);
[[nodiscard]] OrderTabsState setOrderType(OrderTabsState state, OrderType type);
[[nodiscard]] OrderTabsState setPaymentMethod(OrderTabsState state, const QString &method);
// Attaches `customer` (none detaches) to the tab with the given discount (none and 0 when
// omitted).
[[nodiscard]] OrderTabsState setAttachedCustomer(OrderTabsState state, const QString &tabId,
                                                 std::optional<Customer> customer,
                                                 std::optional<DiscountType> discountType,
                                                 std::optional<double> discountValue);

// Appends a fresh tab "tab-<nowMs>" / "Tab <n+1>" and selects it.
[[nodiscard]] OrderTabsState addTab(OrderTabsState state, qint64 nowMs);
// Removes the tab (clears it when it is the only one); a closed active tab passes the selection
// to the tab now at its position, or the last one.
[[nodiscard]] OrderTabsState closeTab(OrderTabsState state, const QString &tabId);
// Empties the tab, keeping its id and name; the table number goes too.
[[nodiscard]] OrderTabsState clearTab(OrderTabsState state, const QString &tabId);
[[nodiscard]] OrderTabsState renameTab(OrderTabsState state, const QString &tabId,
                                       const QString &name);
// Selects the first tab of the table, or appends and selects a dine-in tab for it.
[[nodiscard]] OrderTabsState selectOrCreateTableTab(OrderTabsState state,
                                                    const QString &tableNumber);
// Back to the single tab "tab-1"; the selection is left as it is.
[[nodiscard]] OrderTabsState resetTabs(OrderTabsState state);
[[nodiscard]] OrderTabsState selectTab(OrderTabsState state, const QString &tabId);

// `base` when no tab has that id, else the first free of base-2, base-3, ...
[[nodiscard]] QString uniqueTabId(const QList<OrderTab> &tabs, const QString &base);

} // namespace tabrules
