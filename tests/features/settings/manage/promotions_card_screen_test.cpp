/*
 * Tests the promotions card and the create dialog at two levels: first their controllers alone,
 * then the real QML in a window driven by clicks and key presses. Both levels use a scope signed
 * in to the shared back office, and a test steers the outcome with forced replies or relies on the
 * seeded promotions. Loading is asynchronous, so each step waits for a visible result before the
 * next one acts on it. The card shows at most five rows while its subtitle counts them all, which
 * is why a deletion brings a hidden rule into view.
 */
#include "app/app_fonts.h"
#include "core/api/api_session_notifier.h"
#include "core/messages/message_bar_notifier.h"
#include "core/platform/fakes/fake_clock.h"
#include "dev_backoffice/dev_backoffice.h"
#include "features/pos/providers/promotion_provider.h"
#include "features/settings/promotions/create_promotion_controller.h"
#include "features/settings/promotions/promotions_card_controller.h"
#include "support/qml_fixture.h"
#include "support/shared_backoffice.h"
#include "support/test_support.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using nlohmann::ordered_json;

namespace
{

constexpr const char *kPromotions = "/api/v1/pos/promotions";

// Eight rules: three of the store, five templates.
std::string eightRules()
{
    ordered_json list = ordered_json::array();
    for (int i = 1; i <= 8; ++i) {
        ordered_json p = {{"id", "prm_" + std::to_string(i)},
                          {"name", "Rule " + std::to_string(i)},
                          {"description", nullptr},
                          {"promo_type", "cash_off"},
                          {"value", 5.0},
                          {"is_active", true}};
        // True for 1, 4 and 7. Row 0 is therefore a local rule and row 1, prm_2, a template, as
        // the card test expects.
        if (i % 3 == 1)
            p["store_id"] = "str_downtown";
        list.push_back(p);
    }
    return list.dump();
}

class PromotionsTest : public QmlFixture
{
protected:
    // Runs once per suite, before the first window is made; the screen tests below inherit it.
    static void SetUpTestSuite() { loadAppFonts(); }

    void SetUp() override
    {
        sharedBackoffice().reset();
        useSharedBackoffice(scope);
        scope.get<ApiSessionNotifier>().set(
            ApiSession(QString::fromStdString(
                           sharedBackoffice().issueToken("owner@vidivo.test", "str_downtown")),
                       QStringLiteral("usr_owner"), QStringLiteral("tnt_vidivo_demo"),
                       QStringLiteral("cmp_vidivo_retail"), QStringLiteral("str_downtown")));
    }

    // Attaching starts the first load, and the card is handed out only when that has finished. A
    // forced reply for the first list must be in place before this is called.
    std::unique_ptr<PromotionsCardController> card()
    {
        auto c = std::make_unique<PromotionsCardController>();
        c->attach(scope);
        EXPECT_TRUE(waitUntil([&c] { return !c->loading(); }));
        return c;
    }

    // Unlike the card, the form has no list to load, so there is nothing to wait for.
    std::unique_ptr<CreatePromotionController> form()
    {
        auto c = std::make_unique<CreatePromotionController>();
        c->attach(scope);
        return c;
    }

