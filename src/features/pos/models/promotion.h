#pragma once

#include "features/auth/models/member.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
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

namespace promotions
{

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
