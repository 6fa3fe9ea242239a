/*
 * Holds the state of one open order as a value that C++ code and Qt's property system can both
 * read. All data sits in a single Fields struct: the constructor takes it whole, the accessors
 * read from it, and copyWith() returns a changed copy. The private helpers turn optionals and
 * enums into QVariant and QString for the properties.
 */
#pragma once

#include "features/customer/models/customer.h"
#include "features/pos/models/cart_item.h"
#include "features/pos/models/discount_type.h"
#include "features/pos/models/order_type.h"

#include <QList>
#include <optional>

// One open order of the register: a walk-in sale, a parked basket or a table's bill. Immutable;
// every change builds a new tab.
class OrderTab
{
    // Gives a plain value type readable properties without QObject. They are CONSTANT because a
    // tab has no setters; a change arrives as a different tab.
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QList<CartItem> cartItems READ cartItems CONSTANT)
    Q_PROPERTY(QVariant selectedCustomer READ selectedCustomerValue CONSTANT)
    Q_PROPERTY(QString discountType READ discountTypeName CONSTANT)
    Q_PROPERTY(double discountValue READ discountValue CONSTANT)
    Q_PROPERTY(QString orderType READ orderTypeName CONSTANT)
    Q_PROPERTY(QVariant tableNumber READ tableNumberValue CONSTANT)
    Q_PROPERTY(QString paymentMethod READ paymentMethod CONSTANT)
public:
    // The defaults describe an empty takeaway sale. Code that needs a change copyWith() can't
    // express, such as detaching a customer or setting a table, fills this struct and constructs
    // the tab from it.
    struct Fields {
        QString id{};
        QString name{};
        QList<CartItem> cartItems{};
        std::optional<Customer> selectedCustomer{};
        DiscountType discountType = DiscountType::none;
        // Read together with discountType: Order::discountAmount() takes 10 as 10 percent for
        // percentage and as an amount of 10 for cash, and ignores it for none.
        double discountValue = 0;
        OrderType orderType = OrderType::takeaway;
        // Set for tabs opened by tabrules::selectOrCreateTableTab(), which also finds them again
        // by it.
        std::optional<QString> tableNumber{};
        QString paymentMethod = QStringLiteral("cash");
        // Compares member by member, so a new field joins tab equality without further code.
        friend bool operator==(const Fields &, const Fields &) = default;
    };

    // What copyWith() changes; an omitted member keeps its value. id and tableNumber are kept.
    struct Changes {
        std::optional<QList<CartItem>> cartItems{};
        std::optional<DiscountType> discountType{};
        std::optional<double> discountValue{};
        std::optional<QString> name{};
        std::optional<OrderType> orderType{};
        std::optional<QString> paymentMethod{};
        // One optional level only: empty says "unchanged", which leaves no way to say "no
        // customer".
        std::optional<Customer> selectedCustomer{};
    };

    OrderTab() = default;
    explicit OrderTab(Fields fields) : m(std::move(fields)) {}

    // Empty cart, no customer, no discount, takeaway, no table, paid in cash.
    static OrderTab fresh(QString id, QString name);

    const QString &id() const { return m.id; }
    const QString &name() const { return m.name; }
    const QList<CartItem> &cartItems() const { return m.cartItems; }
    const std::optional<Customer> &selectedCustomer() const { return m.selectedCustomer; }
    DiscountType discountType() const { return m.discountType; }
    double discountValue() const { return m.discountValue; }
    OrderType orderType() const { return m.orderType; }
    const std::optional<QString> &tableNumber() const { return m.tableNumber; }
    const QString &paymentMethod() const { return m.paymentMethod; }
    // The whole state to copy and edit as the start of a new tab.
    const Fields &fields() const { return m; }

    [[nodiscard]] OrderTab copyWith(const Changes &changes) const;

    // id, name, cartItems, customer (always null), selectedCustomer, discountType,
    // discountValue, orderType, tableNumber, paymentMethod.
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const OrderTab &a, const OrderTab &b) { return a.m == b.m; }

private:
    QVariant selectedCustomerValue() const
    {
        // An invalid QVariant stands for no customer, so a reader of the property can tell it from
        // a customer with empty fields.
        return m.selectedCustomer ? QVariant::fromValue(*m.selectedCustomer) : QVariant();
    }
    QString discountTypeName() const { return enumName(m.discountType); }
    QString orderTypeName() const { return enumName(m.orderType); }
    QVariant tableNumberValue() const
    {
        return m.tableNumber ? QVariant(*m.tableNumber) : QVariant();
    }

    Fields m;
};

// Lets QVariant carry a whole tab by value.
Q_DECLARE_METATYPE(OrderTab)
