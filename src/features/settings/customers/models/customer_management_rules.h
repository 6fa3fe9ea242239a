#pragma once

#include "features/customer/models/customer.h"
#include "features/customer/models/customer_group.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>

// Pure rules of the customers and groups management page: row texts, forms and request bodies.
namespace customermanagement
{

// The row badge: the name of the customer's group in capitals, or "GENERAL/RETAIL" when the
// customer has no group or one that is not among `groups`.
[[nodiscard]] QString groupBadge(const Customer &customer, const QList<CustomerGroup> &groups);
// "Phone: <phone or N/A> | Code: <member code or N/A>", a new line, "Notes: <notes or None>".
[[nodiscard]] QString customerSubtitle(const Customer &customer);
// "Default Group Discount: " and "No Discount" (type "none"), the value without decimals and
// "% Off" ("percentage"), or "$", the value with two decimals and " Off" (any other type).
[[nodiscard]] QString groupDiscountText(const CustomerGroup &group);

// The customer form as typed; `groupId` none for "No Group (General/Retail)".
struct CustomerForm {
    QString name{};
    QString phone{};
    QString email{};
    QString memberCode{};
    QString notes{};
    std::optional<QString> groupId{};
};

// "Name is required" for an empty or blank name; none when the form may be sent.
[[nodiscard]] std::optional<QString> validateCustomerName(const QString &name);
// group_id, name, phone, email, member_code, notes: texts trimmed, an empty phone, e-mail,
// member code or notes sent as null.
[[nodiscard]] nlohmann::ordered_json customerBody(const CustomerForm &form);

// The group form's discount types in drop-down order, as sent: "none", "percentage", "cash".
[[nodiscard]] QStringList discountTypes();
// Their labels in the same order.
[[nodiscard]] QStringList discountTypeLabels();
// The drop-down row of a group's type; a type the form does not know shows as "none".
[[nodiscard]] int discountTypeIndex(const QString &type);

// The group form as typed; `discountType` one of discountTypes().
struct GroupForm {
    QString name{};
    QString discountType = QStringLiteral("percentage");
    QString discountValue = QStringLiteral("0.0");
};

// "Group name is required" for an empty or blank name.
[[nodiscard]] std::optional<QString> validateGroupName(const QString &name);
// "Discount value is required" for an empty text, "Must be a valid decimal" for text that does
// not read as a decimal number.
[[nodiscard]] std::optional<QString> validateDiscountValue(const QString &text);
// name (trimmed), discount_type, discount_value as a JSON number. Call only for a valid form.
[[nodiscard]] nlohmann::ordered_json groupBody(const GroupForm &form);
// The form for editing `group`: its name, type and value as text ("10.0", "12.5").
[[nodiscard]] GroupForm groupFormOf(const CustomerGroup &group);

} // namespace customermanagement
