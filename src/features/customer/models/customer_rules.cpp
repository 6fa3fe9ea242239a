/*
 * Holds the side-effect-free rules behind the customer picker: finding a customer's group and
 * discount, wording the row and choice texts, and checking and building the create request. The
 * functions work only on their arguments, so the caller supplies the loaded groups each time.
 */
#include "features/customer/models/customer_rules.h"

#include "core/format/decimal_text.h"

namespace customerrules
{
namespace
{

// A text of blanks alone counts as empty, so "  " becomes null and " 42 " becomes "42".
nlohmann::ordered_json textOrNull(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? nlohmann::ordered_json(nullptr)
                             : nlohmann::ordered_json(trimmed.toStdString());
}

} // namespace

CustomerGroup groupOf(const std::optional<QString> &groupId, const QList<CustomerGroup> &groups)
{
    if (groupId) {
        for (const CustomerGroup &group : groups) {
            if (group.id() == *groupId)
                return group;
        }
    }
    return CustomerGroup();
}

GroupDiscount discountFor(const Customer &customer, const QList<CustomerGroup> &groups)
{
    // An unloaded group yields the default group here, so the caller gets a discount of value 0
    // without a separate check.
    const CustomerGroup group = groupOf(customer.groupId(), groups);
    return {group.discountKind(), group.discountValue()};
}

QString avatarInitial(const QString &name)
{
    return name.left(1).toUpper();
}

std::optional<QString> groupBadge(const Customer &customer, const QList<CustomerGroup> &groups)
{
    // No group id means no badge at all, unlike an id that matches no loaded group, which still
    // gets a text below.
    if (!customer.groupId())
        return std::nullopt;
    for (const CustomerGroup &group : groups) {
        if (group.id() == *customer.groupId())
            return group.name().toUpper();
    }
    return QStringLiteral("NO GROUP");
}

QString contactLine(const Customer &customer)
{
    return QStringLiteral("Phone: ") + customer.phone().value_or(QStringLiteral("N/A")) +
           QStringLiteral(" | Code: ") + customer.memberCode().value_or(QStringLiteral("N/A"));
}

QString groupChoiceLabel(const CustomerGroup &group)
{
    QString discount;
    if (group.discountType() == QLatin1String("none")) {
        discount = QStringLiteral("No discount");
    } else {
        const bool percent = group.discountType() == QLatin1String("percentage");
        // A group "Staff" of type "percentage" with value 12.5 reads "Staff (12.5 % off)".
        discount = shortestDecimalText(group.discountValue()) + QLatin1Char(' ') +
                   (percent ? QStringLiteral("%") : QStringLiteral("$")) + QStringLiteral(" off");
    }
    return group.name() + QStringLiteral(" (") + discount + QLatin1Char(')');
}

std::optional<QString> validateNewCustomer(const NewCustomerForm &form)
{
    // Tested trimmed because newCustomerBody sends the name trimmed; a name of blanks would
    // otherwise go out empty.
    if (form.name.trimmed().isEmpty())
        return QStringLiteral("Name is required");
    return std::nullopt;
}

nlohmann::ordered_json newCustomerBody(const NewCustomerForm &form)
{
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    // The id is passed on untrimmed, since it comes from a group choice and not from typing.
    body["group_id"] = form.groupId ? nlohmann::ordered_json(form.groupId->toStdString())
                                    : nlohmann::ordered_json(nullptr);
    body["name"] = form.name.trimmed().toStdString();
    body["phone"] = textOrNull(form.phone);
    // The form has no e-mail field, but the key is still sent.
    body["email"] = nullptr;
    body["member_code"] = textOrNull(form.memberCode);
    body["notes"] = textOrNull(form.notes);
    return body;
}

} // namespace customerrules
