#pragma once

#include "core/state/record_list_model.h"
#include "core/state/scoped_controller.h"
#include "features/customer/models/customer_group.h"
#include "features/pos/models/cart_panel_rules.h"

#include <QAbstractItemModel>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>

class CartLinesModel;

// One tab of the cart panel's tabs bar.
struct CartTabEntry {
    Q_GADGET
    Q_PROPERTY(QString tabId MEMBER tabId)
    Q_PROPERTY(QString name MEMBER name)
public:
    QString tabId;
    QString name;
    friend bool operator==(const CartTabEntry &, const CartTabEntry &) = default;
};

// One chip of the applicable promotions.
struct PromotionChip {
    Q_GADGET
    Q_PROPERTY(QString promotionId MEMBER promotionId)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(bool selected MEMBER selected)
public:
    QString promotionId;
    QString label;
    bool selected = false;
    friend bool operator==(const PromotionChip &, const PromotionChip &) = default;
};

// One segment of the order-type selector.
struct OrderTypeOption {
    Q_GADGET
    Q_PROPERTY(QString type MEMBER type)
    Q_PROPERTY(QString label MEMBER label)
public:
    QString type; // code name: "takeaway", "dineIn", "delivery"
    QString label;
    friend bool operator==(const OrderTypeOption &, const OrderTypeOption &) = default;
};

// The cart panel's logic: the active tab's texts, lines, promotions and totals, ready to draw,
// and the actions of its controls, each one operation on the register's state. It also corrects
// the active tab once the current frame is drawn when its order type is not offered or it
// carries a discount while discounts are switched off.
class CartPanelController : public ScopedController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel *tabs READ tabs CONSTANT)
    Q_PROPERTY(QAbstractItemModel *lines READ lines CONSTANT)
    Q_PROPERTY(QAbstractItemModel *promotions READ promotions CONSTANT)
    Q_PROPERTY(QAbstractItemModel *orderTypes READ orderTypes CONSTANT)
    Q_PROPERTY(QString selectedTabId READ selectedTabId NOTIFY viewChanged)
    Q_PROPERTY(bool cartEmpty READ cartEmpty NOTIFY viewChanged)
    Q_PROPERTY(bool showsTabCloseIcons READ showsTabCloseIcons NOTIFY viewChanged)
    Q_PROPERTY(bool showsTableLine READ showsTableLine NOTIFY viewChanged)
    Q_PROPERTY(QString tableLine READ tableLine NOTIFY viewChanged)
    Q_PROPERTY(bool showsCustomerCard READ showsCustomerCard NOTIFY viewChanged)
    Q_PROPERTY(bool hasCustomer READ hasCustomer NOTIFY viewChanged)
    Q_PROPERTY(QString customerName READ customerName NOTIFY viewChanged)
    Q_PROPERTY(QString customerGroupLine READ customerGroupLine NOTIFY viewChanged)
    Q_PROPERTY(bool showsOrderTypeSelector READ showsOrderTypeSelector NOTIFY viewChanged)
    Q_PROPERTY(QString selectedOrderType READ selectedOrderType NOTIFY viewChanged)
    Q_PROPERTY(bool showsOpenMenuButton READ showsOpenMenuButton NOTIFY viewChanged)
    Q_PROPERTY(bool showsPromotions READ showsPromotions NOTIFY promotionsShownChanged)
    Q_PROPERTY(bool showsDiscountButton READ showsDiscountButton NOTIFY viewChanged)
    Q_PROPERTY(QString discountButtonText READ discountButtonText NOTIFY viewChanged)
    Q_PROPERTY(bool discountActive READ discountActive NOTIFY viewChanged)
    Q_PROPERTY(bool hasDiscountPermission READ hasDiscountPermission NOTIFY viewChanged)
    Q_PROPERTY(QString paymentMethod READ paymentMethod NOTIFY viewChanged)
    Q_PROPERTY(QString subtotalText READ subtotalText NOTIFY viewChanged)
    Q_PROPERTY(bool showsDiscountRow READ showsDiscountRow NOTIFY viewChanged)
    Q_PROPERTY(QString discountRowLabel READ discountRowLabel NOTIFY viewChanged)
    Q_PROPERTY(QString discountRowAmount READ discountRowAmount NOTIFY viewChanged)
    Q_PROPERTY(QString taxText READ taxText NOTIFY viewChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY viewChanged)
    Q_PROPERTY(bool showsKitchenButton READ showsKitchenButton NOTIFY viewChanged)
    Q_PROPERTY(QString chargeText READ chargeText NOTIFY viewChanged)
    // The discount dialog as it opened (beginDiscountDialog): the preset shown as selected
    // ("none", "10", "20", "25", or "" for none of them) and the custom field's text.
    Q_PROPERTY(QString dialogPreset READ dialogPreset NOTIFY dialogChanged)
    Q_PROPERTY(QString dialogCustomText READ dialogCustomText NOTIFY dialogChanged)
