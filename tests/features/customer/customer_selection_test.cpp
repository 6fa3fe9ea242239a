/*
 * Drives the customer picker twice: first through CustomerSelectionController directly, then
 * through the QML dialog with mouse and keys. The controller reads its rows from the list
 * notifier, its badges and choices from the group notifier, and writes the chosen member and
 * discount to the active order tab. Success is seen as a closeRequested signal and the changed
 * tab; failures show in the message bar and leave the tab alone. Each test signs in first, since
 * lists, groups and registering all depend on the session.
 */
#include "app/app_fonts.h"
#include "core/api/api_session_notifier.h"
#include "core/messages/message_bar_notifier.h"
#include "dev_backoffice/dev_backoffice.h"
#include "features/customer/presentation/customer_selection_controller.h"
#include "features/customer/providers/customer_provider.h"
#include "features/pos/providers/active_tab_notifier.h"
#include "features/pos/providers/order_tabs_notifier.h"
#include "support/qml_fixture.h"
#include "support/shared_backoffice.h"
#include "support/test_support.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <chrono>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using nlohmann::ordered_json;

namespace
{

constexpr const char *kCustomerList = "/api/v1/pos/customers";

// The comparison yields 0 or 1, so n counts the requests that match both method and path. Lists
// and registrations share one path, so the method is what tells them apart.
int requestsTo(const char *method, const char *path)
{
    int n = 0;
    for (const auto &r : sharedBackoffice().requests())
        n += r.method == method && r.path == path;
    return n;
}

class CustomerSelectionTest : public QmlFixture
{
protected:
    void SetUp() override
    {
        // The back office is reset before the scope is connected to it, so faults, delays and
        // members left by an earlier test do not reach this one.
        sharedBackoffice().reset();
        useSharedBackoffice(scope);
    }

    void signIn()
    {
        scope.get<ApiSessionNotifier>().set(
            ApiSession(QString::fromStdString(
                           sharedBackoffice().issueToken("cashier@vidivo.test", "str_downtown")),
                       QStringLiteral("usr_cashier"), QStringLiteral("tnt_vidivo_demo"),
                       QStringLiteral("cmp_vidivo_retail"), QStringLiteral("str_downtown")));
        // Badges, choices and discounts are all derived from the loaded groups. Going on before
        // they arrive would make every grouped customer look like one whose group is unknown, and
        // the results would depend on timing.
        ASSERT_TRUE(
            waitUntil([this] { return !scope.get<CustomerGroupsNotifier>().groups().isEmpty(); }));
    }

    // A controller on the scope, its list loaded for `search`.
    std::unique_ptr<CustomerSelectionController> picker(const QString &search = {})
    {
        auto c = std::make_unique<CustomerSelectionController>();
        c->attach(scope);
        c->setSearchText(search);
        EXPECT_TRUE(waitUntil([&c] { return !c->loading(); }));
        return c;
    }

    // Finds the row by name so that the checks do not depend on the order of the server's list. A
    // missing name is recorded as a failure and gives -1.
    int rowOf(const CustomerSelectionController &c, const char *name)
    {
        for (qsizetype i = 0; i < c.rows().size(); ++i) {
            if (c.rows()[i].name == QLatin1String(name))
                return int(i);
        }
        ADD_FAILURE() << "no row " << name;
        return -1;
    }

