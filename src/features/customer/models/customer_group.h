#pragma once

#include "features/pos/models/discount_type.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <nlohmann/json.hpp>

// A discount group that customers belong to.
class CustomerGroup
{
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString tenantId READ tenantId CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString discountType READ discountType CONSTANT)
    Q_PROPERTY(double discountValue READ discountValue CONSTANT)
public:
    struct Fields {
        QString id{};
        QString tenantId{};
        QString name{};
        QString discountType = QStringLiteral("none"); // as the server sent it
        double discountValue = 0;
        friend bool operator==(const Fields &, const Fields &) = default;
    };

    CustomerGroup() = default;
    explicit CustomerGroup(Fields fields) : m(std::move(fields)) {}

    // Reads the server's object; throws JsonReadError when id, tenant_id or name is missing or
    // not a string, or discount_type is neither a string nor null. discount_value never fails:
    // its text form is read as a decimal, 0 when that fails. created_at is ignored.
    [[nodiscard]] static CustomerGroup fromJson(const nlohmann::ordered_json &json);
    // id, tenant_id, name, discount_type, discount_value.
    nlohmann::ordered_json toJson() const;

    const QString &id() const { return m.id; }
    const QString &tenantId() const { return m.tenantId; }
    const QString &name() const { return m.name; }
    const QString &discountType() const { return m.discountType; }
    double discountValue() const { return m.discountValue; }
    const Fields &fields() const { return m; }

    // The discount this group gives to an attached customer.
    DiscountType discountKind() const { return discountTypeFromGroupText(m.discountType); }

    friend bool operator==(const CustomerGroup &a, const CustomerGroup &b) { return a.m == b.m; }

private:
    Fields m;
};

Q_DECLARE_METATYPE(CustomerGroup)
