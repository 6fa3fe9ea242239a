/*
 * Checks the plain functions and models under the promotion and customer settings, with no back
 * office or window involved. One group of tests reads promotion lists from JSON, where one
 * malformed rule rejects the whole list; the others cover the texts shown in rows, the validation
 * of typed form fields and the JSON bodies built from them. Bodies are compared as dumped text, so
 * key order, nulls and number format all count. Most cases sit in tables whose name or input is
 * printed when a check fails.
 */
#include "core/json/json_read_error.h"
#include "features/pos/models/promotion.h"
#include "features/settings/customers/models/customer_management_rules.h"
#include "features/settings/promotions/models/promotion_management_rules.h"

#include <gtest/gtest.h>

using nlohmann::ordered_json;
using namespace customermanagement;
using namespace promotionmanagement;

namespace
{

// Builds one well-formed promotion, with `extra` laid over it. A test can then spoil or add a
// single field and be sure that nothing else in the rule causes the outcome.
ordered_json rule(ordered_json extra = ordered_json::object())
{
    ordered_json p = {{"id", "prm_1"},
                      {"name", "Weekend"},
                      {"description", nullptr},
                      {"promo_type", "bogo"},
                      {"value", nullptr},
                      {"applies_to", "category"},
                      {"target_value", "Bakery"},
                      {"min_order_amount", "12.5"},
                      {"start_time", nullptr},
                      {"end_time", nullptr},
                      {"days_of_week", "6,7"},
                      {"valid_from", nullptr},
                      {"valid_until", nullptr},
                      {"is_active", true}};
    // Assigning by key replaces a default or adds a new field: {"id", nullptr} blanks the id,
    // while store_id, absent from the defaults, is appended.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        p[it.key()] = it.value();
    return p;
}

TEST(PromotionReading, ReadsRulesAndDefaults)
{
    // Three rules for three fallbacks: the second has no store_id and an unknown promo_type, the
    // third has a null applies_to.
    const auto list = promotions::readPromotionList(ordered_json::array(
        {rule({{"store_id", "str_downtown"}, {"description", "Two for one"}}),
         rule({{"id", "prm_2"}, {"promo_type", "mystery"}}),
         rule({{"id", "prm_3"}, {"applies_to", nullptr}, {"promo_type", "happy_hour"}})}));
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].storeId(), "str_downtown");
    EXPECT_EQ(list[0].promoType(), PromoType::bogo);
    EXPECT_EQ(list[0].description(), "Two for one");
    EXPECT_FALSE(list[1].storeId().has_value());
    EXPECT_EQ(list[1].promoType(), PromoType::percentageOff) << "unknown types read as percentage";
    EXPECT_EQ(list[2].appliesTo(), "order");
    EXPECT_EQ(list[2].promoType(), PromoType::happyHour);
    // JSON null reads as an empty list, whereas an object in its place is an error in the next
    // test.
    EXPECT_TRUE(promotions::readPromotionList(nullptr).isEmpty());
}

TEST(PromotionReading, OneRuleOfTheWrongShapeSpoilsTheList)
{
    struct Case {
        const char *name;
        ordered_json reply;
    };
    // Each reply is wrong in one place only. Note the pair around promo_type: null is rejected
    // here, but an unknown text such as "mystery" is accepted and read as a percentage.
    const Case cases[] = {
        {"an object, not a list", ordered_json::object()},
        {"an element that is not an object", ordered_json::array({rule(), 5})},
        {"no id", ordered_json::array({rule({{"id", nullptr}})})},
        {"a numeric name", ordered_json::array({rule({{"name", 3}})})},
        {"no type", ordered_json::array({rule({{"promo_type", nullptr}})})},
        {"applies_to a number", ordered_json::array({rule({{"applies_to", 1}})})},
        {"target_value a number", ordered_json::array({rule({{"target_value", 1}})})},
        {"start_time a number", ordered_json::array({rule({{"start_time", 900}})})},
        {"days_of_week a list", ordered_json::array({rule({{"days_of_week", {1, 2}}})})},
        {"valid_until a bool", ordered_json::array({rule({{"valid_until", false}})})},
        {"is_active a text", ordered_json::array({rule({{"is_active", "yes"}})})},
        {"store_id a number", ordered_json::array({rule({{"store_id", 7}})})},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // The reader throws instead of returning the rules it could read, so a caller gets the
        // full list or none of it.
        EXPECT_THROW((void)promotions::readPromotionList(k.reply), JsonReadError);
    }
    // Value and minimum may be anything.
    EXPECT_NO_THROW((void)promotions::readPromotionList(ordered_json::array(
        {rule({{"value", ordered_json::object()}, {"min_order_amount", true}})})));
}