    const OrderTab &tab() { return scope.get<ActiveTabNotifier>().state(); }
    OrderTabsNotifier &tabs() { return scope.get<OrderTabsNotifier>(); }
    MessageBarNotifier &bar() { return scope.get<MessageBarNotifier>(); }
};

TEST_F(CustomerSelectionTest, RowsFollowTheSearchGroupsAndTheAttachedMember)
{
    signIn();
    auto c = picker();
    // Watches the model for the rest of the test and aborts at the first inconsistent signal, so
    // the searches, the failed load and the attaching below are all covered as well.
    QAbstractItemModelTester tester(c->customers(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(c->rows().size(), 7);
    const auto &ann = c->rows()[rowOf(*c, "Ann Lee")];
    EXPECT_EQ(ann.initial, "A");
    EXPECT_EQ(ann.badge, "VIP MEMBERS");
    EXPECT_EQ(ann.contact, "Phone: +1 555 0101 | Code: MBR-1001");
    // Eva has no group id, while Femi has one that matches no loaded group. Only the second earns
    // the "NO GROUP" badge.
    const auto &eva = c->rows()[rowOf(*c, "Eva Novak")];
    EXPECT_FALSE(eva.hasBadge) << "no group id, no badge";
    EXPECT_EQ(eva.contact, "Phone: N/A | Code: N/A");
    EXPECT_EQ(c->rows()[rowOf(*c, "Femi Adeyemi")].badge, "NO GROUP");
    EXPECT_FALSE(c->hasAttachedCustomer());

    // Every keystroke asks for its own text.
    const int before = requestsTo("GET", kCustomerList);
    // The three texts are set without returning to the event loop, so they overlap. Only the
    // answer for "chl" may end up in the rows, however the replies arrive.
    for (const char *text : {"c", "ch", "chl"})
        c->setSearchText(QString::fromLatin1(text));
    ASSERT_TRUE(waitUntil([&] { return !c->loading() && c->rows().size() == 1; }));
    EXPECT_EQ(c->rows()[0].name, "Chloe Park");
    // Waited for separately, since the last answer can be shown before the requests for the
    // earlier texts are recorded. Exactly three more means that keystrokes are not gathered into
    // one request.
    EXPECT_TRUE(waitUntil([&] { return requestsTo("GET", kCustomerList) == before + 3; }))
        << requestsTo("GET", kCustomerList) - before;

    c->setSearchText(QStringLiteral("zzz"));
    ASSERT_TRUE(waitUntil([&] { return !c->loading(); }));
    // Empty means loaded without a match. A failed load further down also has no members to show
    // but must not count as empty, or the user would read an error as "nobody found".
    EXPECT_TRUE(c->empty());

    sharedBackoffice().forceReply(kCustomerList, 500,
                                  R"({"error":{"code":"DOWN","message":"Try later."}})");
    // A text not used before, so the load has to go to the server and meets the forced reply.
    c->setSearchText(QStringLiteral("broken"));
    ASSERT_TRUE(waitUntil([&] { return !c->loading(); }));
    EXPECT_EQ(c->loadError(), "Failed to load customers: Try later.");
    EXPECT_FALSE(c->empty());
    sharedBackoffice().clearFaults();

    // The attached member carries the check mark.
    c->setSearchText({});
    // No wait is needed after clearing the search: the list for the empty text was loaded by
    // picker() and is still cached.
    c->attachCustomer(rowOf(*c, "Ann Lee"));
    EXPECT_TRUE(c->hasAttachedCustomer());
    for (const auto &row : c->rows())
        EXPECT_EQ(row.attached, row.name == "Ann Lee") << row.name.toStdString();
}

TEST_F(CustomerSelectionTest, AttachingAppliesTheGroupDiscountAndDetachingResetsIt)
{
    signIn();
    auto c = picker();
    QSignalSpy closes(c.get(), &CustomerSelectionController::closeRequested);
    struct Case {
        const char *name;
        DiscountType type;
        double value;
    };
    const Case cases[] = {
        {"Ann Lee", DiscountType::percentage, 10},
        {"Chloe Park", DiscountType::cash, 5},
        {"Eva Novak", DiscountType::none, 0},    // no group
        {"Femi Adeyemi", DiscountType::none, 0}, // group not loaded
    };
    // Each round attaches over the member of the round before. The 15 percent set by hand must go
    // even where the customer brings no discount: Eva ends at none and 0, not at 15.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // The cashier's own discount is replaced.
        tabs().setDiscountType(DiscountType::percentage);
        tabs().setDiscountValue(15);
        c->attachCustomer(rowOf(*c, k.name));
        ASSERT_TRUE(tab().selectedCustomer().has_value());
        EXPECT_EQ(tab().selectedCustomer()->name(), QString::fromLatin1(k.name));
        EXPECT_EQ(tab().discountType(), k.type);
        EXPECT_EQ(tab().discountValue(), k.value);
    }
    // One close request for each attached member; detaching below adds the fifth.
    EXPECT_EQ(closes.count(), 4);

    c->detach();
    EXPECT_FALSE(tab().selectedCustomer().has_value());
    EXPECT_EQ(tab().discountType(), DiscountType::none);
    EXPECT_EQ(tab().discountValue(), 0);
    EXPECT_FALSE(c->hasAttachedCustomer());
    EXPECT_EQ(closes.count(), 5);
}

TEST_F(CustomerSelectionTest, RegisteringAttachesOnlyOnCreatedOrOk)
{
    signIn();
    // Searching for "zoe" matters later: the new member matches this text, so she can appear only
    // if this very entry is loaded again.
    auto c = picker(QStringLiteral("zoe"));
    c->setCreateMode(true);
    QSignalSpy closes(c.get(), &CustomerSelectionController::closeRequested);
    // The four loaded groups plus the "No Group" choice, which comes first.
    ASSERT_EQ(c->choices().size(), 5);
    EXPECT_EQ(c->choices()[0].label, "No Group (General/Retail)");
    EXPECT_EQ(c->choices()[1].label, "VIP Members (10.0 % off)");
    EXPECT_EQ(c->choices()[4].label, "Regulars (No discount)");

    // A blank name is refused before anything is sent.
    runTask(c->registerCustomer({.name = "   "}));
    // The error belongs to the name field and is cleared again by the next valid save.
    EXPECT_EQ(c->nameError(), "Name is required");
    EXPECT_EQ(requestsTo("POST", kCustomerList), 0);

    // Created (201): the search entry is loaded again, the member attached with the discount.
    const int listsBefore = requestsTo("GET", kCustomerList);
    // Index 1 is VIP Members, which becomes grp_vip in the body. The padded name is trimmed, and
    // the blank phone and notes turn into null.
    runTask(c->registerCustomer({.name = " Zoe Quinn ",
                                 .phone = " ",
                                 .memberCode = "MBR-2001",
                                 .notes = "",
                                 .groupId = c->choices()[1].id}));
    EXPECT_TRUE(c->nameError().isEmpty());
    ASSERT_EQ(closes.count(), 1);
    EXPECT_FALSE(c->createMode());
    std::string body;
    // Keeps the body of the last matching POST.
    for (const auto &r : sharedBackoffice().requests()) {
        if (r.method == "POST" && r.path == kCustomerList)
            body = r.body;
    }
    EXPECT_EQ(body, R"({"group_id":"grp_vip","name":"Zoe Quinn","phone":null,"email":null,)"
                    R"("member_code":"MBR-2001","notes":null})");
    ASSERT_TRUE(tab().selectedCustomer().has_value());
    EXPECT_EQ(tab().selectedCustomer()->name(), "Zoe Quinn");
    EXPECT_EQ(tab().discountType(), DiscountType::percentage);
    EXPECT_EQ(tab().discountValue(), 10);
    EXPECT_EQ(bar().text(), "Member \"Zoe Quinn\" registered and attached!");
    EXPECT_TRUE(bar().isSuccess());
    // Also waits for a row, because no longer loading could still be true of the old, empty
    // result.
    ASSERT_TRUE(waitUntil([&] { return !c->loading() && !c->rows().isEmpty(); }));
    EXPECT_EQ(requestsTo("GET", kCustomerList), listsBefore + 1);
    EXPECT_EQ(c->rows()[0].name, "Zoe Quinn");

    // The group named by the answer decides; one that is not loaded gives none 0.
    tabs().setAttachedCustomer(tab().id());
    // A discount that differs from the expected none and 0, so the registration has to overwrite
    // it.
    tabs().setDiscountType(DiscountType::cash);
    tabs().setDiscountValue(3);
    sharedBackoffice().forceReply(
        kCustomerList, 200,
        R"({"id":"cus_x","tenant_id":"tnt_vidivo_demo","group_id":"grp_gone","name":"Yan"})");
    // The form asks for grp_vip but the answer names grp_gone. Had the form's choice been used,
    // the tab would show 10 percent. Status 200 is accepted just like 201.
    runTask(c->registerCustomer({.name = "Yan", .groupId = QStringLiteral("grp_vip")}));
    ASSERT_TRUE(tab().selectedCustomer().has_value());
    EXPECT_EQ(tab().selectedCustomer()->id(), "cus_x");
    EXPECT_EQ(tab().discountType(), DiscountType::none);
    EXPECT_EQ(tab().discountValue(), 0);
    EXPECT_EQ(closes.count(), 2);

    // Another success status (204) leaves the form open and attaches nothing.
    tabs().setAttachedCustomer(tab().id());
    // The earlier success switched the form off, so it is opened again. The message bar is
    // dismissed for the same reason: the old success text would otherwise still be showing at the
    // end.
    c->setCreateMode(true);
    bar().dismiss();
    sharedBackoffice().forceReply(kCustomerList, 204, "");
    runTask(c->registerCustomer({.name = "Xia"}));
    EXPECT_EQ(closes.count(), 2);
    EXPECT_TRUE(c->createMode());
    EXPECT_FALSE(tab().selectedCustomer().has_value());
    EXPECT_FALSE(bar().shown());
}

TEST_F(CustomerSelectionTest, FailuresShowANoticeAndKeepTheForm)
{
    signIn();
    auto c = picker();
    c->setCreateMode(true);
    QSignalSpy closes(c.get(), &CustomerSelectionController::closeRequested);
    tabs().setDiscountType(DiscountType::percentage);
    tabs().setDiscountValue(15);
    // A copy, because tab() returns a reference to the notifier's state and comparing that with
    // itself would prove nothing.
    const OrderTab before = tab();

    struct Case {
        const char *name;
        // Sets the back office up for the failure just before the save.
        std::function<void()> fault;
        // Left empty where the wording after the fixed prefix is not pinned down.
        QString notice;
    };
    // The first case needs no fault: "mbr-1001" clashes with the seeded MBR-1001, which shows that
    // codes are compared without regard to case. The second is a success status whose body lacks
    // required members, so it must count as a failure.
    const Case cases[] = {
        {"taken member code", [] {}, // the seed's code
         QStringLiteral("Failed to save customer: Another member already has this code.")},
        {"unreadable answer",
         [] { sharedBackoffice().forceReply(kCustomerList, 201, R"({"name":"No id"})"); },
         QString()},
        {"connection dropped", [] { sharedBackoffice().dropConnections(kCustomerList, true); },
         QString()},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Clears the fault of the previous case before the next is set; the other way round would
        // remove the one just installed.
        sharedBackoffice().clearFaults();
        k.fault();
        bar().dismiss();
        runTask(c->registerCustomer({.name = "Ann Again", .memberCode = "mbr-1001"}));
        EXPECT_TRUE(bar().isError());
        EXPECT_TRUE(bar().text().startsWith("Failed to save customer: "));
        if (!k.notice.isEmpty()) {
            EXPECT_EQ(bar().text(), k.notice);
        }
        EXPECT_TRUE(c->createMode());
        // If saving stayed set after a failure, the next attempt would be ignored as a second
        // click.
        EXPECT_FALSE(c->saving());
        EXPECT_EQ(tab(), before) << "failures never change the tab";
    }
    EXPECT_EQ(closes.count(), 0);

    // Without a session nothing is sent and nothing is said.
    sharedBackoffice().clearFaults();
    scope.get<ApiSessionNotifier>().set(std::nullopt);
    bar().dismiss();
    // The cases above did send POSTs, so the record is emptied before checking for none.
    sharedBackoffice().clearRequests();
    runTask(c->registerCustomer({.name = "Nobody"}));
    EXPECT_EQ(requestsTo("POST", kCustomerList), 0);
    EXPECT_FALSE(bar().shown());
}

TEST_F(CustomerSelectionTest, ASecondSaveWhileTheFirstRunsSendsNothing)
{
    signIn();
    auto c = picker();
    c->setCreateMode(true);
    QSignalSpy closes(c.get(), &CustomerSelectionController::closeRequested);
    // Keeps the first save under way while the second arrives. The flag is read right after the
    // first call, so it must be set before the call returns, not when the request goes out.
    sharedBackoffice().setLatency(kCustomerList, 200ms);
    // Two clicks on "Register & Save" in a row.
    c->saveCustomer(QStringLiteral("Ivo Twice"), {}, {}, {}, 0);
    EXPECT_TRUE(c->saving());
    c->saveCustomer(QStringLiteral("Ivo Twice"), {}, {}, {}, 0);
    ASSERT_TRUE(waitUntil([&] { return closes.count() == 1; }));
    // Longer than the 200 ms delay, so a second POST would have had time to reach the record and a
    // second close request to appear.
    QTest::qWait(300);
    EXPECT_EQ(requestsTo("POST", kCustomerList), 1) << "one member, not two";
    EXPECT_FALSE(c->saving());
}

// The dialog in a window, driven with the mouse and keys.
constexpr const char *kSelectionDialogHost = R"(
import QtQuick
import QtQuick.Controls.Material
import Vidivo

ApplicationWindow {
    width: 1280
    height: 800
    Material.theme: AppTheme.dark ? Material.Dark : Material.Light
    Material.accent: AppTheme.primary
    Material.primary: AppTheme.primary
    Material.background: AppTheme.surface
    Material.foreground: AppTheme.text
    color: AppTheme.background
    font: AppTheme.bodyFont

    CustomerSelectionDialog {}

    MessageBarHost {}
}
)";

// Adds the QML window to the controller fixture, so a dialog test can click on items and then
// check the same order tab and message bar in the scope.
class CustomerSelectionDialogTest : public CustomerSelectionTest
{
protected:
    // Runs once before the first test of this suite, so the fonts are there before any window is
    // laid out.
    static void SetUpTestSuite() { loadAppFonts(); }

