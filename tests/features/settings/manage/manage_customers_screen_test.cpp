/*
 * Tests the management of customers and customer groups at two levels: the controller called
 * directly, and the QML page driven by mouse and keys in a window. Both share one set-up, which
 * resets the back office, signs in and waits for the groups. The tests compare what the user sees
 * (rows, errors, the message bar) with the requests the back office recorded. Searches, saves and
 * deletes finish asynchronously, so a test waits for a row count, a signal or a dialog before it
 * reads the outcome.
 */
#include "app/app_fonts.h"
#include "core/api/api_session_notifier.h"
#include "core/messages/message_bar_notifier.h"
#include "dev_backoffice/dev_backoffice.h"
#include "features/customer/providers/customer_provider.h"
#include "features/settings/customers/manage_customers_controller.h"
#include "support/qml_fixture.h"
#include "support/shared_backoffice.h"
#include "support/test_support.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using nlohmann::ordered_json;

namespace
{

constexpr const char *kCustomers = "/api/v1/pos/customers";
constexpr const char *kGroups = "/api/v1/pos/customer-groups";

// The `q` of each customer list request, "-" for one without.
QStringList searches()
{
    QStringList qs;
    for (const auto &r : recordedRequests("GET", kCustomers)) {
        const auto q = r.query.find("q");
        // A request with an empty `q` would add an empty string, which differs from "-", so a
        // blank search that still sent the parameter would be noticed.
        qs.append(q == r.query.end() ? QStringLiteral("-") : QString::fromStdString(q->second));
    }
    return qs;
}

// Leaves each test signed in to str_downtown with the groups loaded. The screen tests below derive
// from it and so start from the same state.
class ManageCustomersTest : public QmlFixture
{
protected:
    // Runs once per suite, not once per test. The derived fixture inherits this static function,
    // so its suite loads the fonts too.
    static void SetUpTestSuite() { loadAppFonts(); }

    void SetUp() override
    {
        // The reset comes first, so the token, the recorded requests and the data belong to this
        // test and not to an earlier one.
        sharedBackoffice().reset();
        useSharedBackoffice(scope);
        scope.get<ApiSessionNotifier>().set(
            ApiSession(QString::fromStdString(
                           sharedBackoffice().issueToken("owner@vidivo.test", "str_downtown")),
                       QStringLiteral("usr_owner"), QStringLiteral("tnt_vidivo_demo"),
                       QStringLiteral("cmp_vidivo_retail"), QStringLiteral("str_downtown")));
        // Badges and the form's group choice are looked up among the loaded groups. A failed
        // ASSERT in SetUp keeps the test body from running, so no test goes on without them.
        ASSERT_TRUE(
            waitUntil([this] { return !scope.get<CustomerGroupsNotifier>().groups().isEmpty(); }));
    }

    // Returns a controller whose two lists have finished loading; the caller owns it. Its first
    // customer request has no `q` and is the leading "-" in searches().
    std::unique_ptr<ManageCustomersController> controller()
    {
        auto c = std::make_unique<ManageCustomersController>();
        c->attach(scope);
        // EXPECT and not ASSERT, because ASSERT returns without a value and would not compile in a
        // function that returns one.
        EXPECT_TRUE(waitUntil([&c] { return !c->customersLoading() && !c->groupsLoading(); }));
        return c;
    }

    // Looks through the customers first and then the groups, so the index belongs to whichever
    // list holds the name. It holds until that list is loaded again, which is why the tests ask
    // for it anew each time.
    static int rowOf(const ManageCustomersController &c, const char *name)
    {
        for (qsizetype i = 0; i < c.customerRows().size(); ++i) {
            if (c.customerRows()[i].name == QLatin1String(name))
                return int(i);
        }
        for (qsizetype i = 0; i < c.groupRows().size(); ++i) {
            if (c.groupRows()[i].name == QLatin1String(name))
                return int(i);
        }
        ADD_FAILURE() << "no row " << name;
        return -1;
    }