    MessageBarNotifier &bar() { return scope.get<MessageBarNotifier>(); }
};

TEST_F(PromotionsTest, CardListsFiveRowsAndDeletesOnlyLocalRules)
{
    sharedBackoffice().forceReply(kPromotions, 200, eightRules());
    auto c = card();
    EXPECT_EQ(c->subtitle(), "8 rules active or configured");
    // Eight rules arrive but only five become rows; the subtitle keeps the full count.
    ASSERT_EQ(c->rows().size(), 5);
    EXPECT_EQ(c->rows()[0].badge, "Local Store");
    EXPECT_TRUE(c->rows()[0].local);
    EXPECT_EQ(c->rows()[1].badge, "Admin Template");
    EXPECT_EQ(c->rows()[1].secondLine, "Cash Discount on order");
    EXPECT_EQ(c->rows()[0].deleteQuestion, "Are you sure you want to delete \"Rule 1\"?");

    // A template is never sent for deletion.
    EXPECT_FALSE(runTask(c->remove(1)));
    // The refusal must come from the controller itself: a false result alone could also mean that
    // the server turned the request down.
    EXPECT_TRUE(recordedRequests("DELETE", std::string(kPromotions) + "/prm_2").empty());
    sharedBackoffice().clearFaults();

    // The seed of the store: four templates, two local rules.
    c->reload();
    // Waiting for the id and not just for the end of loading shows that the new list is in place,
    // since row 4 was prm_5 before. Loading is tested first so that the rows are not indexed
    // halfway through a reload.
    ASSERT_TRUE(waitUntil([&] { return !c->loading() && c->rows()[4].id == "prm_dtn_5off"; }));
    EXPECT_EQ(c->subtitle(), "6 rules active or configured");
    // No reload() follows, because a successful removal refreshes the card by itself. Of the six
    // rules five remain, and prm_dtn_tee moves from the hidden sixth place to row 4.
    EXPECT_TRUE(runTask(c->remove(4)));
    ASSERT_TRUE(waitUntil([&] { return !c->loading() && c->rows()[4].id == "prm_dtn_tee"; }));
    EXPECT_EQ(c->subtitle(), "5 rules active or configured");

    // Only the path of this one rule is forced to fail; requests for the list itself still get
    // their normal answer.
    sharedBackoffice().forceReply(std::string(kPromotions) + "/prm_dtn_tee", 500,
                                  R"({"error":{"code":"DOWN","message":"Try later."}})");
    EXPECT_FALSE(runTask(c->remove(4)));
    EXPECT_TRUE(bar().isError());
    EXPECT_EQ(bar().text(), "Delete failed: Try later.");
    EXPECT_EQ(c->rows().size(), 5) << "the list stays as it was";

    // A list of the wrong shape counts no rules and says nothing.
    bar().dismiss();
    // The numeric target_value is what spoils this list; a numeric value is allowed.
    sharedBackoffice().forceReply(kPromotions, 200,
                                  R"([{"id":"x","name":"X","promo_type":"bogo","value":1,)"
                                  R"("target_value":3}])");
    c->reload();
    ASSERT_TRUE(waitUntil([&] { return !c->loading(); }));
    EXPECT_TRUE(c->rows().isEmpty());
    EXPECT_EQ(c->subtitle(), "0 rules active or configured");
    // The bar was dismissed before the reload, so a message seen here could only come from the
    // failed load.
    EXPECT_FALSE(bar().shown());
}

TEST_F(PromotionsTest, CreateSendsTheChosenFieldsAndCompletesOnlyOn201)
{
    auto c = form();
    // The spy is connected before the first submit, so its count covers every attempt in this
    // test, the failed ones included.
    QSignalSpy created(c.get(), &CreatePromotionController::created);
    c->reset();
    EXPECT_EQ(c->valueLabel(), "Percentage Off (%) *");
    EXPECT_FALSE(c->targetShown());

    // Invalid: nothing is sent.
    EXPECT_FALSE(runTask(c->submit({}, {}, QStringLiteral("x"), {}, {})));
    EXPECT_EQ(c->nameError(), "Name is required");
    EXPECT_EQ(c->valueError(), "Must be a valid number");
    // Validation fails before any request is made, so the back office has nothing on record.
    EXPECT_TRUE(recordedRequests("POST", kPromotions).empty());

    // BOGO after a typed value, Friday then Monday, a start time of 09:05.
    c->setTypeIndex(2);
    // Index 2 is BOGO in the list of types. The value field is hidden, and the "10" passed to
    // submit() below is sent as null.
    EXPECT_FALSE(c->valueShown());
    // Index 1 stands for a category, which needs a target; index 0 is the whole order and index 2
    // a product.
    c->setAppliesToIndex(1);
    EXPECT_EQ(c->targetLabel(), "Category Name *");
    c->toggleDay(5);
    c->toggleDay(1);
    // Wednesday is switched on and off again and must leave no trace: the body holds only "5,1",
    // in the order chosen.
    c->toggleDay(3);
    c->toggleDay(3);
    c->setStartTime(9, 5);
    EXPECT_EQ(c->startButtonText(), "Starts: 09:05");
    EXPECT_EQ(c->endButtonText(), "End Time");
    EXPECT_TRUE(c->hasTime());
    EXPECT_TRUE(runTask(c->submit(QStringLiteral(" Bakery BOGO "), {}, QStringLiteral("10"),
                                  QStringLiteral("Bakery"), {})));
    EXPECT_EQ(created.count(), 1);
    EXPECT_EQ(recordedRequests("POST", kPromotions).back().body,
              R"({"name":"Bakery BOGO","description":null,"promo_type":"bogo","value":null,)"
              R"("applies_to":"category","target_value":"Bakery","min_order_amount":null,)"
              R"("start_time":"09:05","end_time":null,"days_of_week":"5,1"})");

    // Another success status leaves the dialog open without a word; a failure says why.
    c->reset();
    // reset() has to drop the earlier choices, or the next rule would inherit the times and days
    // of the last one.
    EXPECT_FALSE(c->hasTime());
    EXPECT_TRUE(c->chosenDays().isEmpty());
    sharedBackoffice().forceReply(kPromotions, 200, R"({"id":"x"})");
    EXPECT_FALSE(runTask(c->submit(QStringLiteral("A"), {}, QStringLiteral("5"), {}, {})));
    EXPECT_FALSE(bar().shown());
    // The task must also be released after an attempt that created nothing, so that the dialog can
    // be submitted again.
    EXPECT_FALSE(c->creating()->working());
    sharedBackoffice().forceReply(
        kPromotions, 422, R"({"error":{"code":"STORE_REQUIRED","message":"Choose a store."}})");
    EXPECT_FALSE(runTask(c->submit(QStringLiteral("A"), {}, QStringLiteral("5"), {}, {})));
    EXPECT_EQ(bar().text(), "Failed to create promotion: Choose a store.");
    EXPECT_TRUE(bar().isError());
    // Still the one success from before: neither the 200 nor the 422 may signal a created rule.
    EXPECT_EQ(created.count(), 1);
}

// The card in a window the width of a settings section.
constexpr const char *kCardHost = R"(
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