TEST(PromotionRows, TextsOfTheSection)
{
    // Without a description the second line is composed from the type label and the target kind,
    // and an unset target kind counts as "order".
    const Promotion plain({.id = "p", .name = "Tee", .promoType = PromoType::bogo});
    EXPECT_EQ(secondLine(plain), "Buy 2 Get 1 (BOGO) on order");
    EXPECT_EQ(badgeText(plain), "Admin Template");
    EXPECT_FALSE(isLocal(plain));
    // A description replaces the composed line, and having a store id is what turns the badge from
    // template to local.
    const Promotion local({.id = "q",
                           .name = "Tee \"20\"",
                           .description = QStringLiteral("20% off"),
                           .appliesTo = "product",
                           .storeId = QStringLiteral("str_downtown")});
    EXPECT_EQ(secondLine(local), "20% off");
    EXPECT_EQ(badgeText(local), "Local Store");
    // The name goes between the quotes as it is, so quotes inside a name are not escaped.
    EXPECT_EQ(deleteQuestion(local), "Are you sure you want to delete \"Tee \"20\"\"?");
    EXPECT_EQ(rulesSubtitle(8), "8 rules active or configured");
    // The order matters as well as the wording: the create dialog picks a type by its index in
    // this list, where index 2 is the BOGO rule.
    EXPECT_EQ(promoTypeLabels(), QStringList({"Percentage Discount", "Cash Discount",
                                              "Buy 2 Get 1 (BOGO)", "Happy Hour Flat Rate"}));
}