    QObject *dialog() { return find<QObject>("customerSelectionDialog"); }
    void open()
    {
        // The popup reports opened only when its opening transition is over, so clicks do not land
        // on items still moving. closed() reads visible instead, which stays true until the
        // closing transition ends.
        QMetaObject::invokeMethod(dialog(), "open");
        ASSERT_TRUE(waitUntil([this] { return dialog()->property("opened").toBool(); }));
    }
    bool closed() { return !dialog()->property("visible").toBool(); }
    void typeText(const QString &text)
    {
        // Keys go to whichever item has the focus in the window, so the caller must see to that
        // first. A character outside Latin-1 would become a null key, so the texts stay within
        // plain letters.
        for (QChar ch : text)
            QTest::keyClick(window(), ch.toLatin1());
    }
};

TEST_F(CustomerSelectionDialogTest, SearchAttachDetachAndRegister)
{
    signIn();
    ASSERT_TRUE(load(kSelectionDialogHost));
    open();
    EXPECT_EQ(find("customerDetach")->isVisible(), false) << "nobody attached yet";
    // Rows carry the customer's id in their object name. They exist only once the list has loaded
    // and the view has built them, hence the wait.
    ASSERT_TRUE(waitUntil([this] { return find("customerRow_cus_0001") != nullptr; }));
    shoot(QStringLiteral("customer_picker_1280x800"));

    // Typing into the focused search field narrows the list.
    typeText(QStringLiteral("gina"));
    auto *picker = find<CustomerSelectionController>("customerSelectionController");
    // Loading can pause between keystrokes, so the full text must have arrived too, and the view
    // itself must have shrunk to a single row, before that row is clicked.
    ASSERT_TRUE(waitUntil([&] {
        return !picker->loading() && picker->searchText() == "gina" &&
               find<QObject>("customerList")->property("count").toInt() == 1;
    }));
    QTest::qWait(50); // the list lays its remaining row out
    EXPECT_TRUE(drawsLiterally(find("customerRowName_cus_0007"), QStringLiteral("Gina Rossi")));
    click(find("customerRow_cus_0007"));
    ASSERT_TRUE(waitUntil([this] { return closed(); }));
    ASSERT_TRUE(tab().selectedCustomer().has_value());
    EXPECT_EQ(tab().selectedCustomer()->name(), "Gina Rossi");
    EXPECT_EQ(tab().discountType(), DiscountType::percentage);

    // Opened again: empty search, the check mark, and "Detach Customer".
    open();
    ASSERT_TRUE(waitUntil([this] { return find("customerRowCheck_cus_0007") != nullptr; }));
    EXPECT_TRUE(find("customerRowCheck_cus_0007")->isVisible());
    EXPECT_TRUE(find("customerDetach")->isVisible());
    click(find("customerDetach"));
    ASSERT_TRUE(waitUntil([this] { return closed(); }));
    EXPECT_FALSE(tab().selectedCustomer().has_value());

    // Register a member from the form with the keyboard and the mouse.
    open();
    click(find("customerNewMember"));
    ASSERT_TRUE(waitUntil([this] { return find("customerFormName")->isVisible(); }));
    // Saving the untouched form first shows that the name error reaches the screen and that the
    // dialog stays open for another try.
    click(find("customerFormSave"));
    ASSERT_TRUE(waitUntil([this] { return find("customerFormNameError")->isVisible(); }));
    EXPECT_EQ(find("customerFormNameError")->property("text").toString(), "Name is required");
    // Clicking puts the focus in the name field, which typeText relies on.
    click(find("customerFormName"));
    typeText(QStringLiteral("Hana Sato"));
    shoot(QStringLiteral("customer_picker_form_1280x800"));
    // Changing to a narrow window must not rebuild the form in a way that loses what was typed;
    // the text is checked again right after.
    window()->resize(600, 900);
    shoot(QStringLiteral("customer_picker_form_600x900"));
    EXPECT_EQ(find("customerFormName")->property("text").toString(), "Hana Sato");
    click(find("customerFormSave"));
    // The dialog closes only after the server has answered. On a timeout the bar's text and the
    // state of the name error are printed to tell a refused save from an invalid form.
    ASSERT_TRUE(waitUntil([this] { return closed(); }))
        << bar().text().toStdString() << find("customerFormNameError")->isVisible();
    ASSERT_TRUE(tab().selectedCustomer().has_value());
    EXPECT_EQ(tab().selectedCustomer()->name(), "Hana Sato");
    EXPECT_EQ(bar().text(), "Member \"Hana Sato\" registered and attached!");
}

// Gives a customer a name made of markup and checks that the picker draws it character by
// character. The probe supplies that markup and counts the connections it receives, so a name
// treated as rich text would show up in the drawing or as a fetch.
TEST_F(CustomerSelectionDialogTest, OutsideTextIsPlain)
{
    signIn();
    FetchProbe probe;
    tabs().setAttachedCustomer(tab().id());
    // Forced before the dialog opens, because the opening loads the list. The outer list is
    // spelled array() since braces around a single JSON value can be taken as a copy of that
    // value.
    sharedBackoffice().forceReply(
        kCustomerList, 200,
        ordered_json::array({ordered_json{{"id", "cus_html"},
                                          {"tenant_id", "tnt_vidivo_demo"},
                                          {"group_id", nullptr},
                                          {"name", probe.html().toStdString()}}})
            .dump());
    ASSERT_TRUE(load(kSelectionDialogHost));
    open();
    ASSERT_TRUE(waitUntil([this] { return find("customerRowName_cus_html") != nullptr; }));
    EXPECT_TRUE(drawsLiterally(find("customerRowName_cus_html"), probe.html()));
    // Leaves time for a fetch to arrive; without the pause the count would be zero simply because
    // nothing had connected yet.
    QTest::qWait(200);
    EXPECT_EQ(probe.connections(), 0);
}

} // namespace
