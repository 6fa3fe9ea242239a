/*
 * Checks the plain functions behind the customer picker and the new-customer form: the discount
 * and badge looked up from a customer's group, the display texts, and the validation and request
 * body of a new customer. They take the loaded groups as an argument, so no server or notifier is
 * needed and a missing group is simply an id not found in the list.
 */
#include "features/customer/models/customer_rules.h"

#include <gtest/gtest.h>

using namespace customerrules;

namespace
{

CustomerGroup group(const char *id, const char *name, const char *type, double value)
{
    return CustomerGroup(
        {.id = id, .tenantId = "t", .name = name, .discountType = type, .discountValue = value});
}

Customer customer(std::optional<QString> groupId, const char *name = "Ann Lee")
{
    return Customer({.id = "c1", .tenantId = "t", .groupId = std::move(groupId), .name = name});
}

// One group for each known discount type, plus one of an unknown type with a value that is not
// zero, to show what becomes of that value.
const QList<CustomerGroup> kGroups = {
    group("vip", "VIP Members", "percentage", 10),
    group("cash", "Wholesale", "cash", 5),
    group("plain", "Regulars", "none", 0),
    group("odd", "Odd", "loyalty-points", 7),
};

TEST(CustomerRules, TheGroupDiscountFollowsTheGroupOfTheCustomer)
{
    struct Case {
        const char *name;
        std::optional<QString> groupId;
        GroupDiscount expected;
    };
    // Type and value are taken over separately. For "odd" the type loyalty-points maps to none but
    // the 7 stays, whereas no group or an unknown id gives none and 0.
    const Case cases[] = {
        {"percentage group", QStringLiteral("vip"), {DiscountType::percentage, 10}},
        {"cash group", QStringLiteral("cash"), {DiscountType::cash, 5}},
        {"none group", QStringLiteral("plain"), {DiscountType::none, 0}},
        {"unknown type keeps its value", QStringLiteral("odd"), {DiscountType::none, 7}},
        {"no group", std::nullopt, {DiscountType::none, 0}},
        {"group not loaded", QStringLiteral("gone"), {DiscountType::none, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(discountFor(customer(c.groupId), kGroups), c.expected);
    }
    EXPECT_EQ(discountFor(customer(QStringLiteral("vip")), {}), (GroupDiscount{}))
        << "groups still loading";
}

TEST(CustomerRules, PickerTexts)
{
    // Three outcomes: a known group gives its name in capitals, an id that is not in the list
    // gives a fixed text, and no id gives no badge at all.
    EXPECT_EQ(groupBadge(customer(QStringLiteral("vip")), kGroups), QStringLiteral("VIP MEMBERS"));
    EXPECT_EQ(groupBadge(customer(QStringLiteral("gone")), kGroups), QStringLiteral("NO GROUP"));
    EXPECT_EQ(groupBadge(customer(std::nullopt), kGroups), std::nullopt);

    EXPECT_EQ(avatarInitial(QStringLiteral("ann")), QStringLiteral("A"));
    EXPECT_EQ(avatarInitial(QString()), QString());
    // The capital letter is made by Unicode rules, not just for a to z.
    EXPECT_EQ(avatarInitial(QStringLiteral("élan")), QStringLiteral("É"));

    EXPECT_EQ(contactLine(Customer({.name = "A", .phone = "+1 555", .memberCode = "M-1"})),
              QStringLiteral("Phone: +1 555 | Code: M-1"));
    EXPECT_EQ(contactLine(Customer({.name = "A"})), QStringLiteral("Phone: N/A | Code: N/A"));
}

TEST(CustomerRules, GroupChoiceLabels)
{
    struct Case {
        CustomerGroup group;
        const char *label;
    };
    // Numbers show one decimal, so 10 becomes 10.0. The label goes by the type's text: percentage
    // gets the percent sign, none gets "No discount", and the rest, "points" included, get the
    // dollar form.
    const Case cases[] = {
        {group("a", "VIP", "percentage", 10), "VIP (10.0 % off)"},
        {group("b", "Half", "percentage", 12.5), "Half (12.5 % off)"},
        {group("c", "Wholesale", "cash", 5), "Wholesale (5.0 $ off)"},
        {group("d", "Regulars", "none", 0), "Regulars (No discount)"},
        {group("e", "Odd", "points", 3), "Odd (3.0 $ off)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(groupChoiceLabel(c.group), QString::fromUtf8(c.label));
}

TEST(CustomerRules, NewCustomerFormIsValidatedAndTrimmed)
{
    EXPECT_EQ(validateNewCustomer({.name = ""}), QStringLiteral("Name is required"));
    // Tabs count as blank too; no value means the form is valid.
    EXPECT_EQ(validateNewCustomer({.name = "  \t"}), QStringLiteral("Name is required"));
    EXPECT_EQ(validateNewCustomer({.name = " Zoe "}), std::nullopt);

    // Text is trimmed, and whatever is blank afterwards is sent as null, not as an empty string.
    // Fields never filled in, like the email here, are still written as null.
    EXPECT_EQ(newCustomerBody({.name = " Zoe ",
                               .phone = "  ",
                               .memberCode = " MBR-7 ",
                               .notes = "",
                               .groupId = QStringLiteral("vip")})
                  .dump(),
              R"({"group_id":"vip","name":"Zoe","phone":null,"email":null,)"
              R"("member_code":"MBR-7","notes":null})");
    EXPECT_EQ(newCustomerBody({.name = "Zoe", .phone = "555", .notes = " likes tea "}).dump(),
              R"({"group_id":null,"name":"Zoe","phone":"555","email":null,)"
              R"("member_code":null,"notes":"likes tea"})");
}

} // namespace
