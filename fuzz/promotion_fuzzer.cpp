// Promotion lists and promotion evaluations, and the settings card's texts for what was read.
// Input: {"list": ..., "evaluation": ..., "picked": ...} or a bare list.
#include "core/json/json_read_error.h"
#include "features/pos/models/promotion.h"
#include "features/settings/promotions/models/promotion_management_rules.h"
#include "fuzz_support.h"

#include <algorithm>

namespace
{

// Runs the input through the list reader and then the evaluation reader, checking the texts and
// the choice of active promotion made from what they accept. memberOf passes a value that is not
// an object through whole, so a bare list reaches both readers; a missing key becomes JSON null.
nlohmann::ordered_json memberOf(const nlohmann::ordered_json &value, const char *key)
{
    if (!value.is_object())
        return value;
    const auto it = value.find(key);
    return it == value.end() ? nlohmann::ordered_json() : *it;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto value = fuzz::json(data, size);
    if (!value)
        return 0;
    try {
        const QList<Promotion> list = promotions::readPromotionList(memberOf(*value, "list"));
        for (const Promotion &promotion : list) {
            // Fails if two types ever share one wire text, or if the reader does not know a text
            // the writer produces.
            require(promotions::promoTypeFromWire(
                        promotions::promoTypeWire(promotion.promoType())) == promotion.promoType());
            require(!promotionmanagement::badgeText(promotion).isEmpty());
            (void)promotionmanagement::isLocal(promotion);
            (void)promotionmanagement::secondLine(promotion);
            (void)promotionmanagement::deleteQuestion(promotion);
        }
        (void)promotionmanagement::rulesSubtitle(list.size());
    } catch (const JsonReadError &) {
    }
    // A separate try, so that a refused list does not keep the evaluation from being read.
    try {
        const QList<AppliedPromotion> applied =
            promotions::readEvaluation(memberOf(*value, "evaluation"));
        for (const AppliedPromotion &promotion : applied)
            require(std::isfinite(promotion.discountAmount()));
        std::optional<QString> picked;
        if (const auto p = memberOf(*value, "picked"); p.is_string())
            picked = QString::fromStdString(p.get<std::string>());
        // The active one is one of those applied, and the picked one when it applies.
        if (const auto active = promotions::activePromotion(picked, applied)) {
            require(applied.contains(*active));
            // With A and B applied, picking B must make B active; picking C, which is not applied,
            // leaves the choice open.
            if (picked && std::any_of(applied.begin(), applied.end(),
                                      [&](const auto &a) { return a.promotionId() == *picked; }))
                require(active->promotionId() == *picked);
        }
    } catch (const JsonReadError &) {
    }
    return 0;
}
