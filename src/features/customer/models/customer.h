#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>
#include <nlohmann/json.hpp>
#include <optional>

// A loyalty member as the server returns it.
class Customer
{
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString tenantId READ tenantId CONSTANT)
    Q_PROPERTY(QVariant groupId READ groupIdValue CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QVariant phone READ phoneValue CONSTANT)
    Q_PROPERTY(QVariant email READ emailValue CONSTANT)
    Q_PROPERTY(QVariant memberCode READ memberCodeValue CONSTANT)
    Q_PROPERTY(QVariant notes READ notesValue CONSTANT)
public:
    struct Fields {
        QString id{};
        QString tenantId{};
        std::optional<QString> groupId{};
        QString name{};
        std::optional<QString> phone{};
        std::optional<QString> email{};
        std::optional<QString> memberCode{};
        std::optional<QString> notes{};
        friend bool operator==(const Fields &, const Fields &) = default;
    };

    Customer() = default;
    explicit Customer(Fields fields) : m(std::move(fields)) {}

    // Reads the server's object; throws JsonReadError when id, tenant_id or name is missing or
    // not a string, or an optional member is neither a string nor null. created_at is ignored.
    [[nodiscard]] static Customer fromJson(const nlohmann::ordered_json &json);
    // id, tenant_id, group_id, name, phone, email, member_code, notes (absent values as null).
    nlohmann::ordered_json toJson() const;

    const QString &id() const { return m.id; }
    const QString &tenantId() const { return m.tenantId; }
    const std::optional<QString> &groupId() const { return m.groupId; }
    const QString &name() const { return m.name; }
    const std::optional<QString> &phone() const { return m.phone; }
    const std::optional<QString> &email() const { return m.email; }
    const std::optional<QString> &memberCode() const { return m.memberCode; }
    const std::optional<QString> &notes() const { return m.notes; }
    const Fields &fields() const { return m; }

    friend bool operator==(const Customer &a, const Customer &b) { return a.m == b.m; }

private:
    static QVariant value(const std::optional<QString> &v) { return v ? QVariant(*v) : QVariant(); }
    QVariant groupIdValue() const { return value(m.groupId); }
    QVariant phoneValue() const { return value(m.phone); }
    QVariant emailValue() const { return value(m.email); }
    QVariant memberCodeValue() const { return value(m.memberCode); }
    QVariant notesValue() const { return value(m.notes); }

    Fields m;
};

Q_DECLARE_METATYPE(Customer)
