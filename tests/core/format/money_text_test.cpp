/*
 * Pins the exact text that the money, discount, percent and fixed-decimal functions give for
 * chosen doubles. A table of named rows feeds one parameterized test of the plain decimal text,
 * and two further tests check the dollar and percent forms. Expected strings follow the value a
 * double really holds, so a literal that looks like a tie can still round down.
 */
#include "core/format/money_text.h"

#include <gtest/gtest.h>
#include <limits>

namespace
{

struct FixedCase {
    // Becomes the suffix of the generated test name, so it must be unique in the table and hold
    // just letters, digits and underscores.
    const char *name;
    double value;
    int decimals;
    const char *expected;
};

class FixedDecimalText : public testing::TestWithParam<FixedCase>
{
};

TEST_P(FixedDecimalText, RoundsHalvesAwayFromZeroOnTheExactValue)
{
    const FixedCase &c = GetParam();
    EXPECT_EQ(fixedDecimalText(c.value, c.decimals), QString::fromLatin1(c.expected));
}

// 0.125 is stored exactly, so at two decimals it is a true tie and moves away from zero to 0.13.
// 2.675 is stored slightly below the tie and gives 2.67. Adding an epsilon before rounding would
// break such rows.
INSTANTIATE_TEST_SUITE_P(
    Cases, FixedDecimalText,
    testing::Values(FixedCase{"exact_half_up", 0.125, 2, "0.13"},
                    FixedCase{"exact_half_to_even_would_go_down", 0.625, 2, "0.63"},
                    FixedCase{"exact_half_negative", -0.125, 2, "-0.13"},
                    FixedCase{"below_half_in_binary", 2.675, 2, "2.67"},
                    FixedCase{"above_half_in_binary", 1.005000000000001, 2, "1.01"},
                    FixedCase{"binary_1_005_is_below", 1.005, 2, "1.00"},
                    FixedCase{"carry_through_point", 9.995000000000001, 2, "10.00"},
                    FixedCase{"carry_exact_half", 99.5, 0, "100"},
                    FixedCase{"whole_half_zero_decimals", 2.5, 0, "3"},
                    FixedCase{"half_zero_decimals", 0.5, 0, "1"},
                    FixedCase{"negative_half_zero_decimals", -2.5, 0, "-3"},
                    FixedCase{"padding", 7, 2, "7.00"},
                    FixedCase{"four_decimals", 12.5, 4, "12.5000"},
                    FixedCase{"tiny_negative_is_zero", -0.001, 2, "0.00"},
                    FixedCase{"negative_zero", -0.0, 2, "0.00"},
                    FixedCase{"sum_of_tenths", 0.1 + 0.2, 2, "0.30"},
                    FixedCase{"million", 1234567.891, 2, "1234567.89"},
                    FixedCase{"large", 1e21, 2, "1000000000000000000000.00"},
                    FixedCase{"nan", std::numeric_limits<double>::quiet_NaN(), 2, "NaN"},
                    FixedCase{"infinity", -std::numeric_limits<double>::infinity(), 2,
                              "-Infinity"}),
    [](const testing::TestParamInfo<FixedCase> &row) { return std::string(row.param.name); });

TEST(MoneyText, DollarSignAndSignRules)
{
    EXPECT_EQ(moneyText(12.5), QStringLiteral("$12.50"));
    EXPECT_EQ(moneyText(0), QStringLiteral("$0.00"));
    EXPECT_EQ(moneyText(-3.3), QStringLiteral("-$3.30"));
    EXPECT_EQ(moneyText(-0.004), QStringLiteral("$0.00")) << "no minus on a zero text";
    EXPECT_EQ(moneyText(0.125), QStringLiteral("$0.13"));
    EXPECT_EQ(moneyText(2.675), QStringLiteral("$2.67"));
    EXPECT_EQ(moneyText(1.1 * 7.5), QStringLiteral("$8.25"));

    // The sign of the argument is dropped: 2.5 and -2.5 give the same text, and zero keeps its
    // minus, unlike in moneyText.
    EXPECT_EQ(discountMoneyText(2.5), QStringLiteral("-$2.50"));
    EXPECT_EQ(discountMoneyText(-2.5), QStringLiteral("-$2.50"));
    EXPECT_EQ(discountMoneyText(0), QStringLiteral("-$0.00"));
}

TEST(MoneyText, PercentWithoutDecimals)
{
    EXPECT_EQ(percentText(10), QStringLiteral("10%"));
    // 12.5 is an exact tie and goes up; half-to-even would give 12%.
    EXPECT_EQ(percentText(12.5), QStringLiteral("13%"));
    EXPECT_EQ(percentText(12.4), QStringLiteral("12%"));
    EXPECT_EQ(percentText(0), QStringLiteral("0%"));
}

} // namespace
