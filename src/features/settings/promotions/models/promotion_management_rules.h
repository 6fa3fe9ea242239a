#pragma once

#include "features/pos/models/promotion.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>

// Pure rules of the promotions section and the create dialog: row texts, form visibility,
// validation and the create body.
namespace promotionmanagement
{

// The section lists at most this many rules, whatever the list holds.
constexpr qsizetype kMaxRows = 5;

// "<n> rules active or configured".
[[nodiscard]] QString rulesSubtitle(qsizetype count);
// Whether the rule is the store's own (it may be deleted here): it carries a store id.
[[nodiscard]] bool isLocal(const Promotion &promotion);
// "Local Store" or "Admin Template".
[[nodiscard]] QString badgeText(const Promotion &promotion);
// The description, or the type's label, " on " and what it applies to.
[[nodiscard]] QString secondLine(const Promotion &promotion);
// "Are you sure you want to delete "<name>"?"
[[nodiscard]] QString deleteQuestion(const Promotion &promotion);

// The types in drop-down order and their labels.
[[nodiscard]] QList<PromoType> promoTypes();
[[nodiscard]] QStringList promoTypeLabels();
// The applies-to choices in drop-down order, as sent, and their labels.
[[nodiscard]] QStringList appliesToValues();
[[nodiscard]] QStringList appliesToLabels();

// The create dialog's fields as typed and chosen. Times are "HH:MM" texts.
struct PromotionForm {
    QString name{};
    QString description{};
    PromoType type = PromoType::percentageOff;
    QString value{};
    QString appliesTo = QStringLiteral("order");
    QString target{};
    QString minOrderAmount{};
    std::optional<QString> startTime{};
    std::optional<QString> endTime{};
    QList<int> days{}; // 1 = Monday … 7 = Sunday, in the order they were chosen
};

// The value field is shown for every type but BOGO.
[[nodiscard]] bool valueShown(PromoType type);
// "Percentage Off (%) *" or "Discount Amount ($) *"; empty for BOGO.
[[nodiscard]] QString valueLabel(PromoType type);
// The target field is shown unless the rule applies to the whole order.
[[nodiscard]] bool targetShown(const QString &appliesTo);
// "Category Name *" or "Product ID *"; empty for the whole order.
[[nodiscard]] QString targetLabel(const QString &appliesTo);

// The validation messages of the visible fields; all empty when the form may be sent.
struct FormErrors {
    QString name{};
    QString value{};
    QString target{};
    [[nodiscard]] bool any() const
    {
        return !name.isEmpty() || !value.isEmpty() || !target.isEmpty();
    }
    friend bool operator==(const FormErrors &, const FormErrors &) = default;
};
[[nodiscard]] FormErrors validate(const PromotionForm &form);

// The create body, every key present: name, description, promo_type, value (null for BOGO),
// applies_to, target_value (null for the whole order), min_order_amount, start_time, end_time,
// days_of_week ("5,1"; null when none is chosen). Call only for a form that validates.
[[nodiscard]] nlohmann::ordered_json createBody(const PromotionForm &form);

// A time of day as two-digit hour (24-hour clock), ":" and two-digit minute ("09:05").
[[nodiscard]] QString timeText(int hour, int minute);
// "00", "01", … up to count - 1: the wheels of the time picker.
[[nodiscard]] QStringList twoDigitTexts(int count);
// "Start Time" / "End Time", or "Starts: " / "Ends: " followed by the time once set.
[[nodiscard]] QString startButtonText(const std::optional<QString> &time);
[[nodiscard]] QString endButtonText(const std::optional<QString> &time);
// Selecting a day appends it; selecting it again removes it.
[[nodiscard]] QList<int> toggleDay(QList<int> days, int day);

} // namespace promotionmanagement
