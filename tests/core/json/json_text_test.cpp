/*
 * Checks how JSON values turn into text and numbers, and when reading a member yields nothing
 * instead of throwing. The table covers the text form of a whole value; the later tests look up
 * members by key. The text and decimal lookups answer nullopt for what they cannot use, while the
 * string lookup throws JsonReadError.
 */
#include "core/json/json_read_error.h"
#include "core/json/json_text.h"

#include <gtest/gtest.h>

using nlohmann::ordered_json;

namespace
{

struct TextCase {
    const char *name;
    // ordered_json keeps keys in the order they were read, which is why the object row expects "b"
    // before "a".
    ordered_json value;
    // nullopt is the expected result for JSON null, while an empty JSON string still gives a
    // string.
    std::optional<QString> expected;
};

class JsonTextForm : public testing::TestWithParam<TextCase>
{
};

TEST_P(JsonTextForm, Writes)
{
    EXPECT_EQ(jsonTextForm(GetParam().value), GetParam().expected);
}

// 18446744073709551615 is the largest unsigned 64-bit value; passing it through a signed integer
// or a double would change its digits. The double 2.0 keeps its ".0", so it stays distinct from
// the integer 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonTextForm,
    testing::Values(TextCase{"string", "ab c", QStringLiteral("ab c")},
                    TextCase{"unicode_string", "Caf\xc3\xa9", QStringLiteral("Café")},
                    TextCase{"empty_string", "", QString()},
                    TextCase{"integer", 42, QStringLiteral("42")},
                    TextCase{"negative_integer", -7, QStringLiteral("-7")},
                    TextCase{"large_unsigned", ordered_json(18446744073709551615ULL),
                             QStringLiteral("18446744073709551615")},
                    TextCase{"whole_double", 2.0, QStringLiteral("2.0")},
                    TextCase{"double", 12.5, QStringLiteral("12.5")},
                    TextCase{"true", true, QStringLiteral("true")},
                    TextCase{"false", false, QStringLiteral("false")},
                    TextCase{"object", ordered_json::parse(R"({"b": 1, "a": [true, null, 2.0]})"),
                             QStringLiteral(R"({"b":1,"a":[true,null,2.0]})")},
                    TextCase{"array", ordered_json::parse(R"(["x", 1.5])"),
                             QStringLiteral(R"(["x",1.5])")},
                    TextCase{"null", nullptr, std::nullopt}),
    [](const testing::TestParamInfo<TextCase> &row) { return std::string(row.param.name); });

TEST(JsonMember, AbsentNullAndNonObjects)
{
    const auto object = ordered_json::parse(R"({"id": 12, "gone": null, "price": "12.50",
                                                "bad": "twelve", "n": 3})");
    EXPECT_EQ(jsonMemberText(object, "id"), QStringLiteral("12"));
    EXPECT_EQ(jsonMemberText(object, "gone"), std::nullopt);
    EXPECT_EQ(jsonMemberText(object, "missing"), std::nullopt);
    EXPECT_EQ(jsonMemberText(ordered_json::array({1}), "id"), std::nullopt);

    // A decimal may arrive as a number or as numeric text: "12.50" gives 12.5 and 3 gives 3.0, but
    // "twelve" gives nothing.
    EXPECT_EQ(jsonMemberDecimal(object, "price"), 12.5);
    EXPECT_EQ(jsonMemberDecimal(object, "n"), 3.0);
    EXPECT_EQ(jsonMemberDecimal(object, "bad"), std::nullopt);
    EXPECT_EQ(jsonMemberDecimal(object, "gone"), std::nullopt);
}

TEST(JsonMember, StringMembersFailOnTheWrongKind)
{
    const auto object = ordered_json::parse(R"({"name": "Ann", "phone": null, "code": 5})");
    const QString what = QStringLiteral("Customer");
    EXPECT_EQ(jsonStringMember(object, "name", true, what), QStringLiteral("Ann"));
    // With the flag false, a null and an absent member both read as nullopt; with true, both
    // throw.
    EXPECT_EQ(jsonStringMember(object, "phone", false, what), std::nullopt);
    EXPECT_EQ(jsonStringMember(object, "email", false, what), std::nullopt);
    EXPECT_THROW(jsonStringMember(object, "phone", true, what), JsonReadError);
    EXPECT_THROW(jsonStringMember(object, "id", true, what), JsonReadError);
    // The flag excuses absence, not a wrong kind: the number 5 throws even for an optional member.
    EXPECT_THROW(jsonStringMember(object, "code", false, what), JsonReadError);
    // The check above already proves the throw, so this block just reads the message, which joins
    // the caller's label and the key.
    try {
        (void)jsonStringMember(object, "code", false, what);
    } catch (const JsonReadError &e) {
        EXPECT_STREQ(e.what(), "Customer: \"code\" must be a string");
    }
    EXPECT_THROW(jsonStringMember(ordered_json("x"), "name", true, what), JsonReadError);
}

} // namespace
