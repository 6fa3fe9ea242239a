// Promotion rules: each type, target, minimum order, time and day window.
#include "promotion_rules.h"

#include <gtest/gtest.h>

namespace
{

using devbo::EvaluationLine;
using devbo::Json;
using devbo::LocalMoment;
using devbo::PromotionRules;

// Builds a rule from a base that, left alone, takes 10 % off the whole order with no minimum,
// window or day limit, so a row names just the fields it tests. The merge replaces top-level keys:
// an override of null is stored as null and does not remove the key.
Json rule(Json overrides)
{
    Json p = {{"id", "prm_x"},
              {"name", "X"},
              {"promo_type", "percentage_off"},
              {"value", 10.0},
              {"applies_to", "order"},
              {"target_value", nullptr},
              {"min_order_amount", nullptr},
              {"start_time", nullptr},
              {"end_time", nullptr},
              {"days_of_week", nullptr},
              {"is_active", true}};
    // A row's empty braces arrive here as JSON null, not as an empty object, and update() throws
    // on null.
    if (overrides.is_object()) {
        p.update(overrides);
    }
    return p;
}

// Weekdays run from 1 (Monday) to 7 (Sunday) and give dates from 2 to 8 March, so day and weekday
// agree: at(5, 16, 0) is Friday 2026-03-06 with minutes 960.
LocalMoment at(int weekday, int hour, int minute)
{
    LocalMoment m;
    m.year = 2026;
    m.month = 3;
    m.day = 2 + weekday - 1; // 2026-03-02 is a Monday
    m.weekday = weekday;
    m.minutes = hour * 60 + minute;
    return m;
}

const std::vector<EvaluationLine> kCart = {
    {"prd_017", "Coffee", 2.80, 2},   // 5.60
    {"prd_025", "Bakery", 2.60, 3},   // 7.80
    {"prd_027", "Bakery", 3.20, 1},   // 3.20
    {"prd_001", "Apparel", 19.90, 1}, // 19.90
};
// The sum of the line amounts above. It is passed separately from the cart, so a changed cart line
// needs a new total here, along with new expected amounts.
constexpr double kTotal = 36.50;

TEST(PromotionRules, TypesTargetsMinimumsAndWindows)
{
    struct Row {
        const char *name;
        Json overrides;
        LocalMoment now;
        // nullopt expects the rule to give no discount at all, which is distinct from a discount
        // of 0.
        std::optional<double> amount;
    };
    // The dated rows depend on this being 2026-03-06: a start on the 7th is still ahead and an end
    // on the 5th has passed.
    const LocalMoment friday = at(5, 16, 0);
    // Bakery comes to 7.80 + 3.20 = 11.00, so 10 % gives 1.10, and the target "bakery " must match
    // despite its case and trailing space. Its four units hold one full group of three, which
    // frees one unit at 2.60. A window includes its start and excludes its end: 16:00 passes for
    // 16:00 to 18:00, while 17:00 fails for 15:00 to 17:00.
    const std::vector<Row> rows = {
        {"percentage off the order", {}, friday, 3.65},
        {"percentage off a category",
         {{"applies_to", "category"}, {"target_value", "bakery "}},
         friday,
         1.10},
        {"percentage off one product",
         {{"applies_to", "product"}, {"target_value", "prd_001"}, {"value", 20.0}},
         friday,
         3.98},
        {"product not in the cart",
         {{"applies_to", "product"}, {"target_value", "prd_999"}},
         friday,
         std::nullopt},
        {"cash off the order", {{"promo_type", "cash_off"}, {"value", 5.0}}, friday, 5.00},
        {"cash off never more than the target",
         {{"promo_type", "cash_off"},
          {"value", 50.0},
          {"applies_to", "category"},
          {"target_value", "Coffee"}},
         friday,
         5.60},
        {"buy 2 get 1: cheapest of each three free",
         {{"promo_type", "bogo"},
          {"value", nullptr},
          {"applies_to", "category"},
          {"target_value", "Bakery"}},
         friday,
         2.60},
        {"buy 2 get 1 needs three units",
         {{"promo_type", "bogo"},
          {"value", nullptr},
          {"applies_to", "category"},
          {"target_value", "Coffee"}},
         friday,
         std::nullopt},
        {"happy hour: flat amount off each unit",
         {{"promo_type", "happy_hour"},
          {"value", 0.5},
          {"applies_to", "category"},
          {"target_value", "Coffee"},
          {"start_time", "15:00"},
          {"end_time", "17:00"}},
         friday,
         1.00},
        {"happy hour after its window",
         {{"promo_type", "happy_hour"},
          {"value", 0.5},
          {"start_time", "15:00"},
          {"end_time", "17:00"}},
         at(5, 17, 0),
         std::nullopt},
        {"window start is inside", {{"start_time", "16:00"}, {"end_time", "18:00"}}, friday, 3.65},
        {"window over midnight, late",
         {{"start_time", "22:00"}, {"end_time", "02:00"}},
         at(5, 23, 30),
         3.65},
        {"window over midnight, early",
         {{"start_time", "22:00"}, {"end_time", "02:00"}},
         at(6, 1, 59),
         3.65},
        {"window over midnight, afternoon",
         {{"start_time", "22:00"}, {"end_time", "02:00"}},
         friday,
         std::nullopt},
        {"weekend only on a Friday", {{"days_of_week", "6,7"}}, friday, std::nullopt},
        {"weekend only on a Sunday", {{"days_of_week", "6,7"}}, at(7, 12, 0), 3.65},
        {"minimum order met exactly", {{"min_order_amount", 36.5}}, friday, 3.65},
        {"minimum order missed", {{"min_order_amount", 36.51}}, friday, std::nullopt},
        {"inactive rule", {{"is_active", false}}, friday, std::nullopt},
        {"not valid yet", {{"valid_from", "2026-03-07"}}, friday, std::nullopt},
        {"expired", {{"valid_until", "2026-03-05"}}, friday, std::nullopt},
        {"no applies_to means the order", {{"applies_to", nullptr}}, friday, 3.65},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto amount =
            PromotionRules::discountFor(rule(row.overrides), kCart, kTotal, row.now);
        // Presence is compared first because the dereference of row.amount below relies on it. A
        // mismatch ends the whole test, so later rows do not run; -1 in the message stands for no
        // discount.
        ASSERT_EQ(amount.has_value(), row.amount.has_value()) << amount.value_or(-1);
        if (amount) {
            EXPECT_DOUBLE_EQ(*amount, *row.amount);
        }
    }
}

TEST(PromotionRules, BuyTwoGetOneFreesTheCheapestOfEachGroupOfThree)
{
    // The cart lines are deliberately out of price order and the groups span lines, so neither
    // cart order nor per-line grouping would give 13.
    const Json bogo = rule({{"promo_type", "bogo"}, {"value", nullptr}});
    // Units by price: 10, 10, 8, 8, 8, 5, 5 -> groups (10,10,8) (8,8,5): 8 + 5 free; the 7th pays.
    const std::vector<EvaluationLine> cart = {
        {"a", "", 8.0, 3}, {"b", "", 10.0, 2}, {"c", "", 5.0, 2}};
    EXPECT_DOUBLE_EQ(*PromotionRules::discountFor(bogo, cart, 66.0, at(1, 12, 0)), 13.0);
}

TEST(PromotionRules, TimeAndDayTexts)
{
    // 9 * 60 + 5 = 545. The hour needs both digits, and 24:00 is refused as an end of day.
    EXPECT_EQ(PromotionRules::minutesOf("09:05"), 545);
    EXPECT_FALSE(PromotionRules::minutesOf("9:05"));
    EXPECT_FALSE(PromotionRules::minutesOf("24:00"));
    // Days come back in the order written, not sorted. Numbers outside 1 to 7 or an empty item
    // between commas give no list.
    EXPECT_EQ(PromotionRules::daysOf("5,1"), (std::vector<int>{5, 1}));
    EXPECT_FALSE(PromotionRules::daysOf("0,8"));
    EXPECT_FALSE(PromotionRules::daysOf("1,,2"));
}

} // namespace