    Flickable {
        anchors.fill: parent
        contentHeight: promotionsCard.height + 48

        PromotionsCard {
            id: promotionsCard

            x: 24
            y: 24
            width: parent.width - 48
        }
    }

    MessageBarHost {}
}
)";

class PromotionsCardScreenTest : public PromotionsTest
{
protected:
    // Sends one key click per character to the window, so the target field must have been clicked
    // first to hold the focus. toLatin1() gives 0 for characters outside Latin-1; keep the texts
    // within that range.
    void typeText(const QString &text)
    {
        for (QChar ch : text)
            QTest::keyClick(window(), ch.toLatin1());
    }
    // The item is used without a null check, so it must exist by the time this is called; the
    // tests wait for it with shown() first.
    QString textOf(const char *name) { return find<QObject>(name)->property("text").toString(); }
};

TEST_F(PromotionsCardScreenTest, RowsDeleteAndCreate)
{
    ASSERT_TRUE(load(kCardHost));
    // The fifth seeded rule is the last one to get a row, so once it is shown the list has been
    // loaded.
    ASSERT_TRUE(waitUntil([this] { return shown("promotionRow_prm_dtn_5off"); }));
    EXPECT_EQ(textOf("promotionsSubtitle"), "6 rules active or configured");
    EXPECT_TRUE(drawsLiterally(find("promotionLine_prm_tpl_bakery_bogo"),
                               QStringLiteral("Buy 2 Get 1 (BOGO) on category")));
    // A template has a lock in place of the delete button; a rule of the store has the button.
    EXPECT_TRUE(shown("promotionLock_prm_tpl_weekend"));
    EXPECT_FALSE(shown("promotionDelete_prm_tpl_weekend"));
    EXPECT_TRUE(shown("promotionDelete_prm_dtn_5off"));
    shoot(QStringLiteral("promotions_card_1280x800"));

    click(find("promotionDelete_prm_dtn_5off"));
    ASSERT_TRUE(waitUntil([this] { return shown("promotionConfirmDelete"); }));
    EXPECT_EQ(textOf("promotionConfirmTitle"), "Delete Promotion Rule?");
    EXPECT_EQ(textOf("promotionConfirmText"),
              "Are you sure you want to delete \"Downtown $5 Off $40\"?");
    click(find("promotionConfirmDelete"));
    // The list reloads: the sixth rule moves up into the five rows.
    ASSERT_TRUE(waitUntil([this] { return shown("promotionRow_prm_dtn_tee"); }));
    // The row is gone from the item tree and not merely hidden.
    EXPECT_EQ(find("promotionRow_prm_dtn_5off"), nullptr);
    EXPECT_EQ(textOf("promotionsSubtitle"), "5 rules active or configured");

    // A new rule from the dialog, once the confirmation has faded and stopped taking clicks.
    ASSERT_TRUE(waitUntil([this] { return !shown("confirmDeleteDialog"); }));
    resize(600, 900);
    click(find("promotionsAddRule"));
    ASSERT_TRUE(waitUntil([this] { return shown("promotionName"); }));
    // Submitting the untouched form brings up both messages at once, and the dialog stays open for
    // the input that follows.
    click(find("promotionCreate"));
    ASSERT_TRUE(waitUntil([this] { return shown("promotionNameError"); }));
    EXPECT_EQ(textOf("promotionNameError"), "Name is required");
    EXPECT_EQ(textOf("promotionValueError"), "Value is required");
    click(find("promotionName"));
    typeText(QStringLiteral("Happy Fri"));
    click(find("promotionValue"));
    typeText(QStringLiteral("15"));
    // The controller that the dialog itself uses is fetched, so choosing the target kind here
    // updates the fields on screen.
    auto *form = find<CreatePromotionController>("createPromotionController");
    form->setAppliesToIndex(2);
    // The target field appears only after a kind other than the whole order is chosen, so it
    // cannot be clicked right away.
    ASSERT_TRUE(waitUntil([this] { return shown("promotionTarget"); }));
    click(find("promotionTarget"));
    typeText(QStringLiteral("prd_001"));
    click(find("promotionDay_5"));
    click(find("promotionDay_1"));
    // Friday is clicked before Monday, and the choice keeps that order instead of sorting it.
    ASSERT_TRUE(waitUntil([form] { return form->chosenDays() == QList<int>({5, 1}); }));
    shoot(QStringLiteral("promotion_dialog_600x900"));

    // The time picker starts at the clock's time.
    click(find("promotionEndTime"));
    ASSERT_TRUE(waitUntil([this] { return shown("timePickerOk"); }));
    // Read once and used for the picker, the button text and the request body, so that all three
    // are held to the same time.
    const QTime now = fakes.clock->now().time();
    EXPECT_EQ(find<QObject>("timePickerHours")->property("currentIndex").toInt(), now.hour());
    click(find("timePickerOk"));
    ASSERT_TRUE(waitUntil([this] { return shown("promotionClearTimes"); }));
    // The picker has to be gone before the Create button beneath it can be clicked.
    ASSERT_TRUE(waitUntil([this] { return !shown("timeOfDayPicker"); }));
    EXPECT_EQ(textOf("promotionEndTime"), QStringLiteral("Ends: ") + now.toString("HH:mm"));
    resize(1280, 800);
    shoot(QStringLiteral("promotion_dialog_1280x800"));

    click(find("promotionCreate"));
    // The dialog closes by itself once the rule is created; after a failure it would stay and this
    // wait would run out.
    ASSERT_TRUE(waitUntil([this] { return !shown("createPromotionDialog"); }));
    // The body is parsed and checked field by field, as the end time depends on the clock and
    // cannot stand in a fixed text.
    const auto body = ordered_json::parse(recordedRequests("POST", kPromotions).back().body);
    EXPECT_EQ(body["value"], 15.0);
    EXPECT_EQ(body["applies_to"], "product");
    EXPECT_EQ(body["target_value"], "prd_001");
    EXPECT_EQ(body["days_of_week"], "5,1");
    EXPECT_EQ(body["end_time"], now.toString("HH:mm").toStdString());
    // Five rules were left after the deletion, and the new one makes six. The card has to reload
    // without being asked.
    ASSERT_TRUE(waitUntil(
        [this] { return textOf("promotionsSubtitle") == "6 rules active or configured"; }));
}

TEST_F(PromotionsCardScreenTest, ServerTextIsPlain)
{
    FetchProbe probe;
    // The same markup is used as name and as description, because the row shows the two in
    // separate text items and each must draw it letter for letter.
    sharedBackoffice().forceReply(
        kPromotions, 200,
        ordered_json::array({ordered_json{{"id", "prm_html"},
                                          {"name", probe.html().toStdString()},
                                          {"description", probe.html().toStdString()},
                                          {"promo_type", "bogo"}}})
            .dump());
    ASSERT_TRUE(load(kCardHost));
    ASSERT_TRUE(waitUntil([this] { return find("promotionName_prm_html") != nullptr; }));
    EXPECT_TRUE(drawsLiterally(find("promotionName_prm_html"), probe.html()));
    EXPECT_TRUE(drawsLiterally(find("promotionLine_prm_html"), probe.html()));
    // Leaves time for a fetch that would start only after drawing. Without the pause the count
    // could be read as 0 too early.
    QTest::qWait(200);
    EXPECT_EQ(probe.connections(), 0);
}

} // namespace
