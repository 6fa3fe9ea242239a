#include "features/pos/providers/order_tabs_notifier.h"

#include "core/platform/clock.h"
#include "core/state/app_scope.h"

#include <QDebug>
#include <algorithm>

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
    return -1;
}

std::optional<QString> firstOf(const QStringList &options)
{
    return options.isEmpty() ? std::nullopt : std::optional<QString>(options.first());
}

// The tab with `line` replaced by `replacement` (or removed when none); none when the line is
// not in the tab.
std::optional<OrderTab> withLine(const OrderTab &tab, const CartItem &line,
                                 const std::optional<CartItem> &replacement)
{
    const qsizetype at = tab.cartItems().indexOf(line);
    if (at < 0)
        return std::nullopt;
    QList<CartItem> items = tab.cartItems();
    if (replacement)
        items[at] = *replacement;
    else
        items.removeAt(at);
    return tab.copyWith({.cartItems = std::move(items)});
}

} // namespace

OrderTabsNotifier::OrderTabsNotifier(AppScope &scope) : StateNotifier(scope) {}

void OrderTabsNotifier::build()
{
    setState(OrderTabsState{{OrderTab::fresh(kFirstTabId, kFirstTabName)}, kFirstTabId});
}

void OrderTabsNotifier::updateTab(const QString &tabId, const TabChange &change)
{
    const qsizetype at = indexOfTab(tabs(), tabId);
    if (at < 0)
        return;
    std::optional<OrderTab> next = change(tabs()[at]);
    if (!next)
        return;
    OrderTabsState state = this->state();
    state.tabs[at] = std::move(*next);
    setState(std::move(state));
}

QString OrderTabsNotifier::uniqueTabId(const QString &base) const
{
    if (indexOfTab(tabs(), base) < 0)
        return base;
    for (int n = 2;; ++n) {
        const QString candidate = base + QLatin1Char('-') + QString::number(n);
        if (indexOfTab(tabs(), candidate) < 0)
            return candidate;
    }
}

void OrderTabsNotifier::addItem(const Product &product)
{
    updateActiveTab([&product](const OrderTab &tab) -> std::optional<OrderTab> {
        const QList<CartItem> &items = tab.cartItems();
        for (qsizetype i = 0; i < items.size(); ++i) {
            const CartItem &line = items[i];
            if (line.product().id() != product.id() || line.selectedSize() ||
                line.selectedColor() || line.selectedThirdOption())
                continue;
            if (line.quantity() >= product.stock())
                return std::nullopt;
            QList<CartItem> next = items;
            next[i] = line.copyWith({.quantity = line.quantity() + 1});
            return tab.copyWith({.cartItems = std::move(next)});
        }
        if (product.stock() <= 0)
            return std::nullopt;
        QList<CartItem> next = items;
        next.append(CartItem({.product = product,
                              .quantity = 1,
                              .selectedSize = firstOf(product.sizes()),
                              .selectedColor = firstOf(product.colors()),
                              .selectedThirdOption = firstOf(product.thirdOptions())}));
        return tab.copyWith({.cartItems = std::move(next)});
    });
}

void OrderTabsNotifier::updateQuantity(const CartItem &line, qint64 quantity)
{
    if (quantity < 1) {
        removeItem(line);
        return;
    }
    const qint64 capped = std::min(quantity, line.product().stock());
    updateActiveTab([&](const OrderTab &tab) {
        return withLine(tab, line, line.copyWith({.quantity = capped}));
    });
}

void OrderTabsNotifier::updateOptions(const CartItem &line, std::optional<QString> color,
                                      std::optional<QString> size, std::optional<QString> third)
{
    updateActiveTab([&](const OrderTab &tab) {
        return withLine(
            tab, line,
            line.copyWith(
                {.selectedColor = color, .selectedSize = size, .selectedThirdOption = third}));
    });
}

void OrderTabsNotifier::removeItem(const CartItem &line)
{
    updateActiveTab([&](const OrderTab &tab) { return withLine(tab, line, std::nullopt); });
}

void OrderTabsNotifier::setDiscountType(DiscountType type)
{
    updateActiveTab([type](const OrderTab &tab) -> std::optional<OrderTab> {
        return tab.copyWith({.discountType = type});
    });
}