TEST(PromotionForm, VisibilityAndValidation)
{
    EXPECT_EQ(valueLabel(PromoType::percentageOff), "Percentage Off (%) *");
    EXPECT_EQ(valueLabel(PromoType::happyHour), "Discount Amount ($) *");
    EXPECT_FALSE(valueShown(PromoType::bogo));
    EXPECT_FALSE(targetShown("order"));
    EXPECT_EQ(targetLabel("category"), "Category Name *");
    EXPECT_EQ(targetLabel("product"), "Product ID *");

    struct Case {
        const char *name;
        PromotionForm form;
        // The texts stand in the order name, value, target. An empty text means the field is fine,
        // so {} expects a valid form.
        FormErrors errors;
    };
    // The empty form already asks for a value, because a form starts as a percentage rule on the
    // whole order. Blanks count as nothing typed, while " 5 " is accepted as a number. Fields that
    // are hidden are not validated: "ten" is no error for a BOGO rule.
    const Case cases[] = {
        {"empty form", {}, {"Name is required", "Value is required", ""}},
        {"blank name and value",
         {.name = "  ", .value = " "},
         {"Name is required", "Value is required", ""}},
        {"value not a number", {.name = "A", .value = "ten"}, {"", "Must be a valid number", ""}},
        {"bogo needs no value", {.name = "A", .type = PromoType::bogo, .value = "ten"}, {}},
        {"category without target",
         {.name = "A", .value = "5", .appliesTo = "category", .target = "  "},
         {"", "", "Target value is required"}},
        {"complete", {.name = "A", .value = " 5 ", .appliesTo = "product", .target = "p1"}, {}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(validate(k.form), k.errors);
    }
}

TEST(PromotionForm, CreateBodies)
{
    struct Case {
        const char *name;
        PromotionForm form;
        const char *body;
    };
    // Text is trimmed and blanks become null; numbers are sent as doubles, so a typed "10" becomes
    // 10.0. What the form hides is dropped even if it was filled in, such as the value 7 and the
    // target "Bakery" of the BOGO case. A minimum that is not a number, "abc", is sent as null and
    // does not stop the body from being built.
    const Case cases[] = {
        {"plain percentage rule",
         {.name = " Happy 10% ", .description = "  ", .value = "10"},
         R"({"name":"Happy 10%","description":null,"promo_type":"percentage_off","value":10.0,)"
         R"("applies_to":"order","target_value":null,"min_order_amount":null,"start_time":null,)"
         R"("end_time":null,"days_of_week":null})"},
        {"bogo drops a typed value; hidden target is not sent",
         {.name = "B",
          .description = " Two for one ",
          .type = PromoType::bogo,
          .value = "7",
          .target = "Bakery",
          .minOrderAmount = "abc"},
         R"({"name":"B","description":"Two for one","promo_type":"bogo","value":null,)"
         R"("applies_to":"order","target_value":null,"min_order_amount":null,"start_time":null,)"
         R"("end_time":null,"days_of_week":null})"},
        {"happy hour with times, days in chosen order and a minimum",
         {.name = "HH",
          .type = PromoType::happyHour,
          .value = "0.5",
          .appliesTo = "category",
          .target = " Coffee ",
          .minOrderAmount = " 20 ",
          .startTime = timeText(9, 5),
          .endTime = timeText(17, 30),
          .days = toggleDay(toggleDay({}, 5), 1)},
         R"({"name":"HH","description":null,"promo_type":"happy_hour","value":0.5,)"
         R"("applies_to":"category","target_value":"Coffee","min_order_amount":20.0,)"
         R"("start_time":"09:05","end_time":"17:30","days_of_week":"5,1"})"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(createBody(k.form).dump(), k.body);
    }
    // Toggling a chosen day removes it and leaves the others in the order they were picked; a new
    // day goes to the end, which is how 5 then 1 became "5,1" above.
    EXPECT_EQ(toggleDay({5, 1, 3}, 1), QList<int>({5, 3}));
    EXPECT_EQ(startButtonText(std::nullopt), "Start Time");
    EXPECT_EQ(endButtonText(QStringLiteral("17:00")), "Ends: 17:00");
    // The index equals the number shown, so a picker can use its position directly as the hour or
    // minute.
    EXPECT_EQ(twoDigitTexts(60).at(5), "05");
}

CustomerGroup group(const char *id, const char *name, const char *type, double value)
{
    return CustomerGroup({.id = id, .name = name, .discountType = type, .discountValue = value});
}

TEST(CustomerManagement, RowTexts)
{
    const QList<CustomerGroup> groups{group("grp_vip", "Vip Club", "percentage", 10)};
    const Customer ann({.id = "c1",
                        .groupId = QStringLiteral("grp_vip"),
                        .name = "Ann",
                        .phone = QStringLiteral("555"),
                        .notes = QStringLiteral("Oat milk")});
    // The group is looked up by id and its name is shown in capitals.
    EXPECT_EQ(groupBadge(ann, groups), "VIP CLUB");
    EXPECT_EQ(customerSubtitle(ann), "Phone: 555 | Code: N/A\nNotes: Oat milk");
    const Customer lost({.id = "c2", .groupId = QStringLiteral("grp_gone"), .name = "Lost"});
    // A group id that is not in the list gives the same badge as having no group, so a customer
    // whose group is gone still has a row text.
    EXPECT_EQ(groupBadge(lost, groups), "GENERAL/RETAIL");
    EXPECT_EQ(groupBadge(Customer({.id = "c3", .name = "None"}), groups), "GENERAL/RETAIL");
    EXPECT_EQ(customerSubtitle(lost), "Phone: N/A | Code: N/A\nNotes: None");

    struct Case {
        CustomerGroup group;
        const char *text;
    };
    // The type decides the format. "none" ignores its 7, a percentage is rounded to whole numbers
    // (12.5 becomes 13), and a type that is not known, "loyalty", is written as a dollar amount
    // like cash.
    const Case cases[] = {
        {group("a", "A", "none", 7), "Default Group Discount: No Discount"},
        {group("b", "B", "percentage", 12.5), "Default Group Discount: 13% Off"},
        {group("c", "C", "cash", 5), "Default Group Discount: $5.00 Off"},
        {group("d", "D", "loyalty", 2.5), "Default Group Discount: $2.50 Off"},
    };
    for (const Case &k : cases)
        EXPECT_EQ(groupDiscountText(k.group), k.text) << k.group.name().toStdString();
}

TEST(CustomerManagement, FormsAndBodies)
{
    EXPECT_EQ(validateCustomerName(" "), "Name is required");
    EXPECT_FALSE(validateCustomerName("A").has_value());
    // Inputs are trimmed, and both an empty text and one of blanks become null. The body has its
    // own key order, with group_id first, whatever the order of the form's fields.
    EXPECT_EQ(customerBody({.name = " Ann ",
                            .phone = "",
                            .email = " a@b.test ",
                            .memberCode = "  ",
                            .notes = " VIP ",
                            .groupId = QStringLiteral("grp_vip")})
                  .dump(),
              R"({"group_id":"grp_vip","name":"Ann","phone":null,"email":"a@b.test",)"
              R"("member_code":null,"notes":"VIP"})");
    // Fields left out of the form are still sent, as null, so the body has the same six keys each
    // time.
    EXPECT_EQ(customerBody({.name = "B"}).dump(),
              R"({"group_id":null,"name":"B","phone":null,"email":null,"member_code":null,)"
              R"("notes":null})");

    EXPECT_EQ(validateGroupName("  "), "Group name is required");
    struct Case {
        const char *text;
        const char *error; // empty: valid
    };
    // An empty value and an unreadable one have different messages; blanks around a number do no
    // harm, and zero is a valid discount.
    const Case values[] = {{"", "Discount value is required"},
                           {"abc", "Must be a valid decimal"},
                           {"1.2.3", "Must be a valid decimal"},
                           {" 12.5 ", ""},
                           {"0.0", ""}};
    // A valid text gives no error at all, which value_or turns into an empty string to match the
    // table.
    for (const Case &k : values)
        EXPECT_EQ(validateDiscountValue(k.text).value_or(QString()), k.error) << k.text;

    // The starting value "0.0" passes validation, so a new group can be saved once it has a name.
    const GroupForm fresh;
    EXPECT_EQ(fresh.discountType, "percentage");
    EXPECT_EQ(fresh.discountValue, "0.0");
    EXPECT_EQ(groupBody({" Gold ", "cash", "5"}).dump(),
              R"({"name":"Gold","discount_type":"cash","discount_value":5.0})");
    const GroupForm edited = groupFormOf(group("g", "Ten", "percentage", 10));
    // The stored number 10 is written with one decimal, in the same style as the "0.0" of a new
    // form.
    EXPECT_EQ(edited.discountValue, "10.0");
    EXPECT_EQ(edited.discountType, "percentage");
    // The form turns an unknown type into "none", although the row text above would show it as a
    // dollar amount. Saving such a form would therefore send "none".
    EXPECT_EQ(groupFormOf(group("g", "Odd", "weird", 1)).discountType, "none");
}

} // namespace
