/*
 * Applies the register's changes to the set of open tabs. Each rule takes the state by value,
 * edits that copy and returns it. Changes to a single tab go through withTab(), or withActiveTab()
 * for the selected one, which look the tab up and run a callback; line edits add withLine(), which
 * looks up the cart line. A callback that returns no tab leaves the state as it was. Rules that
 * add, close or select tabs edit the list and the selected id directly and have to keep the two in
 * step.
 */
#include "features/pos/models/order_tab_rules.h"

#include <algorithm>
#include <functional>

namespace tabrules
{
namespace
{

const QString kFirstTabId = QStringLiteral("tab-1");
const QString kFirstTabName = QStringLiteral("Tab 1");

qsizetype indexOfTab(const QList<OrderTab> &tabs, const QString &tabId)
{
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        if (tabs[i].id() == tabId)
            return i;
    }
    // The callers test for a negative index before using it.
    return -1;
}

std::optional<QString> firstOf(const QStringList &options)
{
    // An empty option list gives no selection rather than an empty string, which addUnit() relies
    // on to recognise lines without options.
    return options.isEmpty() ? std::nullopt : std::optional<QString>(options.first());
}

using TabChange = std::function<std::optional<OrderTab>(const OrderTab &)>;

// The state with the tab `tabId` replaced by what `change` gives; unchanged when there is no
// such tab or `change` gives none.
OrderTabsState withTab(OrderTabsState state, const QString &tabId, const TabChange &change)
{
    const qsizetype at = indexOfTab(state.tabs, tabId);
    // Also the way out when the selected id names no tab, so rules on the active tab then do
    // nothing.
    if (at < 0)
        return state;
    std::optional<OrderTab> next = change(state.tabs[at]);
    if (next)
        state.tabs[at] = std::move(*next);
    return state;
}

OrderTabsState withActiveTab(OrderTabsState state, const TabChange &change)
{
    // Copied out first: the state is moved in the same call, and a reference into it would no
    // longer hold the id.
    const QString selected = state.selectedTabId;
    return withTab(std::move(state), selected, change);
}

// The tab with `line` replaced by `replacement` (or removed when none); none when the line is
// not in the tab.
std::optional<OrderTab> withLine(const OrderTab &tab, const CartItem &line,
                                 const std::optional<CartItem> &replacement)
{
    // indexOf() compares with CartItem's ==, so the caller must pass the line as it now stands in
    // the cart; a copy from before a change may not be found.
    const qsizetype at = tab.cartItems().indexOf(line);
    if (at < 0)
        return std::nullopt;
    // A copy of the list, since the tab is only readable; the line keeps its position when it is
    // replaced.
    QList<CartItem> items = tab.cartItems();
    if (replacement)
        items[at] = *replacement;
    else
        items.removeAt(at);
    return tab.copyWith({.cartItems = std::move(items)});
}

} // namespace

QString uniqueTabId(const QList<OrderTab> &tabs, const QString &base)
{
    if (indexOfTab(tabs, base) < 0)
        return base;
    // Ends because the list is finite: with "tab-5" and "tab-5-2" taken, the result is "tab-5-3".
    for (int n = 2;; ++n) {
        const QString candidate = base + QLatin1Char('-') + QString::number(n);
        if (indexOfTab(tabs, candidate) < 0)
            return candidate;
    }
}

OrderTabsState initial()
{
    // The list and the selection use the same constant, so the single tab starts out active.
    return OrderTabsState{{OrderTab::fresh(kFirstTabId, kFirstTabName)}, kFirstTabId};
}