void OrderTabsNotifier::setDiscountValue(double value)
{
    updateActiveTab([value](const OrderTab &tab) -> std::optional<OrderTab> {
        return tab.copyWith({.discountValue = value});
    });
}

void OrderTabsNotifier::setOrderType(OrderType type)
{
    updateActiveTab([type](const OrderTab &tab) -> std::optional<OrderTab> {
        return tab.copyWith({.orderType = type});
    });
}

void OrderTabsNotifier::setPaymentMethod(const QString &method)
{
    updateActiveTab([&method](const OrderTab &tab) -> std::optional<OrderTab> {
        return tab.copyWith({.paymentMethod = method});
    });
}

void OrderTabsNotifier::setAttachedCustomer(const QString &tabId, std::optional<Customer> customer,
                                            std::optional<DiscountType> discountType,
                                            std::optional<double> discountValue)
{
    updateTab(tabId, [&](const OrderTab &tab) -> std::optional<OrderTab> {
        OrderTab::Fields fields = tab.fields();
        fields.selectedCustomer = customer;
        fields.discountType = discountType.value_or(DiscountType::none);
        fields.discountValue = discountValue.value_or(0.0);
        return OrderTab(std::move(fields));
    });
}

void OrderTabsNotifier::addTab()
{
    const qint64 now = scope().get<Clock>().now().toMSecsSinceEpoch();
    OrderTabsState state = this->state();
    const QString id = uniqueTabId(QStringLiteral("tab-") + QString::number(now));
    state.tabs.append(
        OrderTab::fresh(id, QStringLiteral("Tab ") + QString::number(state.tabs.size() + 1)));
    state.selectedTabId = id;
    setState(std::move(state));
}

void OrderTabsNotifier::closeTab(const QString &tabId)
{
    if (tabs().size() <= 1) {
        clearTab(tabId);
        return;
    }
    const qsizetype at = indexOfTab(tabs(), tabId);
    if (at < 0)
        return;
    OrderTabsState state = this->state();
    const bool wasActive = state.tabs[at].id() == state.selectedTabId;
    state.tabs.removeAt(at);
    if (wasActive)
        state.selectedTabId = (at < state.tabs.size() ? state.tabs[at] : state.tabs.last()).id();
    setState(std::move(state));
}

void OrderTabsNotifier::clearTab(const QString &tabId)
{
    updateTab(tabId, [](const OrderTab &tab) -> std::optional<OrderTab> {
        return OrderTab::fresh(tab.id(), tab.name());
    });
}

void OrderTabsNotifier::clearActiveTab()
{
    clearTab(selectedTabId());
}

void OrderTabsNotifier::renameTab(const QString &tabId, const QString &name)
{
    updateTab(tabId, [&name](const OrderTab &tab) -> std::optional<OrderTab> {
        return tab.copyWith({.name = name});
    });
}

void OrderTabsNotifier::selectOrCreateTableTab(const QString &tableNumber)
{
    qDebug().noquote() << QStringLiteral("=== selectOrCreateTableTab: ") + tableNumber +
                              QStringLiteral(" ===");
    OrderTabsState state = this->state();
    const auto existing =
        std::find_if(state.tabs.cbegin(), state.tabs.cend(),
                     [&](const OrderTab &tab) { return tab.tableNumber() == tableNumber; });
    if (existing != state.tabs.cend()) {
        state.selectedTabId = existing->id();
    } else {
        OrderTab::Fields fields;
        fields.id = uniqueTabId(QStringLiteral("table-tab-") + tableNumber);
        fields.name = tableNumber;
        fields.orderType = OrderType::dineIn;
        fields.tableNumber = tableNumber;
        state.selectedTabId = fields.id;
        state.tabs.append(OrderTab(std::move(fields)));
    }
    setState(std::move(state));
}

void OrderTabsNotifier::resetTabs()
{
    setState(OrderTabsState{{OrderTab::fresh(kFirstTabId, kFirstTabName)}, selectedTabId()});
}

void OrderTabsNotifier::selectTab(const QString &tabId)
{
    OrderTabsState state = this->state();
    state.selectedTabId = tabId;
    setState(std::move(state));
}
