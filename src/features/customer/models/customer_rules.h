#pragma once

#include "features/customer/models/customer.h"
#include "features/customer/models/customer_group.h"
#include "features/pos/models/discount_type.h"

#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// Pure rules of attaching customers to an order and of the customer picker's texts.
namespace customerrules
{

// The discount a customer's group gives to the tab the customer is attached to.
struct GroupDiscount {
    DiscountType type = DiscountType::none;
    double value = 0;
    friend bool operator==(const GroupDiscount &, const GroupDiscount &) = default;
};

// The group with `groupId` among `groups`, or the stand-in group (empty id, tenant and name,
// type "none", value 0) when there is none (no id, or a group that is not loaded).
[[nodiscard]] CustomerGroup groupOf(const std::optional<QString> &groupId,
                                    const QList<CustomerGroup> &groups);
// The discount of the customer's group: "percentage" and "cash" as they are, anything else none
// with the group's value; none 0 for a group that is not loaded.
[[nodiscard]] GroupDiscount discountFor(const Customer &customer,
                                        const QList<CustomerGroup> &groups);

// The avatar letter: the first character of the name in capitals, empty for an empty name.
[[nodiscard]] QString avatarInitial(const QString &name);
// The group badge: none without a group id; the group's name in capitals, or "NO GROUP" when
// the group is not loaded.
[[nodiscard]] std::optional<QString> groupBadge(const Customer &customer,
                                                const QList<CustomerGroup> &groups);
// "Phone: <phone or N/A> | Code: <member code or N/A>".
[[nodiscard]] QString contactLine(const Customer &customer);
// A group as offered in the create form: "VIP (10.0 % off)", "Cash Club (5.0 $ off)",
// "Regulars (No discount)".
[[nodiscard]] QString groupChoiceLabel(const CustomerGroup &group);

// The fields of the create form as typed.
struct NewCustomerForm {
    QString name{};
    QString phone{};
    QString memberCode{};
    QString notes{};
    std::optional<QString> groupId{};
};

// "Name is required" for an empty or blank name, none when the form may be sent.
[[nodiscard]] std::optional<QString> validateNewCustomer(const NewCustomerForm &form);
// The create body: group_id, name, phone, email (always null), member_code, notes; every text
// trimmed, an empty phone, member code or notes sent as null.
[[nodiscard]] nlohmann::ordered_json newCustomerBody(const NewCustomerForm &form);

} // namespace customerrules
