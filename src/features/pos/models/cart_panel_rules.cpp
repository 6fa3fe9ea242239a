/*
 * Computes the cart panel's texts, choices and visibility flags from values passed in, keeping no
 * state. The small functions each hold one rule and can be called alone; panelView() combines many
 * of them into one ready-to-draw snapshot. It takes the money amounts from the order, and the
 * choices such as customer, order type and payment method from the tab.
 */
#include "features/pos/models/cart_panel_rules.h"

#include "core/format/decimal_text.h"
#include "core/format/money_text.h"

namespace cartpanel
{

QString amountText(double amount)
{
    return moneyText(amount);
}

QString chargeText(double total, const QString &paymentMethod)
{
    return QStringLiteral("Charge ") + moneyText(total) + QStringLiteral(" via ") +
           paymentMethod.toUpper();
}

// An active promotion hides the manual discount: with one set, type and value are not looked at.
// Otherwise type decides how value is read, so 15 is "$15.00" as cash and "15%" as a percentage.
QString discountButtonText(const std::optional<AppliedPromotion> &active, DiscountType type,
                           double value)
{
    if (active)
        return QStringLiteral("Promo: ") + promotionChipText(*active);
    switch (type) {
    case DiscountType::cash:
        return QStringLiteral("Discount: ") + moneyText(value) + QStringLiteral(" Off");
    case DiscountType::percentage:
        return QStringLiteral("Discount: ") + percentText(value) + QStringLiteral(" Off");
    case DiscountType::none:
        break;
    }
    return QStringLiteral("Apply Discount");
}

QString discountRowLabel(DiscountType type, double value)
{
    // Any type but percentage reads "Cash", including none, so the label makes sense just for a
    // row that has a discount to show.
    const QString kind =
        type == DiscountType::percentage ? percentText(value) : QStringLiteral("Cash");
    return QStringLiteral("Discount (") + kind + QLatin1Char(')');
}

QString promotionChipText(const AppliedPromotion &promotion)
{
    return promotion.promotionName() + QStringLiteral(" (") +
           discountMoneyText(promotion.discountAmount()) + QLatin1Char(')');
}

QString kitchenNotice(const QString &tabName)
{
    return QStringLiteral("KOT order sent to kitchen for ") + tabName + QLatin1Char('!');
}

QString unitPriceText(double price)
{
    return moneyText(price) + QStringLiteral(" each");
}

// At most one of the two parts is filled. Percentage 20 selects a preset and leaves the text
// empty, cash 7.5 selects nothing and gives "7.50", and percentage 15 leaves both unset.
DiscountDialogState discountDialogState(DiscountType type, double value)
{
    DiscountDialogState state;
    switch (type) {
    case DiscountType::none:
        state.selected = DiscountPreset::noDiscount;
        break;
    case DiscountType::percentage:
        // Exact comparison: a 10.5 % group discount is none of the presets.
        if (value == 10)
            state.selected = DiscountPreset::tenPercent;
        else if (value == 20)
            state.selected = DiscountPreset::twentyPercent;
        else if (value == 25)
            state.selected = DiscountPreset::twentyFivePercent;
        break;
    case DiscountType::cash:
        state.customText = fixedDecimalText(value, 2);
        break;
    }
    return state;
}

// The inverse of discountDialogState() for the presets: feeding the result back in selects the
// same preset. That holds only while the numbers in both switches agree.
DiscountChoice presetDiscount(DiscountPreset preset)
{
    switch (preset) {
    case DiscountPreset::noDiscount:
        break;
    case DiscountPreset::tenPercent:
        return {DiscountType::percentage, 10};
    case DiscountPreset::twentyPercent:
        return {DiscountType::percentage, 20};
    case DiscountPreset::twentyFivePercent:
        return {DiscountType::percentage, 25};
    }
    return {DiscountType::none, 0};
}

std::optional<double> customCashDiscount(const QString &text)
{
    const std::optional<double> value = parseDecimal(text);
    // Written as a negated comparison so that NaN is refused along with zero and negative numbers;
    // a plain "<= 0" would let NaN through.
    if (!value || !(*value > 0))
        return std::nullopt;
    return value;
}

// The order of these tests matters beyond display: the first entry is the fallback that
// orderTypeSelection() and orderTypeCorrection() use.
QList<OrderType> offeredOrderTypes(const FeatureSet &features)
{
    QList<OrderType> offered;
    if (features.contains(FeatureFlag::orderTypeTakeaway))
        offered.append(OrderType::takeaway);
    if (features.contains(FeatureFlag::orderTypeDineIn))
        offered.append(OrderType::dineIn);
    if (features.contains(FeatureFlag::orderTypeDelivery))
        offered.append(OrderType::delivery);
    return offered;
}

QString orderTypeLabel(OrderType type)
{
    switch (type) {
    case OrderType::takeaway:
        break;
    case OrderType::dineIn:
        return QStringLiteral("Dine-in");
    case OrderType::delivery:
        return QStringLiteral("Delivery");
    }
    return QStringLiteral("Takeaway");
}

// Decides what to display and so always has an answer. For dine-in with takeaway and delivery
// offered it gives takeaway, as orderTypeCorrection() does; with nothing offered it still gives
// takeaway, while the correction gives none and leaves the tab alone.
OrderType orderTypeSelection(OrderType current, const QList<OrderType> &offered)
{
    if (offered.contains(current))
        return current;
    return offered.isEmpty() ? OrderType::takeaway : offered.first();
}

std::optional<OrderType> orderTypeCorrection(OrderType current, const QList<OrderType> &offered)
{
    if (offered.isEmpty() || offered.contains(current))
        return std::nullopt;
    return offered.first();
}

bool needsDiscountCorrection(const FeatureSet &features, DiscountType type)
{
    // The type alone decides, so a discount of value 0 still counts as one to remove.
    return !features.contains(FeatureFlag::discount) && type != DiscountType::none;
}

QString customerGroupLine(const Customer &customer, const QList<CustomerGroup> &groups)
{
    // This text stays when the customer has no group id or when no group in the list carries that
    // id. If ids repeat, the first match wins.
    QString groupName = QStringLiteral("Walk-in");
    if (customer.groupId()) {
        for (const CustomerGroup &group : groups) {
            if (group.id() == *customer.groupId()) {
                groupName = group.name();
                break;
            }
        }
    }
    const std::optional<QString> &phone = customer.phone();
    // Trimming serves just the test for blankness; a phone with other characters is shown exactly
    // as stored.
    const QString phoneText =
        phone && !phone->trimmed().isEmpty() ? *phone : QStringLiteral("No Phone");
    return QStringLiteral("Group: ") + groupName + QStringLiteral(" (") + phoneText +
           QLatin1Char(')');
}

bool showsTabCloseIcons(qsizetype tabCount)
{
    return tabCount > 1;
}

std::optional<QString> renamedTabName(const QString &text)
{
    QString name = text.trimmed();
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

namespace
{
// Keeps the order and number of the values, so an entry's position is also the position of its
// option in the product's list.
QStringList entries(const QString &prefix, const QStringList &values)
{
    QStringList out;
    out.reserve(values.size());
    for (const QString &value : values)
        out.append(prefix + value);
    return out;
}
} // namespace

QStringList sizeEntries(const Product &product)
{
    return entries(QStringLiteral("Size: "), product.sizes());
}

QStringList colorEntries(const Product &product)
{
    return entries(QStringLiteral("Color: "), product.colors());
}

QStringList thirdOptionEntries(const Product &product)
{
    return entries(product.thirdOptionName() + QStringLiteral(": "), product.thirdOptions());
}

PanelView panelView(const PanelInputs &in)
{
    const OrderTab &tab = in.tab;
    const Order &order = in.order;
    const FeatureSet &features = in.features;
    const bool tables = features.contains(FeatureFlag::tableManagement);

    PanelView view;
    view.cartEmpty = tab.cartItems().isEmpty();
    view.showsTabCloseIcons = showsTabCloseIcons(in.tabCount);

    // Both conditions are needed: a tab may still carry a table number after table management is
    // switched off.
    view.showsTableLine = tables && tab.tableNumber().has_value();
    if (view.showsTableLine)
        view.tableLine = QStringLiteral("Dining Table: ") + tab.name();
    view.showsCustomerCard = features.contains(FeatureFlag::customerSelection);
    // The customer's fields are filled even when the card is hidden, so showsCustomerCard has to
    // be checked separately from hasCustomer.
    if (const std::optional<Customer> &customer = tab.selectedCustomer()) {
        view.hasCustomer = true;
        view.customerName = customer->name();
        view.customerGroupLine = customerGroupLine(*customer, in.customerGroups);
    }
    const QList<OrderType> offered = offeredOrderTypes(features);
    // With a single type there is nothing to choose. The selection below is computed regardless,
    // so it has a value even when the selector is hidden.
    view.showsOrderTypeSelector = offered.size() >= 2;
    view.selectedOrderType = enumName(orderTypeSelection(tab.orderType(), offered));

    view.showsOpenMenuButton =
        view.cartEmpty && tables && in.restaurantView == RestaurantView::tables;

    view.showsDiscountButton = features.contains(FeatureFlag::discount);
    view.discountButtonText =
        discountButtonText(in.activePromotion, tab.discountType(), tab.discountValue());
    // Follows the chosen type, not the amount: a cash discount of 0 marks the button active, yet
    // the summary row below stays hidden because it needs an amount above 0.
    view.discountActive = in.activePromotion || tab.discountType() != DiscountType::none;
    view.hasDiscountPermission = in.hasDiscountPermission;
    view.paymentMethod = tab.paymentMethod();

    const double discount = order.discountAmount();
    const double total = order.total();
    view.subtotalText = amountText(order.subtotal());
    view.showsDiscountRow = discount > 0;
    if (view.showsDiscountRow) {
        // The label comes from the order, like the amount beside it, whereas the button text above
        // uses the tab's discount.
        view.discountRowLabel = discountRowLabel(order.discountType(), order.discountValue());
        // The order holds the discount as a positive number; negating it turns 3.3 into "-$3.30".
        view.discountRowAmount = amountText(-discount);
    }
    view.taxText = amountText(order.taxAmount());
    view.totalText = amountText(total);
    view.showsKitchenButton = features.contains(FeatureFlag::kitchenOrder);
    view.chargeText = chargeText(total, tab.paymentMethod());
    return view;
}

} // namespace cartpanel
