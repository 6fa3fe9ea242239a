/*
 * Turns customers and groups into row texts, checks what was typed into the two forms and builds
 * the JSON bodies to send. No state is kept between calls. The body builders report no errors, so
 * the validators have to run first. The order of discountTypes() ties together the labels, the row
 * lookup and groupFormOf().
 */
#include "features/settings/customers/models/customer_management_rules.h"

#include "core/format/decimal_text.h"
#include "core/format/money_text.h"

#include <algorithm>

using nlohmann::ordered_json;

namespace customermanagement
{
namespace
{

// Blanks alone count as empty: "  " becomes null, while " 12 " becomes the string "12".
ordered_json textOrNull(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? ordered_json(nullptr) : ordered_json(trimmed.toStdString());
}

} // namespace

QString groupBadge(const Customer &customer, const QList<CustomerGroup> &groups)
{
    if (customer.groupId()) {
        for (const CustomerGroup &group : groups) {
            if (group.id() == *customer.groupId())
                return group.name().toUpper();
        }
    }
    // Reached both without a group id and when no entry of `groups` has that id, so an empty list
    // gives this badge to every customer.
    return QStringLiteral("GENERAL/RETAIL");
}

QString customerSubtitle(const Customer &customer)
{
    // Only an absent value gets its substitute; a phone that is present but empty leaves nothing
    // after "Phone: ".
    return QStringLiteral("Phone: ") + customer.phone().value_or(QStringLiteral("N/A")) +
           QStringLiteral(" | Code: ") + customer.memberCode().value_or(QStringLiteral("N/A")) +
           QStringLiteral("\nNotes: ") + customer.notes().value_or(QStringLiteral("None"));
}

QString groupDiscountText(const CustomerGroup &group)
{
    QString discount;
    // The last branch takes "cash" and unknown types alike, so 5 reads "$5.00 Off" there.
    if (group.discountType() == QLatin1String("none"))
        discount = QStringLiteral("No Discount");
    else if (group.discountType() == QLatin1String("percentage"))
        discount = fixedDecimalText(group.discountValue(), 0) + QStringLiteral("% Off");
    else
        discount =
            QLatin1Char('$') + fixedDecimalText(group.discountValue(), 2) + QStringLiteral(" Off");
    return QStringLiteral("Default Group Discount: ") + discount;
}

std::optional<QString> validateCustomerName(const QString &name)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("Name is required");
    return std::nullopt;
}

ordered_json customerBody(const CustomerForm &form)
{
    ordered_json body = ordered_json::object();
    // A default-built ordered_json is null, so the key is sent even without a group.
    body["group_id"] = form.groupId ? ordered_json(form.groupId->toStdString()) : ordered_json();
    body["name"] = form.name.trimmed().toStdString();
    body["phone"] = textOrNull(form.phone);
    body["email"] = textOrNull(form.email);
    body["member_code"] = textOrNull(form.memberCode);
    body["notes"] = textOrNull(form.notes);
    return body;
}

QStringList discountTypes()
{
    return {QStringLiteral("none"), QStringLiteral("percentage"), QStringLiteral("cash")};
}

QStringList discountTypeLabels()
{
    return {QStringLiteral("No Default Discount"), QStringLiteral("Percentage Discount (%)"),
            QStringLiteral("Fixed Cash Discount ($)")};
}

int discountTypeIndex(const QString &type)
{
    // indexOf() gives -1 for an unknown type; raising it to 0 keeps the result a valid row for
    // groupFormOf().
    return int(std::max<qsizetype>(0, discountTypes().indexOf(type)));
}

std::optional<QString> validateGroupName(const QString &name)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("Group name is required");
    return std::nullopt;
}

std::optional<QString> validateDiscountValue(const QString &text)
{
    // The text is not trimmed here, so blanks alone go on to parseDecimal().
    if (text.isEmpty())
        return QStringLiteral("Discount value is required");
    if (!parseDecimal(text))
        return QStringLiteral("Must be a valid decimal");
    return std::nullopt;
}

ordered_json groupBody(const GroupForm &form)
{
    ordered_json body = ordered_json::object();
    body["name"] = form.name.trimmed().toStdString();
    body["discount_type"] = form.discountType.toStdString();
    // Text that does not parse would be sent as 0.0 without notice.
    body["discount_value"] = parseDecimal(form.discountValue).value_or(0.0);
    return body;
}

GroupForm groupFormOf(const CustomerGroup &group)
{
    // Going through the index and back turns an unknown type into "none", which a later save of
    // this form then sends.
    return {group.name(), discountTypes().at(discountTypeIndex(group.discountType())),
            shortestDecimalText(group.discountValue())};
}

} // namespace customermanagement
