/*
 * Checks reading decimal numbers from text and writing doubles as the shortest text that reads
 * back as the same value. Both are table tests, and the writing test feeds its finite results back
 * through parseDecimal(), so the two functions have to agree on the format.
 */
#include "core/format/decimal_text.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace
{

// The name becomes part of the test's name, so it has to be unique in its table and may hold only
// letters, digits and underscores.
struct ParseCase {
    const char *name;
    const char *text;
    // nullopt means that the text must be refused, which is different from reading it as 0.
    std::optional<double> expected;
};

class ParseDecimal : public testing::TestWithParam<ParseCase>
{
};

TEST_P(ParseDecimal, Reads)
{
    const ParseCase &c = GetParam();
    // fromUtf8, because one row holds digits outside ASCII.
    EXPECT_EQ(parseDecimal(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// Blanks are accepted around a number but not inside it. A comma, hex, NaN, infinities and digits
// of other scripts are refused, and so is "1e999", which is too large for a double.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseDecimal,
    testing::Values(
        ParseCase{"integer", "10", 10.0}, ParseCase{"decimal", "12.5", 12.5},
        ParseCase{"blanks", "  \t12.5\n ", 12.5}, ParseCase{"negative", "-3", -3.0},
        ParseCase{"plus", "+4.25", 4.25}, ParseCase{"leading_point", ".5", 0.5},
        ParseCase{"trailing_point", "5.", 5.0}, ParseCase{"exponent", "1.5e3", 1500.0},
        ParseCase{"negative_exponent", "25E-1", 2.5}, ParseCase{"empty", "", std::nullopt},
        ParseCase{"blank", "   ", std::nullopt}, ParseCase{"word", "abc", std::nullopt},
        ParseCase{"trailing_text", "12.5abc", std::nullopt},
        ParseCase{"inner_blank", "1 2", std::nullopt}, ParseCase{"comma", "12,5", std::nullopt},
        ParseCase{"lone_point", ".", std::nullopt}, ParseCase{"lone_sign", "-", std::nullopt},
        ParseCase{"double_sign", "+-1", std::nullopt}, ParseCase{"nan", "NaN", std::nullopt},
        ParseCase{"infinity", "Infinity", std::nullopt}, ParseCase{"inf", "inf", std::nullopt},
        ParseCase{"hex", "0x10", std::nullopt}, ParseCase{"overflow", "1e999", std::nullopt},
        ParseCase{"arabic_digits", "\xd9\xa1\xd9\xa2", std::nullopt}),
    [](const testing::TestParamInfo<ParseCase> &row) { return std::string(row.param.name); });

struct ShortestCase {
    const char *name;
    double value;
    const char *expected;
};

class ShortestDecimalText : public testing::TestWithParam<ShortestCase>
{
};

TEST_P(ShortestDecimalText, WritesAndReadsBack)
{
    const ShortestCase &c = GetParam();
    const QString text = shortestDecimalText(c.value);
    EXPECT_EQ(text, QString::fromLatin1(c.expected));
    // NaN is left out: parseDecimal() refuses its text, and NaN does not equal itself.
    if (std::isfinite(c.value)) {
        const auto back = parseDecimal(text);
        // Stops here if nothing was read, since the next line dereferences the result.
        ASSERT_TRUE(back.has_value()) << text.toStdString();
        // -0.0 and 0.0 compare equal, so the sign of a negative zero is checked only by the text
        // above.
        EXPECT_EQ(*back, c.value);
    }
}

// Whole numbers keep a ".0". Rows on both sides fix where the exponent form begins: 0.0000015 is
// written out but 1.5e-7 is not, and 1e20 is but 1e21 is not. 0.1 + 0.2 needs 17 digits to read
// back exactly.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShortestDecimalText,
    testing::Values(ShortestCase{"whole", 2.0, "2.0"}, ShortestCase{"twelve", 12.0, "12.0"},
                    ShortestCase{"half", 12.5, "12.5"}, ShortestCase{"zero", 0.0, "0.0"},
                    ShortestCase{"negative_zero", -0.0, "-0.0"},
                    ShortestCase{"negative", -3.25, "-3.25"},
                    ShortestCase{"sum_of_tenths", 0.1 + 0.2, "0.30000000000000004"},
                    ShortestCase{"tenth", 0.1, "0.1"}, ShortestCase{"small", 0.000001, "0.000001"},
                    ShortestCase{"smaller", 0.0000015, "0.0000015"},
                    ShortestCase{"very_small", 1.5e-7, "1.5e-7"},
                    ShortestCase{"large_whole", 1e20, "100000000000000000000.0"},
                    ShortestCase{"very_large", 1e21, "1e+21"},
                    ShortestCase{"very_large_digits", 1.25e22, "1.25e+22"},
                    ShortestCase{"money", 1234567.89, "1234567.89"},
                    ShortestCase{"nan", std::numeric_limits<double>::quiet_NaN(), "NaN"}),
    [](const testing::TestParamInfo<ShortestCase> &row) { return std::string(row.param.name); });

} // namespace
