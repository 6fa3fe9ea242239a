#pragma once

#include "features/pos/models/cart_item.h"
#include "features/pos/models/discount_type.h"
#include "features/pos/models/order_type.h"

#include <QDateTime>
#include <QList>
#include <optional>

class OrderTab;

// The priced view of a sale. The amounts are computed on every call in double precision and are
// never rounded here; only their texts are.
class Order
{
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QList<CartItem> items READ items CONSTANT)
    Q_PROPERTY(QVariant customerName READ customerNameValue CONSTANT)
    Q_PROPERTY(QString discountType READ discountTypeName CONSTANT)
    Q_PROPERTY(double discountValue READ discountValue CONSTANT)
    Q_PROPERTY(QString orderType READ orderTypeName CONSTANT)
    Q_PROPERTY(QVariant tableNumber READ tableNumberValue CONSTANT)
    Q_PROPERTY(QVariant paymentMethod READ paymentMethodValue CONSTANT)
    Q_PROPERTY(QDateTime createdAt READ createdAt CONSTANT)
    Q_PROPERTY(QString status READ status CONSTANT)
    Q_PROPERTY(double subtotal READ subtotal CONSTANT)
    Q_PROPERTY(double discountAmount READ discountAmount CONSTANT)
    Q_PROPERTY(double taxAmount READ taxAmount CONSTANT)
    Q_PROPERTY(double total READ total CONSTANT)
public:
    static constexpr double kTaxRate = 0.1;

    struct Fields {
        QString id{};
        QList<CartItem> items{};
        std::optional<QString> customerName{};
        std::optional<QString> customerId{};
        std::optional<QString> customerGroupId{};
        DiscountType discountType = DiscountType::none;
        double discountValue = 0;
        OrderType orderType = OrderType::takeaway;
        std::optional<QString> tableNumber{};
        std::optional<QString> paymentMethod{};
        QDateTime createdAt{};
        QString status = QStringLiteral("completed");
        friend bool operator==(const Fields &, const Fields &) = default;
    };

    // What copyWith() changes; an omitted member keeps its value.
    struct Changes {
        std::optional<QDateTime> createdAt{};
        std::optional<QString> paymentMethod{};
    };

    Order() = default;
    explicit Order(Fields fields) : m(std::move(fields)) {}

    // The live order of a tab at `now`: the tab's lines (shared, not copied), customer, discount,
    // order type, table and payment method, with a receipt id and time taken from `now`.
    [[nodiscard]] static Order fromTab(const OrderTab &tab, const QDateTime &now);
    // "ORD-" followed by the milliseconds since the epoch without their first seven digits.
    static QString receiptIdAt(const QDateTime &now);

    const QString &id() const { return m.id; }
    const QList<CartItem> &items() const { return m.items; }
    const std::optional<QString> &customerName() const { return m.customerName; }
    const std::optional<QString> &customerId() const { return m.customerId; }
    const std::optional<QString> &customerGroupId() const { return m.customerGroupId; }
    DiscountType discountType() const { return m.discountType; }
    double discountValue() const { return m.discountValue; }
    OrderType orderType() const { return m.orderType; }
    const std::optional<QString> &tableNumber() const { return m.tableNumber; }
    const std::optional<QString> &paymentMethod() const { return m.paymentMethod; }
    const QDateTime &createdAt() const { return m.createdAt; }
    double taxRate() const { return kTaxRate; }
    const QString &status() const { return m.status; }
    const Fields &fields() const { return m; }

    // Sum of unit price times quantity over the lines.
    double subtotal() const;
    // percentage: subtotal * value / 100; cash: the value; none: 0. Never clamped.
    double discountAmount() const;
    // 10 % of the discounted subtotal.
    double taxAmount() const;
    // The discounted subtotal plus tax.
    double total() const;

    [[nodiscard]] Order copyWith(const Changes &changes) const;

    friend bool operator==(const Order &a, const Order &b) { return a.m == b.m; }

private:
    static QVariant value(const std::optional<QString> &v) { return v ? QVariant(*v) : QVariant(); }
    QVariant customerNameValue() const { return value(m.customerName); }
    QVariant tableNumberValue() const { return value(m.tableNumber); }
    QVariant paymentMethodValue() const { return value(m.paymentMethod); }
    QString discountTypeName() const { return enumName(m.discountType); }
    QString orderTypeName() const { return enumName(m.orderType); }

    Fields m;
};

Q_DECLARE_METATYPE(Order)