namespace
{

OrderTabsState addUnit(OrderTabsState state, const Product &product, bool checkStock)
{
    // The captured reference to the product is sound because withActiveTab() runs the callback
    // before it returns.
    return withActiveTab(std::move(state), [&product, checkStock](const OrderTab &tab) {
        const QList<CartItem> &items = tab.cartItems();
        for (qsizetype i = 0; i < items.size(); ++i) {
            const CartItem &line = items[i];
            // Only a line with no option chosen can be raised. A line appended below with a first
            // size selected fails this test, so adding that product again appends another line.
            if (line.product().id() != product.id() || line.selectedSize() ||
                line.selectedColor() || line.selectedThirdOption())
                continue;
            // Stops at the first matching line instead of looking further: with stock 3 and 3 on
            // the line, nothing changes. The explicit optional type keeps all returns of the
            // lambda alike, as its deduced return type requires.
            if (checkStock && line.quantity() >= product.stock())
                return std::optional<OrderTab>();
            QList<CartItem> next = items;
            next[i] = line.copyWith({.quantity = line.quantity() + 1});
            return std::optional(tab.copyWith({.cartItems = std::move(next)}));
        }
        // Reached only when no line matched, so this guards the first unit of a new line.
        if (checkStock && product.stock() <= 0)
            return std::optional<OrderTab>();
        // The new line stores the product passed in, and updateQuantity() later reads the stock
        // from that stored product.
        QList<CartItem> next = items;
        next.append(CartItem({.product = product,
                              .quantity = 1,
                              .selectedSize = firstOf(product.sizes()),
                              .selectedColor = firstOf(product.colors()),
                              .selectedThirdOption = firstOf(product.thirdOptions())}));
        return std::optional(tab.copyWith({.cartItems = std::move(next)}));
    });
}

} // namespace

OrderTabsState addItem(OrderTabsState state, const Product &product)
{
    return addUnit(std::move(state), product, true);
}

OrderTabsState addScannedItem(OrderTabsState state, const Product &product)
{
    return addUnit(std::move(state), product, false);
}

OrderTabsState updateQuantity(OrderTabsState state, const CartItem &line, qint64 quantity)
{
    // Has to come before the cap, so that 0 or a negative number removes the line instead of being
    // stored as its quantity.
    if (quantity < 1)
        return removeItem(std::move(state), line);
    // Asking for 7 with a stock of 5 stores 5. The limit holds for scanned lines too, although
    // addScannedItem() can go past it.
    const qint64 capped = std::min(quantity, line.product().stock());
    return withActiveTab(std::move(state), [&](const OrderTab &tab) {
        return withLine(tab, line, line.copyWith({.quantity = capped}));
    });
}

OrderTabsState updateOptions(OrderTabsState state, const CartItem &line,
                             std::optional<QString> color, std::optional<QString> size,
                             std::optional<QString> third)
{
    return withActiveTab(std::move(state), [&](const OrderTab &tab) {
        return withLine(
            tab, line,
            line.copyWith(
                {.selectedColor = color, .selectedSize = size, .selectedThirdOption = third}));
    });
}

OrderTabsState removeItem(OrderTabsState state, const CartItem &line)
{
    return withActiveTab(std::move(state),
                         [&](const OrderTab &tab) { return withLine(tab, line, std::nullopt); });
}

OrderTabsState setDiscountType(OrderTabsState state, DiscountType type)
{
    return withActiveTab(std::move(state), [type](const OrderTab &tab) {
        return std::optional(tab.copyWith({.discountType = type}));
    });
}

OrderTabsState setDiscountValue(OrderTabsState state, double value)
{
    return withActiveTab(std::move(state), [value](const OrderTab &tab) {
        return std::optional(tab.copyWith({.discountValue = value}));
    });
}

OrderTabsState setOrderType(OrderTabsState state, OrderType type)
{
    return withActiveTab(std::move(state), [type](const OrderTab &tab) {
        return std::optional(tab.copyWith({.orderType = type}));
    });
}

OrderTabsState setPaymentMethod(OrderTabsState state, const QString &method)
{
    return withActiveTab(std::move(state), [&method](const OrderTab &tab) {
        return std::optional(tab.copyWith({.paymentMethod = method}));
    });
}

