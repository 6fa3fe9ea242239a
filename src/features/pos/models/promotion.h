#pragma once

#include "features/auth/models/member.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>
#include <nlohmann/json.hpp>
#include <optional>

class Order;

// One promotion the server found applicable to the current cart.
class AppliedPromotion
{
    Q_GADGET
    Q_PROPERTY(QString promotionId READ promotionId CONSTANT)
    Q_PROPERTY(QString promotionName READ promotionName CONSTANT)
    Q_PROPERTY(double discountAmount READ discountAmount CONSTANT)
public:
    struct Fields {
        QString promotionId{};
        QString promotionName{};
        double discountAmount = 0;
        friend bool operator==(const Fields &, const Fields &) = default;
    };

    AppliedPromotion() = default;
    explicit AppliedPromotion(Fields fields) : m(std::move(fields)) {}

    // Reads one element of an evaluation reply. promotion_id and promotion_name must be strings,
    // description a string or null (it is not kept); discount_amount is read from its text form,
    // 0 when absent or not a number. Throws JsonReadError.
    [[nodiscard]] static AppliedPromotion fromJson(const nlohmann::ordered_json &json);

    const QString &promotionId() const { return m.promotionId; }
    const QString &promotionName() const { return m.promotionName; }
    double discountAmount() const { return m.discountAmount; }

    friend bool operator==(const AppliedPromotion &a, const AppliedPromotion &b)
    {
        return a.m == b.m;
    }

private:
    Fields m;
};

Q_DECLARE_METATYPE(AppliedPromotion)

// The kind of a promotion rule.
enum class PromoType { percentageOff, cashOff, bogo, happyHour };

// One promotion rule as the server lists it.
class Promotion
{
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QVariant description READ descriptionValue CONSTANT)
    Q_PROPERTY(QString appliesTo READ appliesTo CONSTANT)
    Q_PROPERTY(QVariant storeId READ storeIdValue CONSTANT)
public:
    struct Fields {
        QString id{};
        QString name{};
        std::optional<QString> description{};
        PromoType promoType = PromoType::percentageOff;
        QString appliesTo = QStringLiteral("order");
        // Set for the store's own rules; none for rules the administration provides.
        std::optional<QString> storeId{};
        friend bool operator==(const Fields &, const Fields &) = default;
    };

    Promotion() = default;
    explicit Promotion(Fields fields) : m(std::move(fields)) {}

    // Reads one listed rule. id, name and promo_type must be strings (an unknown type reads as
    // percentageOff); description, applies_to (null: "order"), store_id, target_value,
    // start_time, end_time, days_of_week, valid_from and valid_until strings or null; is_active a
    // boolean or null; value and min_order_amount anything. Throws JsonReadError otherwise.
    [[nodiscard]] static Promotion fromJson(const nlohmann::ordered_json &json);

    const QString &id() const { return m.id; }
    const QString &name() const { return m.name; }
    const std::optional<QString> &description() const { return m.description; }
    PromoType promoType() const { return m.promoType; }
    const QString &appliesTo() const { return m.appliesTo; }
    const std::optional<QString> &storeId() const { return m.storeId; }
    const Fields &fields() const { return m; }

    friend bool operator==(const Promotion &a, const Promotion &b) { return a.m == b.m; }

private:
    QVariant descriptionValue() const
    {
        return m.description ? QVariant(*m.description) : QVariant();
    }
    QVariant storeIdValue() const { return m.storeId ? QVariant(*m.storeId) : QVariant(); }

    Fields m;
};

Q_DECLARE_METATYPE(Promotion)

namespace promotions
{

// "percentage_off", "cash_off", "bogo", "happy_hour".
[[nodiscard]] QString promoTypeWire(PromoType type);
// "Percentage Discount", "Cash Discount", "Buy 2 Get 1 (BOGO)", "Happy Hour Flat Rate".
[[nodiscard]] QString promoTypeLabel(PromoType type);
// The type of a wire text; any other text is percentageOff.
[[nodiscard]] PromoType promoTypeFromWire(const QString &wire);

// The rules of a list reply, in server order; null is none. Throws JsonReadError when the reply
// is not a list or any element does not read (one bad rule spoils the whole list).
[[nodiscard]] QList<Promotion> readPromotionList(const nlohmann::ordered_json &reply);

// The evaluation request for `order`: "items" (product_id, category, price, quantity per line,
// in line order) and "order_total" (the subtotal). Amounts are texts in the shortest form that
// reads back to the same double, always with a decimal point ("12.0").
[[nodiscard]] nlohmann::ordered_json evaluationBody(const Order &order);

// The promotions of an evaluation reply, in server order; null is none. Throws JsonReadError
// when the reply is not a list or an element does not read.
[[nodiscard]] QList<AppliedPromotion> readEvaluation(const nlohmann::ordered_json &reply);

// The first promotion of `applied` whose id is `pickedId`; none when nothing is picked or
// nothing matches.
[[nodiscard]] std::optional<AppliedPromotion>
activePromotion(const std::optional<QString> &pickedId, const QList<AppliedPromotion> &applied);

// Whether the signed-in user (`userId`, none without a session) may give discounts: the first
// member with that user id is an owner or admin, lists "pos.discount" among its permissions, or
// carries one of the two discount flags.
[[nodiscard]] bool hasDiscountPermission(const std::optional<QString> &userId,
                                         const QList<Member> &members);

} // namespace promotions
