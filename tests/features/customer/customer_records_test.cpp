/*
 * Checks how Customer and CustomerGroup are read from the server's JSON and written back. Required
 * members and wrongly typed text raise JsonReadError, whereas a group's discount value falls back
 * to 0 whatever it holds. Output is compared as exact text, so the order of the written members is
 * part of what is checked.
 */
#include "core/json/json_read_error.h"
#include "features/customer/models/customer.h"
#include "features/customer/models/customer_group.h"

#include <gtest/gtest.h>

using nlohmann::ordered_json;

TEST(Customer, ReadsAndWritesTheServerObject)
{
    // The members are deliberately out of order and include created_at, which the model does not
    // carry. The dump below comes out in the model's own order and without it.
    const auto json = ordered_json::parse(R"({
        "created_at": 17, "notes": null, "name": "Ann Lee", "tenant_id": "t1", "id": "c1",
        "group_id": "g1", "phone": "+1 555", "member_code": "M-9"})");
    const Customer customer = Customer::fromJson(json);
    EXPECT_EQ(customer.id(), QStringLiteral("c1"));
    EXPECT_EQ(customer.tenantId(), QStringLiteral("t1"));
    EXPECT_EQ(customer.groupId(), QStringLiteral("g1"));
    EXPECT_EQ(customer.name(), QStringLiteral("Ann Lee"));
    EXPECT_EQ(customer.phone(), QStringLiteral("+1 555"));
    // An absent email and a null notes both read as no value, and both are written back as null.
    EXPECT_EQ(customer.email(), std::nullopt);
    EXPECT_EQ(customer.memberCode(), QStringLiteral("M-9"));
    EXPECT_EQ(customer.notes(), std::nullopt);

    EXPECT_EQ(customer.toJson().dump(),
              R"({"id":"c1","tenant_id":"t1","group_id":"g1","name":"Ann Lee","phone":"+1 555",)"
              R"("email":null,"member_code":"M-9","notes":null})");
    EXPECT_EQ(Customer::fromJson(customer.toJson()), customer) << "round trip";
}

TEST(Customer, FailsOnMissingOrWrongRequiredMembers)
{
    const ordered_json good =
        ordered_json::parse(R"({"id": "c1", "tenant_id": "t1", "name": "Ann"})");
    EXPECT_NO_THROW(Customer::fromJson(good));
    // Every variant starts from a fresh copy of the good object, so just one member is wrong at a
    // time. A number is refused, not turned into text.
    for (const char *key : {"id", "tenant_id", "name"}) {
        ordered_json missing = good;
        missing.erase(key);
        EXPECT_THROW(Customer::fromJson(missing), JsonReadError) << key << " missing";
        ordered_json null = good;
        null[key] = nullptr;
        EXPECT_THROW(Customer::fromJson(null), JsonReadError) << key << " null";
        ordered_json number = good;
        number[key] = 5;
        EXPECT_THROW(Customer::fromJson(number), JsonReadError) << key << " a number";
    }
    ordered_json phone = good;
    phone["phone"] = 5550100;
    EXPECT_THROW(Customer::fromJson(phone), JsonReadError) << "optional members are text or null";
    EXPECT_THROW(Customer::fromJson(ordered_json::array()), JsonReadError);
}

struct GroupValueCase {
    const char *name;
    // JSON text of the discount_value member; an empty string leaves the member out altogether.
    const char *json;
    double expected;
};

class CustomerGroupDiscountValue : public testing::TestWithParam<GroupValueCase>
{
};

TEST_P(CustomerGroupDiscountValue, NeverFailsTheParse)
{
    ordered_json json = ordered_json::parse(R"({"id": "g1", "tenant_id": "t1", "name": "Gold"})");
    // Tests the first character, which is the terminator for the "absent" row. The text is parsed
    // as JSON, so "12.5" in quotes becomes a string that must still read as 12.5, while "ten"
    // gives 0. The expected numbers have exact binary forms, which is why EXPECT_EQ on doubles
    // works.
    if (*GetParam().json)
        json["discount_value"] = ordered_json::parse(GetParam().json);
    EXPECT_EQ(CustomerGroup::fromJson(json).discountValue(), GetParam().expected);
}

// The last argument turns each row's name into part of the test name, so names must be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, CustomerGroupDiscountValue,
    testing::Values(GroupValueCase{"numeric_text", R"("12.5")", 12.5},
                    GroupValueCase{"integer", "10", 10.0}, GroupValueCase{"double", "7.25", 7.25},
                    GroupValueCase{"padded_text", R"(" 3 ")", 3.0},
                    GroupValueCase{"word", R"("ten")", 0.0}, GroupValueCase{"null", "null", 0.0},
                    GroupValueCase{"absent", "", 0.0}, GroupValueCase{"boolean", "true", 0.0},
                    GroupValueCase{"object", R"({"v": 1})", 0.0}),
    [](const testing::TestParamInfo<GroupValueCase> &row) { return std::string(row.param.name); });

TEST(CustomerGroup, DiscountTypeAndItsMapping)
{
    const auto base = ordered_json::parse(R"({"id": "g1", "tenant_id": "t1", "name": "Gold",
                                              "created_at": "2025-01-01"})");
    EXPECT_EQ(CustomerGroup::fromJson(base).discountType(), QStringLiteral("none"));
    EXPECT_EQ(CustomerGroup::fromJson(base).discountKind(), DiscountType::none);

    // Null reads the same as a missing type.
    ordered_json null = base;
    null["discount_type"] = nullptr;
    EXPECT_EQ(CustomerGroup::fromJson(null).discountType(), QStringLiteral("none"));

    ordered_json percent = base;
    percent["discount_type"] = "percentage";
    percent["discount_value"] = 10;
    // The value is held as a double, so the integer 10 is written back as 10.0.
    const CustomerGroup gold = CustomerGroup::fromJson(percent);
    EXPECT_EQ(gold.discountKind(), DiscountType::percentage);
    EXPECT_EQ(gold.toJson().dump(),
              R"({"id":"g1","tenant_id":"t1","name":"Gold","discount_type":"percentage",)"
              R"("discount_value":10.0})");

    // An unknown type is kept word for word in discountType, and only the mapped kind becomes
    // none.
    ordered_json odd = base;
    odd["discount_type"] = "bogo";
    EXPECT_EQ(CustomerGroup::fromJson(odd).discountType(), QStringLiteral("bogo"));
    EXPECT_EQ(CustomerGroup::fromJson(odd).discountKind(), DiscountType::none);

    // Unlike the discount value, a type that is not text fails the parse.
    ordered_json wrong = base;
    wrong["discount_type"] = 1;
    EXPECT_THROW(CustomerGroup::fromJson(wrong), JsonReadError);
    ordered_json noName = base;
    noName.erase("name");
    EXPECT_THROW(CustomerGroup::fromJson(noName), JsonReadError);
}
