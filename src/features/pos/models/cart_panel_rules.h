#pragma once

#include "features/customer/models/customer.h"
#include "features/customer/models/customer_group.h"
#include "features/pos/models/discount_type.h"
#include "features/pos/models/feature_set.h"
#include "features/pos/models/order.h"
#include "features/pos/models/order_tab.h"
#include "features/pos/models/order_type.h"
#include "features/pos/models/promotion.h"
#include "features/pos/models/restaurant_view.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The cart panel's texts and choices as pure functions of the register's state.
namespace cartpanel
{

// A summary amount: "$12.50", a negative one "-$3.30".
[[nodiscard]] QString amountText(double amount);
// "Charge $12.50 via CARD": the total and the method in capitals.
[[nodiscard]] QString chargeText(double total, const QString &paymentMethod);
// The discount button: "Promo: <name> (-$<amount>)" for an active promotion, else "Discount: $7.50
// Off" (cash) or "Discount: 15% Off" (percentage), else "Apply Discount".
[[nodiscard]] QString discountButtonText(const std::optional<AppliedPromotion> &active,
                                         DiscountType type, double value);
// The summary row's label: "Discount (Cash)" or "Discount (15%)".
[[nodiscard]] QString discountRowLabel(DiscountType type, double value);
// A promotion chip: "<name> (-$<amount>)".
[[nodiscard]] QString promotionChipText(const AppliedPromotion &promotion);
// "KOT order sent to kitchen for <tab name>!"
[[nodiscard]] QString kitchenNotice(const QString &tabName);
// "$3.50 each"
[[nodiscard]] QString unitPriceText(double price);

// The discount dialog's preset choices.
enum class DiscountPreset { noDiscount, tenPercent, twentyPercent, twentyFivePercent };
// What the dialog shows when it opens: the preset shown as selected (none for a cash discount or
// any other percentage) and the custom field's text (a cash value with 2 decimals, else empty).
struct DiscountDialogState {
    std::optional<DiscountPreset> selected;
    QString customText;
    friend bool operator==(const DiscountDialogState &, const DiscountDialogState &) = default;
};
[[nodiscard]] DiscountDialogState discountDialogState(DiscountType type, double value);
// The discount a preset sets.
struct DiscountChoice {
    DiscountType type = DiscountType::none;
    double value = 0;
    friend bool operator==(const DiscountChoice &, const DiscountChoice &) = default;
};
[[nodiscard]] DiscountChoice presetDiscount(DiscountPreset preset);
// The custom cash discount typed in the dialog: a number above 0, else none (nothing changes).
[[nodiscard]] std::optional<double> customCashDiscount(const QString &text);

// The order types switched on, in the fixed order takeaway, dine-in, delivery.
[[nodiscard]] QList<OrderType> offeredOrderTypes(const FeatureSet &features);
// "Takeaway", "Dine-in", "Delivery".
[[nodiscard]] QString orderTypeLabel(OrderType type);
// The segment shown as chosen: the current type when offered, else the first offered one
// (takeaway when none is).
[[nodiscard]] OrderType orderTypeSelection(OrderType current, const QList<OrderType> &offered);
// The type the tab must be corrected to: the first offered one when the current type is not
// offered; none when it is, or when nothing is offered.
[[nodiscard]] std::optional<OrderType> orderTypeCorrection(OrderType current,
                                                           const QList<OrderType> &offered);
// Whether a discount on the tab must be removed: the discount feature is off and the tab
// carries a discount type other than none.
[[nodiscard]] bool needsDiscountCorrection(const FeatureSet &features, DiscountType type);

// "Group: <group name> (<phone>)": the group whose id is the customer's ("Walk-in" when there is
// none or it is not among `groups`), the phone "No Phone" when the customer has none.
[[nodiscard]] QString customerGroupLine(const Customer &customer,
                                        const QList<CustomerGroup> &groups);

// Close icons are offered only while more than one tab is open.
[[nodiscard]] bool showsTabCloseIcons(qsizetype tabCount);
// The new name of a renamed tab: the trimmed text, none when that is empty.
[[nodiscard]] std::optional<QString> renamedTabName(const QString &text);

// A line's option drop-down entries: "Size: <size>", "Color: <colour>", "<third name>: <value>".
[[nodiscard]] QStringList sizeEntries(const Product &product);
[[nodiscard]] QStringList colorEntries(const Product &product);
[[nodiscard]] QStringList thirdOptionEntries(const Product &product);

// What the panel reads from the register's state.
struct PanelInputs {
    OrderTab tab;
    Order order;
    qsizetype tabCount = 1;
    FeatureSet features;
    RestaurantView restaurantView = RestaurantView::tables;
    std::optional<AppliedPromotion> activePromotion;
    bool hasDiscountPermission = false;
    QList<CustomerGroup> customerGroups;
};

// Everything the panel shows outside its lists, ready to draw.
struct PanelView {
    bool cartEmpty = true;
    bool showsTabCloseIcons = false;
    // Header.
    bool showsTableLine = false;
    QString tableLine;
    bool showsCustomerCard = false;
    bool hasCustomer = false;
    QString customerName;
    QString customerGroupLine;
    bool showsOrderTypeSelector = false;
    QString selectedOrderType; // its code name
    // Empty cart.
    bool showsOpenMenuButton = false;
    // Footer.
    bool showsDiscountButton = false;
    QString discountButtonText;
    bool discountActive = false;
    bool hasDiscountPermission = false;
    QString paymentMethod;
    QString subtotalText;
    bool showsDiscountRow = false;
    QString discountRowLabel;
    QString discountRowAmount;
    QString taxText;
    QString totalText;
    bool showsKitchenButton = false;
    QString chargeText;
    friend bool operator==(const PanelView &, const PanelView &) = default;
};

[[nodiscard]] PanelView panelView(const PanelInputs &in);

} // namespace cartpanel
