/*
 * Turns a Promotion into the texts of its row, and a PromotionForm into validation messages and
 * the JSON body to send. The functions keep no state, so each result depends on the arguments
 * alone. valueShown() and targetShown() decide which inputs count: validate() skips a hidden field
 * and createBody() writes null for it, so both must keep asking the same two functions.
 * createBody() reports no errors itself, which is why validate() has to pass first.
 */
#include "features/settings/promotions/models/promotion_management_rules.h"

#include "core/format/decimal_text.h"

using nlohmann::ordered_json;

namespace promotionmanagement
{
namespace
{

ordered_json textOrNull(const QString &text)
{
    return text.isEmpty() ? ordered_json(nullptr) : ordered_json(text.toStdString());
}

ordered_json optionalText(const std::optional<QString> &text)
{
    return text ? ordered_json(text->toStdString()) : ordered_json(nullptr);
}

} // namespace

QString rulesSubtitle(qsizetype count)
{
    return QString::number(count) + QStringLiteral(" rules active or configured");
}

bool isLocal(const Promotion &promotion)
{
    return promotion.storeId().has_value();
}

QString badgeText(const Promotion &promotion)
{
    return isLocal(promotion) ? QStringLiteral("Local Store") : QStringLiteral("Admin Template");
}

QString secondLine(const Promotion &promotion)
{
    // Only presence is tested: a description that is set but empty is returned as it is, and the
    // type label is not used.
    if (promotion.description())
        return *promotion.description();
    return promotions::promoTypeLabel(promotion.promoType()) + QStringLiteral(" on ") +
           promotion.appliesTo();
}

QString deleteQuestion(const Promotion &promotion)
{
    return QStringLiteral("Are you sure you want to delete \"") + promotion.name() +
           QStringLiteral("\"?");
}

QList<PromoType> promoTypes()
{
    // promoTypeLabels() walks this list, so an index into the labels is also an index into the
    // types. Reordering here moves both together.
    return {PromoType::percentageOff, PromoType::cashOff, PromoType::bogo, PromoType::happyHour};
}

QStringList promoTypeLabels()
{
    QStringList labels;
    for (PromoType type : promoTypes())
        labels.append(promotions::promoTypeLabel(type));
    return labels;
}

QStringList appliesToValues()
{
    // Paired by index with appliesToLabels(), where "category" at 1 belongs to "Specific
    // Category". Change both lists together. targetShown() and targetLabel() compare against these
    // same spellings.
    return {QStringLiteral("order"), QStringLiteral("category"), QStringLiteral("product")};
}

QStringList appliesToLabels()
{
    return {QStringLiteral("Entire Order"), QStringLiteral("Specific Category"),
            QStringLiteral("Specific Product ID")};
}

bool valueShown(PromoType type)
{
    return type != PromoType::bogo;
}

QString valueLabel(PromoType type)
{
    // There is no default case, so a compiler that checks enum switches can point out a new type
    // that has no label here.
    switch (type) {
    case PromoType::percentageOff:
        return QStringLiteral("Percentage Off (%) *");
    case PromoType::cashOff:
    case PromoType::happyHour:
        return QStringLiteral("Discount Amount ($) *");
    case PromoType::bogo:
        break;
    }
    return {};
}

bool targetShown(const QString &appliesTo)
{
    // Everything except exactly "order" asks for a target, so a new applies-to value needs one
    // unless it is excluded here.
    return appliesTo != QLatin1String("order");
}

QString targetLabel(const QString &appliesTo)
{
    if (appliesTo == QLatin1String("category"))
        return QStringLiteral("Category Name *");
    if (appliesTo == QLatin1String("product"))
        return QStringLiteral("Product ID *");
    return {};
}

FormErrors validate(const PromotionForm &form)
{
    FormErrors errors;
    if (form.name.trimmed().isEmpty())
        errors.name = QStringLiteral("Name is required");
    if (valueShown(form.type)) {
        // Blank text is tested first so that it reads as missing, not as a malformed number: "  "
        // gives "Value is required", while "abc" gives "Must be a valid number".
        if (form.value.trimmed().isEmpty())
            errors.value = QStringLiteral("Value is required");
        else if (!parseDecimal(form.value))
            errors.value = QStringLiteral("Must be a valid number");
    }
    if (targetShown(form.appliesTo) && form.target.trimmed().isEmpty())
        errors.target = QStringLiteral("Target value is required");
    return errors;
}

ordered_json createBody(const PromotionForm &form)
{
    ordered_json body = ordered_json::object();
    body["name"] = form.name.trimmed().toStdString();
    body["description"] = textOrNull(form.description.trimmed());
    body["promo_type"] = promotions::promoTypeWire(form.type).toStdString();
    // Text left in the value field before switching to BOGO stays in the form, so the type is
    // asked first and such a leftover is never parsed or sent.
    const std::optional<double> value =
        valueShown(form.type) ? parseDecimal(form.value) : std::nullopt;
    body["value"] = value ? ordered_json(*value) : ordered_json(nullptr);
    body["applies_to"] = form.appliesTo.toStdString();
    body["target_value"] = targetShown(form.appliesTo)
                               ? ordered_json(form.target.trimmed().toStdString())
                               : ordered_json(nullptr);
    const std::optional<double> minimum = parseDecimal(form.minOrderAmount);
    body["min_order_amount"] = minimum ? ordered_json(*minimum) : ordered_json(nullptr);
    body["start_time"] = optionalText(form.startTime);
    body["end_time"] = optionalText(form.endTime);
    // The days keep the order in which they were chosen; with none chosen the joined text is empty
    // and textOrNull() turns it into null.
    QStringList days;
    for (int day : form.days)
        days.append(QString::number(day));
    body["days_of_week"] = textOrNull(days.join(QLatin1Char(',')));
    return body;
}

QString timeText(int hour, int minute)
{
    // Two is a minimum width, not a limit: 7 becomes "07", but 123 would stay "123". The ranges of
    // hour and minute are left to the caller.
    return QStringLiteral("%1:%2")
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(minute, 2, 10, QLatin1Char('0'));
}

QStringList twoDigitTexts(int count)
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts.append(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
    return texts;
}

QString startButtonText(const std::optional<QString> &time)
{
    return time ? QStringLiteral("Starts: ") + *time : QStringLiteral("Start Time");
}

QString endButtonText(const std::optional<QString> &time)
{
    return time ? QStringLiteral("Ends: ") + *time : QStringLiteral("End Time");
}

QList<int> toggleDay(QList<int> days, int day)
{
    // Works on its own copy of the list, so the caller has to store the result. Toggling 5 in {5,
    // 1} gives {1}, and toggling it again gives {1, 5}, because a day chosen again goes to the
    // end.
    if (days.contains(day))
        days.removeAll(day);
    else
        days.append(day);
    return days;
}

} // namespace promotionmanagement