    MessageBarNotifier &bar() { return scope.get<MessageBarNotifier>(); }
};

TEST_F(ManageCustomersTest, SearchAsksForEveryKeystrokeAndSendsNoBlankQuery)
{
    auto c = controller();
    // Follows the model through all the reloads below and aborts the run as soon as the model
    // breaks the rules of QAbstractItemModel. It is declared after the controller so that it is
    // destroyed before it.
    QAbstractItemModelTester tester(c->customers(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(c->customerRows().size(), 7);
    const auto &ann = c->customerRows()[rowOf(*c, "Ann Lee")];
    // The badge is the group's name, "VIP Members", in capitals.
    EXPECT_EQ(ann.badge, "VIP MEMBERS");
    EXPECT_EQ(ann.subtitle, "Phone: +1 555 0101 | Code: MBR-1001\nNotes: Prefers oat milk");
    EXPECT_EQ(c->customerRows()[rowOf(*c, "Femi Adeyemi")].badge, "GENERAL/RETAIL")
        << "a group that is not loaded";
    EXPECT_EQ(c->customerRows()[rowOf(*c, "Eva Novak")].subtitle,
              "Phone: N/A | Code: N/A\nNotes: None");

    // The texts are set without waiting in between, so the requests can overlap. The single row
    // expected afterwards must be the result for "ben", whichever reply arrives last.
    for (const char *text : {"b", "be", "ben"})
        c->setSearchText(QString::fromLatin1(text));
    // Four requests are the first load plus three keystrokes. Waiting for the count as well makes
    // sure that all three have been recorded before the blank search is sent.
    ASSERT_TRUE(waitUntil([&] { return !c->customersLoading() && searches().size() == 4; }));
    EXPECT_EQ(c->customerRows().size(), 1);
    c->setSearchText(QStringLiteral("   "));
    ASSERT_TRUE(waitUntil([&] { return !c->customersLoading(); }));
    // One request per keystroke; the back office may handle the three in any order.
    QStringList asked = searches();
    // One first load, three keystrokes and one blank search. The blank one is surely last, since
    // it was sent after the other four had been recorded.
    ASSERT_EQ(asked.size(), 5);
    EXPECT_EQ(asked.first(), "-");
    EXPECT_EQ(asked.last(), "-") << "blank search: no q";
    QStringList typed = asked.mid(1, 3);
    typed.sort();
    EXPECT_EQ(typed, QStringList({"b", "be", "ben"}));
    EXPECT_EQ(c->customerRows().size(), 7);

    c->setSearchText(QStringLiteral("zzz"));
    ASSERT_TRUE(waitUntil([&] { return !c->customersLoading(); }));
    EXPECT_TRUE(c->customersEmpty());

    sharedBackoffice().forceReply(kCustomers, 500,
                                  R"({"error":{"code":"DOWN","message":"Try later."}})");
    c->setSearchText(QStringLiteral("broken"));
    ASSERT_TRUE(waitUntil([&] { return !c->customersLoading(); }));
    EXPECT_EQ(c->customersError(), "Error loading customers: Try later.");
    // The search before this one found nothing, so this shows that a failed load counts as an
    // error and not as an empty list.
    EXPECT_FALSE(c->customersEmpty());
}

TEST_F(ManageCustomersTest, CustomerFormSendsItsBodyAndReloadsTheSearch)
{
    auto c = controller();
    // The spy counts over the whole test: one after the edit, two after the new member, and still
    // two after the refused save.
    QSignalSpy saved(c.get(), &ManageCustomersController::customerSaved);

    // Row -1 opens an empty draft for a new customer; any row from the list opens that customer
    // for editing.
    c->editCustomer(-1);
    EXPECT_EQ(c->customerFormTitle(), "Register New Customer");
    EXPECT_TRUE(c->draftName().isEmpty());
    // A name of blanks is refused before anything is sent, so the task ends with false and no POST
    // is recorded.
    EXPECT_FALSE(runTask(c->submitCustomer({.name = "  "})));
    EXPECT_EQ(c->customerNameError(), "Name is required");
    EXPECT_TRUE(recordedRequests("POST", kCustomers).empty());

    c->editCustomer(rowOf(*c, "Ann Lee"));
    EXPECT_EQ(c->customerFormTitle(), "Edit Customer Account");
    // Opening another draft clears the error left by the refused one.
    EXPECT_TRUE(c->customerNameError().isEmpty());
    EXPECT_EQ(c->draftPhone(), "+1 555 0101");
    EXPECT_EQ(c->draftEmail(), "ann.lee@example.test");
    // The group index of the draft counts within choices(), not within groupRows().
    EXPECT_EQ(c->choices()[c->draftGroupIndex()].id, "grp_vip");
    // Counted before the save, so that the reload it causes can be recognised as exactly one
    // request more.
    const auto listsBefore = searches().size();
    // The phone field cleared, the group choice kept.
    c->saveCustomer(c->draftName(), QString(), c->draftEmail(), c->draftMemberCode(),
                    c->draftNotes(), c->draftGroupIndex());
    ASSERT_TRUE(waitUntil([&] { return saved.count() == 1; }));
    const auto patch = recordedRequests("PATCH", std::string(kCustomers) + "/cus_0001");
    ASSERT_EQ(patch.size(), 1u);
    // The body is compared as text, so the order of the fields matters as well. The cleared phone
    // is sent as null, neither left out nor sent as an empty string.
    EXPECT_EQ(patch[0].body, R"({"group_id":"grp_vip","name":"Ann Lee","phone":null,)"
                             R"("email":"ann.lee@example.test","member_code":"MBR-1001",)"
                             R"("notes":"Prefers oat milk"})");
    ASSERT_TRUE(waitUntil([&] { return searches().size() == listsBefore + 1; }))
        << "the entry of the current search is loaded again";
    // The request was awaited first: checking customersLoading() alone could succeed before the
    // reload has begun and read the old row.
    ASSERT_TRUE(waitUntil([&] { return !c->customersLoading(); }));
    EXPECT_EQ(c->customerRows()[rowOf(*c, "Ann Lee")].subtitle,
              "Phone: N/A | Code: MBR-1001\nNotes: Prefers oat milk");

    // A new member without a group.
    c->editCustomer(-1);
    // The name is trimmed before it is sent, and each field not given here goes out as null, the
    // group included.
    EXPECT_TRUE(runTask(c->submitCustomer({.name = " Hana Sato ", .memberCode = "MBR-3001"})));
    EXPECT_EQ(recordedRequests("POST", kCustomers).back().body,
              R"({"group_id":null,"name":"Hana Sato","phone":null,"email":null,)"
              R"("member_code":"MBR-3001","notes":null})");
    EXPECT_EQ(saved.count(), 2);

    // A refused save keeps the form open with a red notice.
    EXPECT_FALSE(runTask(c->submitCustomer({.name = "Copy", .memberCode = "mbr-1001"})));
    EXPECT_EQ(saved.count(), 2);
    EXPECT_TRUE(bar().isError());
    EXPECT_EQ(bar().text(), "Failed to save customer: Another member already has this code.");
    // A failed save must also leave the working state, or the form would seem busy for good.
    EXPECT_FALSE(c->customerSave()->working());
}

TEST_F(ManageCustomersTest, GroupFormValidatesAndSendsNumbers)
{
    auto c = controller();
    QSignalSpy saved(c.get(), &ManageCustomersController::groupSaved);
    EXPECT_EQ(c->groupRows()[rowOf(*c, "Wholesale")].discountText,
              "Default Group Discount: $5.00 Off");
    EXPECT_EQ(c->groupRows()[rowOf(*c, "Regulars")].discountText,
              "Default Group Discount: No Discount");

    c->editGroup(-1);
    EXPECT_EQ(c->groupFormTitle(), "Create Customer Group");
    // Index 1 stands for a percentage: saveGroup() below passes 1 and the body carries
    // "percentage". submitGroup() takes the type by name instead.
    EXPECT_EQ(c->draftTypeIndex(), 1);
    EXPECT_EQ(c->draftValue(), "0.0");
    struct Case {
        const char *name;
        const char *value;
        const char *nameError;
        const char *valueError;
    };
    // The first case shows that both fields are checked at once, not one after the other. The
    // second has a valid name, so its empty nameError also proves that the earlier name error was
    // cleared.
    const Case invalid[] = {
        {"", "", "Group name is required", "Discount value is required"},
        {"Gold", "ten", "", "Must be a valid decimal"},
    };
    for (const Case &k : invalid) {
        EXPECT_FALSE(runTask(c->submitGroup({k.name, "percentage", k.value})));
        EXPECT_EQ(c->groupNameError(), k.nameError);
        EXPECT_EQ(c->groupValueError(), k.valueError);
    }
    EXPECT_TRUE(recordedRequests("POST", kGroups).empty());

    // The value comes in as text and has to leave as a JSON number, 12.5 without quotes; the name
    // is trimmed.
    c->saveGroup(QStringLiteral(" Gold "), 1, QStringLiteral("12.5"));
    ASSERT_TRUE(waitUntil([&] { return saved.count() == 1; }));
    EXPECT_EQ(recordedRequests("POST", kGroups).back().body,
              R"({"name":"Gold","discount_type":"percentage","discount_value":12.5})");
    // Four groups exist at the start and Gold is the fifth. The signal alone does not say that the
    // new list has arrived, hence the second wait.
    ASSERT_TRUE(waitUntil([&] { return c->groupRows().size() == 5; }))
        << "the groups are loaded again";
    // The text rounds to whole percent, so 12.5 reads 13%, although the exact value was sent.
    EXPECT_EQ(c->groupRows()[rowOf(*c, "Gold")].discountText, "Default Group Discount: 13% Off");
    EXPECT_EQ(c->choices().back().label, "Gold");

    // Editing a group saved with 10 shows 10.0.
    c->editGroup(rowOf(*c, "VIP Members"));
    EXPECT_EQ(c->groupFormTitle(), "Edit Customer Group");
    EXPECT_EQ(c->draftGroupName(), "VIP Members");
    EXPECT_EQ(c->draftValue(), "10.0");
    // With the connection dropped there is no error message from the server. The rest of the text
    // depends on the network layer, so just its beginning is compared.
    sharedBackoffice().dropConnections(kGroups, true);
    EXPECT_FALSE(runTask(c->submitGroup({"VIP", "cash", "5"})));
    EXPECT_TRUE(bar().isError());
    EXPECT_TRUE(bar().text().startsWith("Failed to save group: ")) << bar().text().toStdString();
    EXPECT_EQ(saved.count(), 1);
}

TEST_F(ManageCustomersTest, DeletesReloadOrSayWhyNot)
{
    auto c = controller();
    // Each successful delete is followed by a reload: the customers go from 7 to 6 and the groups
    // from 4 to 3.
    EXPECT_TRUE(runTask(c->removeCustomer(QStringLiteral("cus_0002"))));
    ASSERT_TRUE(waitUntil([&] { return c->customerRows().size() == 6; }));
    EXPECT_TRUE(runTask(c->removeGroup(QStringLiteral("grp_staff"))));
    ASSERT_TRUE(waitUntil([&] { return c->groupRows().size() == 3; }));

    // The fault is set on the list's path but also answers the DELETE, which goes to that path
    // with the customer's id appended.
    sharedBackoffice().forceReply(
        kCustomers, 404,
        R"({"error":{"code":"NOT_FOUND","message":"Customer cus_0003 not found."}})");
    EXPECT_FALSE(runTask(c->removeCustomer(QStringLiteral("cus_0003"))));
    EXPECT_EQ(bar().text(), "Delete failed: Customer cus_0003 not found.");
    EXPECT_TRUE(bar().isError());
    sharedBackoffice().clearFaults();
    // Six is the count after cus_0002 was removed; the refused delete takes no row away.
    EXPECT_EQ(c->customerRows().size(), 6) << "the list stays as it was";
}

// The page in a window, driven with the mouse and keys.
constexpr const char *kPageHost = R"(
import QtQuick
import QtQuick.Controls.Material
import Vidivo

ApplicationWindow {
    id: host

    property int closings: 0

    width: 1280
    height: 800
    Material.theme: AppTheme.dark ? Material.Dark : Material.Light
    Material.accent: AppTheme.primary
    Material.primary: AppTheme.primary
    Material.background: AppTheme.surface
    Material.foreground: AppTheme.text
    color: AppTheme.background
    font: AppTheme.bodyFont

    ManageCustomersScreen {
        anchors.fill: parent
        onClosed: host.closings += 1
    }

    MessageBarHost {}
}
)";

// Runs the page inside the small host window above, which counts its closed signals. A test has to
// load kPageHost before it uses these helpers, as they look objects up in the loaded page.
class ManageCustomersScreenTest : public ManageCustomersTest
{
protected:
    void typeText(const QString &text)
    {
        // toLatin1() turns a character outside Latin-1 into 0, so texts typed here have to stay
        // within that set.
        for (QChar ch : text)
            QTest::keyClick(window(), ch.toLatin1());
    }
    QString textOf(const char *name) { return find<QObject>(name)->property("text").toString(); }
    ManageCustomersController *manage()
    {
        return find<ManageCustomersController>("manageCustomersController");
    }
};

TEST_F(ManageCustomersScreenTest, MembersTabSearchFormAndDelete)
{
    ASSERT_TRUE(load(kPageHost));
    // The row's item is created after the customers have arrived, so its presence shows that the
    // list is filled.
    ASSERT_TRUE(waitUntil([this] { return find("managedCustomer_cus_0001") != nullptr; }));
    EXPECT_TRUE(
        drawsLiterally(find("managedCustomerBadge_cus_0006"), QStringLiteral("GENERAL/RETAIL")));
    shoot(QStringLiteral("manage_customers_1280x800"));

    // Typing narrows the list, one request per keystroke; the clear button empties it.
    click(find("manageCustomersSearch"));
    typeText(QStringLiteral("gin"));
    // All three conditions are needed: between two keystrokes the list may be idle while it still
    // shows the result of a shorter text.
    ASSERT_TRUE(waitUntil([this] {
        return !manage()->customersLoading() && manage()->searchText() == "gin" &&
               find<QObject>("manageCustomersList")->property("count").toInt() == 1;
    }));
    // The back office may handle the three requests in any order.
    QStringList asked = searches();
    // "-" sorts before the letters, so the expected list does not depend on the order in which the
    // requests were handled.
    asked.sort();
    EXPECT_EQ(asked, QStringList({"-", "g", "gi", "gin"}));
    ASSERT_TRUE(shown("manageCustomersSearchClear"));
    click(find("manageCustomersSearchClear"));
    EXPECT_EQ(textOf("manageCustomersSearch"), "");
    ASSERT_TRUE(waitUntil(
        [this] { return find<QObject>("manageCustomersList")->property("count").toInt() == 7; }));

    // Register a member: the blank name is refused under the field.
    click(find("manageCustomersAdd"));
    ASSERT_TRUE(waitUntil([this] { return shown("customerFormName"); }));
    EXPECT_EQ(textOf("customerFormTitle"), "Register New Customer");
    // Nothing has been typed yet, so this saves a blank name. The dialog stays open and the same
    // form is used for the valid attempt.
    click(find("customerFormSave"));
    ASSERT_TRUE(waitUntil([this] { return shown("customerFormNameError"); }));
    EXPECT_EQ(textOf("customerFormNameError"), "Name is required");
    click(find("customerFormName"));
    typeText(QStringLiteral("Hana Sato"));
    shoot(QStringLiteral("manage_customers_form_1280x800"));
    // The window shrinks while the form is open, which also proves that the narrow layout keeps
    // the typed name and a save button that can be clicked.
    resize(600, 900);
    shoot(QStringLiteral("manage_customers_form_600x900"));
    click(find("customerFormSave"));
    ASSERT_TRUE(waitUntil([this] { return !shown("customerFormDialog"); }));
    // Seven customers and the new one; the dialog can be gone before the reload has ended.
    ASSERT_TRUE(waitUntil(
        [this] { return find<QObject>("manageCustomersList")->property("count").toInt() == 8; }));
    shoot(QStringLiteral("manage_customers_600x900"));

    // Editing fills the form from the row.
    click(find("managedCustomerEdit_cus_0003"));
    ASSERT_TRUE(waitUntil([this] { return shown("customerFormName"); }));
    EXPECT_EQ(textOf("customerFormTitle"), "Edit Customer Account");
    EXPECT_EQ(textOf("customerFormName"), "Chloe Park");
    EXPECT_EQ(textOf("customerFormNotes"), "Invoices monthly");
    EXPECT_EQ(find<QObject>("customerFormGroup")->property("currentText").toString(), "Wholesale");
    click(find("customerFormCancel"));
    ASSERT_TRUE(waitUntil([this] { return !shown("customerFormDialog"); }));
    // Cancelling must discard the draft, so no PATCH for this customer may have been recorded.
    EXPECT_TRUE(recordedRequests("PATCH", std::string(kCustomers) + "/cus_0003").empty());

    // Deleting asks first; "Cancel" sends nothing.
    click(find("managedCustomerDelete_cus_0004"));
    ASSERT_TRUE(waitUntil([this] { return shown("manageConfirmDelete"); }));
    EXPECT_EQ(textOf("manageConfirmTitle"), "Delete Member Account?");
    EXPECT_EQ(textOf("manageConfirmText"),
              "Are you sure you want to permanently delete this member? All order historical "
              "records will remain intact, but customer associations will be detached.");
    shoot(QStringLiteral("manage_customers_delete_600x900"));
    // The first round is cancelled and the second confirmed on the same row. The count of exactly
    // one DELETE below therefore also covers the cancelled round.
    click(find("manageConfirmCancel"));
    ASSERT_TRUE(waitUntil([this] { return !shown("manageConfirmDelete"); }));
    EXPECT_TRUE(recordedRequests("DELETE", std::string(kCustomers) + "/cus_0004").empty());
    click(find("managedCustomerDelete_cus_0004"));
    ASSERT_TRUE(waitUntil([this] { return shown("manageConfirmDelete"); }));
    click(find("manageConfirmDelete"));
    // The row disappears once the list has been reloaded, not at the moment of the click.
    ASSERT_TRUE(waitUntil([this] { return find("managedCustomer_cus_0004") == nullptr; }));
    EXPECT_EQ(recordedRequests("DELETE", std::string(kCustomers) + "/cus_0004").size(), 1u);

    // The confirmation's overlay takes clicks until its exit transition is over.
    ASSERT_TRUE(waitUntil([this] { return !shown("manageConfirmDelete"); }));
    click(find("manageCustomersBack"));
    EXPECT_EQ(root->property("closings").toInt(), 1);
}

TEST_F(ManageCustomersScreenTest, GroupsTabFormAndDelete)
{
    ASSERT_TRUE(load(kPageHost));
    click(find("manageGroupsTab"));
    ASSERT_TRUE(waitUntil([this] { return shown("managedGroup_grp_wholesale"); }));
    EXPECT_EQ(textOf("managedGroupDiscount_grp_wholesale"), "Default Group Discount: $5.00 Off");
    EXPECT_EQ(textOf("managedGroupDiscount_grp_vip"), "Default Group Discount: 10% Off");
    shoot(QStringLiteral("manage_groups_1280x800"));

    click(find("managedGroupEdit_grp_vip"));
    ASSERT_TRUE(waitUntil([this] { return shown("groupFormName"); }));
    EXPECT_EQ(textOf("groupFormTitle"), "Edit Customer Group");
    EXPECT_EQ(textOf("groupFormValue"), "10.0");
    EXPECT_EQ(find<QObject>("groupFormType")->property("currentText").toString(),
              "Percentage Discount (%)");
    // A value that is not a number is refused under the field.
    find<QObject>("groupFormValue")->setProperty("text", QString());
    click(find("groupFormValue"));
    typeText(QStringLiteral("1x"));
    click(find("groupFormSave"));
    ASSERT_TRUE(waitUntil([this] { return shown("groupFormValueError"); }));
    EXPECT_EQ(textOf("groupFormValueError"), "Must be a valid decimal");
    shoot(QStringLiteral("manage_groups_form_1280x800"));
    // Save took the focus; back in the field, the stray letter goes.
    click(find("groupFormValue"));
    // A click puts the cursor where it lands, so End moves it behind the "x" before Backspace.
    // What remains is "1", sent as 1.0.
    QTest::keyClick(window(), Qt::Key_End);
    QTest::keyClick(window(), Qt::Key_Backspace);
    click(find("groupFormSave"));
    ASSERT_TRUE(waitUntil([this] { return !shown("groupFormDialog"); }));
    EXPECT_EQ(recordedRequests("PATCH", std::string(kGroups) + "/grp_vip").back().body,
              R"({"name":"VIP Members","discount_type":"percentage","discount_value":1.0})");
    // The discount text changes when the groups have been loaded again, which may be after the
    // dialog has closed.
    ASSERT_TRUE(waitUntil([this] {
        return textOf("managedGroupDiscount_grp_vip") == "Default Group Discount: 1% Off";
    }));

    // A refused delete leaves the row with a red notice.
    resize(600, 900);
    // Forced this late so that loading the groups and saving the VIP group above still get normal
    // replies.
    sharedBackoffice().forceReply(kGroups, 500,
                                  R"({"error":{"code":"DOWN","message":"Try later."}})");
    click(find("managedGroupDelete_grp_staff"));
    ASSERT_TRUE(waitUntil([this] { return shown("manageConfirmDelete"); }));
    EXPECT_EQ(textOf("manageConfirmTitle"), "Delete Customer Group?");
    click(find("manageConfirmDelete"));
    // The failure arrives after the confirmation has been clicked, so the message bar is the sign
    // that the delete has been answered.
    ASSERT_TRUE(waitUntil([this] { return bar().shown(); }));
    EXPECT_EQ(bar().text(), "Delete failed: Try later.");
    EXPECT_TRUE(shown("managedGroup_grp_staff"));
    shoot(QStringLiteral("manage_groups_600x900"));
}

// Customer names and notes come from the server and must be drawn character by character, never
// interpreted as markup. The probe supplies HTML for both and counts the connections made to it.
TEST_F(ManageCustomersScreenTest, ServerTextIsPlain)
{
    FetchProbe probe;
    // Has to be in place before the page is loaded, since that load fetches the customers. Phone,
    // email and code are left out, so the row must cope without them.
    sharedBackoffice().forceReply(
        kCustomers, 200,
        ordered_json::array({ordered_json{{"id", "cus_html"},
                                          {"tenant_id", "tnt_vidivo_demo"},
                                          {"group_id", nullptr},
                                          {"name", probe.html().toStdString()},
                                          {"notes", probe.html().toStdString()}}})
            .dump());
    ASSERT_TRUE(load(kPageHost));
    ASSERT_TRUE(waitUntil([this] { return find("managedCustomerName_cus_html") != nullptr; }));
    EXPECT_TRUE(drawsLiterally(find("managedCustomerName_cus_html"), probe.html()));
    // A fetch would start asynchronously; without this pause, zero connections could simply mean
    // that it had not begun yet.
    QTest::qWait(200);
    EXPECT_EQ(probe.connections(), 0);
}

} // namespace