public:
    explicit CartPanelController(QObject *parent = nullptr);
    ~CartPanelController() override;

    QAbstractItemModel *tabs();
    QAbstractItemModel *lines();
    CartLinesModel *linesModel() { return m_lines; }
    QAbstractItemModel *promotions();
    QAbstractItemModel *orderTypes();
    const cartpanel::PanelView &view() const { return m_view; }

    const QString &selectedTabId() const { return m_selectedTabId; }
    bool cartEmpty() const { return m_view.cartEmpty; }
    bool showsTabCloseIcons() const { return m_view.showsTabCloseIcons; }
    bool showsTableLine() const { return m_view.showsTableLine; }
    const QString &tableLine() const { return m_view.tableLine; }
    bool showsCustomerCard() const { return m_view.showsCustomerCard; }
    bool hasCustomer() const { return m_view.hasCustomer; }
    const QString &customerName() const { return m_view.customerName; }
    const QString &customerGroupLine() const { return m_view.customerGroupLine; }
    bool showsOrderTypeSelector() const { return m_view.showsOrderTypeSelector; }
    const QString &selectedOrderType() const { return m_view.selectedOrderType; }
    bool showsOpenMenuButton() const { return m_view.showsOpenMenuButton; }
    bool showsPromotions() const { return m_showsPromotions; }
    bool showsDiscountButton() const { return m_view.showsDiscountButton; }
    const QString &discountButtonText() const { return m_view.discountButtonText; }
    bool discountActive() const { return m_view.discountActive; }
    bool hasDiscountPermission() const { return m_view.hasDiscountPermission; }
    const QString &paymentMethod() const { return m_view.paymentMethod; }
    const QString &subtotalText() const { return m_view.subtotalText; }
    bool showsDiscountRow() const { return m_view.showsDiscountRow; }
    const QString &discountRowLabel() const { return m_view.discountRowLabel; }
    const QString &discountRowAmount() const { return m_view.discountRowAmount; }
    const QString &taxText() const { return m_view.taxText; }
    const QString &totalText() const { return m_view.totalText; }
    bool showsKitchenButton() const { return m_view.showsKitchenButton; }
    const QString &chargeText() const { return m_view.chargeText; }
    const QString &dialogPreset() const { return m_dialogPreset; }
    const QString &dialogCustomText() const { return m_dialogCustomText; }

    // Tabs bar.
    Q_INVOKABLE void selectTab(const QString &tabId);
    Q_INVOKABLE void closeTab(const QString &tabId);
    Q_INVOKABLE void addTab();
    // The rename dialog's answer: renames with the trimmed text unless it is empty.
    Q_INVOKABLE void renameTab(const QString &tabId, const QString &text);
    // Header.
    Q_INVOKABLE void clearCart();
    Q_INVOKABLE void detachCustomer();
    Q_INVOKABLE void chooseOrderType(const QString &type);
    // Shows the product menu instead of the floor map.
    Q_INVOKABLE void openMenu();
    // Lines, by row of `lines`.
    Q_INVOKABLE void removeLine(int row);
    Q_INVOKABLE void stepQuantity(int row, int delta);
    Q_INVOKABLE void chooseSize(int row, int entry);
    Q_INVOKABLE void chooseColor(int row, int entry);
    Q_INVOKABLE void chooseThirdOption(int row, int entry);
    // Footer.
    // A tap on a promotion chip: picks it and applies its amount as a cash discount, or, when it
    // is the picked one, drops it and the discount.
    Q_INVOKABLE void togglePromotion(const QString &promotionId);
    Q_INVOKABLE void choosePaymentMethod(const QString &method);
    Q_INVOKABLE void sendToKitchen();
    // Discount dialog: reads the tab's discount once as the dialog opens.
    Q_INVOKABLE void beginDiscountDialog();
    // "none", "10", "20" or "25".
    Q_INVOKABLE void choosePreset(const QString &preset);
    // Applies a custom cash discount; false (and nothing changes) when the text is not a number
    // above 0.
    Q_INVOKABLE bool applyCustomDiscount(const QString &text);

Q_SIGNALS:
    void viewChanged();
    void promotionsShownChanged();
    void dialogChanged();

private:
    void onAttached(AppScope &scope) override;
    // The customer groups the attached customer's group name is looked up in.
    QList<CustomerGroup> customerGroups();
    void refreshTabs();
    void refreshLines();
    void refreshPromotions();
    void refreshView();
    void scheduleCorrections();
    void applyCorrections();
    CartItem lineAt(int row) const;

    RecordListModel<CartTabEntry> *m_tabs;
    CartLinesModel *m_lines;
    RecordListModel<PromotionChip> *m_promotions;
    RecordListModel<OrderTypeOption> *m_orderTypes;
    cartpanel::PanelView m_view;
    QString m_selectedTabId;
    bool m_showsPromotions = false;
    bool m_correctionPosted = false;
    QString m_dialogPreset;
    QString m_dialogCustomText;
};

Q_DECLARE_METATYPE(CartTabEntry)
Q_DECLARE_METATYPE(PromotionChip)
Q_DECLARE_METATYPE(OrderTypeOption)