OrderTabsState setAttachedCustomer(OrderTabsState state, const QString &tabId,
                                   std::optional<Customer> customer,
                                   std::optional<DiscountType> discountType,
                                   std::optional<double> discountValue)
{
    return withTab(std::move(state), tabId, [&](const OrderTab &tab) {
        // Works on Fields because copyWith() would read an empty customer as "keep the present
        // one".
        OrderTab::Fields fields = tab.fields();
        fields.selectedCustomer = customer;
        // The discount is overwritten along with the customer, so detaching without a discount
        // also drops one that was set by hand.
        fields.discountType = discountType.value_or(DiscountType::none);
        fields.discountValue = discountValue.value_or(0.0);
        return std::optional(OrderTab(std::move(fields)));
    });
}

OrderTabsState addTab(OrderTabsState state, qint64 nowMs)
{
    // Two tabs added in the same millisecond would share the natural id; the second gets "-2".
    const QString id = uniqueTabId(state.tabs, QStringLiteral("tab-") + QString::number(nowMs));
    // The size is read before the append: with two tabs open the new one is named "Tab 3".
    state.tabs.append(
        OrderTab::fresh(id, QStringLiteral("Tab ") + QString::number(state.tabs.size() + 1)));
    state.selectedTabId = id;
    return state;
}

OrderTabsState closeTab(OrderTabsState state, const QString &tabId)
{
    // Keeps the list from becoming empty. The last tab is replaced by a fresh one under the same
    // id, so the selection still fits.
    if (state.tabs.size() <= 1)
        return clearTab(std::move(state), tabId);
    const qsizetype at = indexOfTab(state.tabs, tabId);
    if (at < 0)
        return state;
    // Must be settled before the removal, after which the index points at the next tab or past the
    // end.
    const bool wasActive = state.tabs[at].id() == state.selectedTabId;
    state.tabs.removeAt(at);
    // With A, B, C open, closing active B selects C, now at index 1; closing active C leaves index
    // 2 past the end and selects B. Closing an inactive tab leaves the selection alone.
    if (wasActive)
        state.selectedTabId = (at < state.tabs.size() ? state.tabs[at] : state.tabs.last()).id();
    return state;
}

OrderTabsState clearTab(OrderTabsState state, const QString &tabId)
{
    return withTab(std::move(state), tabId, [](const OrderTab &tab) {
        // Starting from fresh() resets customer, discount, order type and payment method as well
        // as the cart.
        return std::optional(OrderTab::fresh(tab.id(), tab.name()));
    });
}

OrderTabsState renameTab(OrderTabsState state, const QString &tabId, const QString &name)
{
    return withTab(std::move(state), tabId, [&name](const OrderTab &tab) {
        return std::optional(tab.copyWith({.name = name}));
    });
}

OrderTabsState selectOrCreateTableTab(OrderTabsState state, const QString &tableNumber)
{
    // A tab without a table number never equals the one asked for, so ordinary tabs are passed
    // over.
    const auto existing =
        std::find_if(state.tabs.cbegin(), state.tabs.cend(),
                     [&](const OrderTab &tab) { return tab.tableNumber() == tableNumber; });
    if (existing != state.tabs.cend()) {
        state.selectedTabId = existing->id();
        return state;
    }
    OrderTab::Fields fields;
    // Table "T4" gives "table-tab-T4", with a suffix if that id is in use.
    fields.id = uniqueTabId(state.tabs, QStringLiteral("table-tab-") + tableNumber);
    fields.name = tableNumber;
    fields.orderType = OrderType::dineIn;
    fields.tableNumber = tableNumber;
    // Read before the fields are moved into the new tab on the next step.
    state.selectedTabId = fields.id;
    state.tabs.append(OrderTab(std::move(fields)));
    return state;
}

OrderTabsState resetTabs(OrderTabsState state)
{
    // Carries over the old selected id, which may name a tab that is now gone; until a tab is
    // selected, rules on the active tab then change nothing.
    return OrderTabsState{{OrderTab::fresh(kFirstTabId, kFirstTabName)},
                          std::move(state.selectedTabId)};
}

OrderTabsState selectTab(OrderTabsState state, const QString &tabId)
{
    // The id isn't checked against the open tabs.
    state.selectedTabId = tabId;
    return state;
}

} // namespace tabrules
