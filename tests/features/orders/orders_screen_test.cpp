/*
 * Exercises the orders screen through its QML window: tests load it, click and resize it, then
 * read back item properties, controller state and message bar text. Data starts in a shared
 * backoffice that is reset before a test; signing in lets the order history load from it, and the
 * screen shows the result. A test that needs sales signs in before opening the window, since the
 * controller pointer is valid from that point. Most effects arrive through the event loop, so the
 * tests poll for them instead of checking straight after a click.
 */
#include "app/app_fonts.h"
#include "core/api/api_session_notifier.h"
#include "core/messages/message_bar_notifier.h"
#include "core/offline/offline_pending_count_notifier.h"
#include "core/offline/offline_queue.h"
#include "core/platform/fakes/fake_app_paths.h"
#include "features/orders/presentation/orders_screen_controller.h"
#include "features/orders/presentation/partial_refund_controller.h"
#include "features/orders/providers/order_history_notifier.h"
#include "features/pos/providers/approval_prompt.h"
#include "support/fake_approval_prompt.h"
#include "support/qml_fixture.h"
#include "support/shared_backoffice.h"
#include "support/test_support.h"

#include <QDir>
#include <sqlite3.h>

namespace
{

// The alias makes the screen reachable as a property of the root object, which is how screen()
// finds it. The message bar host is a sibling, outside the subtree searched for the controller.
constexpr const char *kHost = R"(
import QtQuick
import QtQuick.Controls.Material
import Vidivo

ApplicationWindow {
    property alias screen: screen
    width: 1280
    height: 800
    color: AppTheme.background
    font: AppTheme.bodyFont
    Material.theme: AppTheme.dark ? Material.Dark : Material.Light
    Material.accent: AppTheme.primary

    OrdersScreen {
        id: screen
        anchors.fill: parent
    }
    MessageBarHost {}
}
)";

class OrdersScreenTest : public QmlFixture
{
protected:
    static void SetUpTestSuite() { loadAppFonts(); }

    // The backoffice outlives a single test, so it is reset first; otherwise a conflict
    // acknowledged in one test would still be acknowledged in the next. The fake prompt is
    // provided before the screen is loaded, so that requests reach it.
    void SetUp() override
    {
        sharedBackoffice().reset();
        useSharedBackoffice(scope);
        prompt = scope.provide<ApprovalPrompt>(std::make_unique<FakeApprovalPrompt>());
    }

    // Sets a session whose token and store id both name str_downtown, then polls up to 20 seconds
    // until the history holds more than 5 orders. The wait lets callers index into the history and
    // look up cards at once. A failed assertion here returns from this helper, not from the
    // calling test.
    void signIn()
    {
        scope.get<ApiSessionNotifier>().set(
            ApiSession(QString::fromStdString(
                           sharedBackoffice().issueToken("cashier@vidivo.test", "str_downtown")),
                       QStringLiteral("usr_cashier"), QStringLiteral("tnt_vidivo_demo"),
                       QStringLiteral("cmp_vidivo_retail"), QStringLiteral("str_downtown")));
        ASSERT_TRUE(waitUntil([&] { return scope.get<OrderHistoryNotifier>().state().size() > 5; },
                              std::chrono::seconds(20)));
    }

    // Loading comes first because the controller is looked up as a child of the loaded screen. A
    // second call replaces the pointer kept from the earlier window.
    void open(int width, int height)
    {
        ASSERT_TRUE(load(kHost));
        resize(width, height);
        controller = screen()->findChild<OrdersScreenController *>();
        ASSERT_NE(controller, nullptr);
    }

    QQuickItem *screen() const { return root->property("screen").value<QQuickItem *>(); }
    bool split() const { return screen()->property("split").toBool(); }
    // The visible item named `name`: the wide and the narrow layout each hold a details view
    // (and its return dialog), only one of them shown.
    QQuickItem *visible(const char *name) const
    {
        return visibleIn(window()->contentItem(), QString::fromLatin1(name));
    }
    // Depth-first search that drops a whole branch as soon as its item is hidden, so a same-named
    // item in the layout not shown is passed over. The first match in child order wins, and null
    // means nothing visible has that name.
    static QQuickItem *visibleIn(QQuickItem *item, const QString &name)
    {
        if (!item || !item->isVisible())
            return nullptr;
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = visibleIn(child, name))
                return found;
        }
        return nullptr;
    }
    QString text(const char *name) const
    {
        auto *item = visible(name);
        // The marker keeps a missing or hidden item apart from one whose text is empty, and a
        // failed comparison then prints it.
        return item ? item->property("text").toString() : QStringLiteral("<none>");
    }
    bool shown(const char *name) const { return visible(name) != nullptr; }
    // The card of receipt `id`, scrolled into view.
    QQuickItem *card(const QString &id)
    {
        // A ListView creates delegates just for rows near its viewport, so the card may not exist
        // until the view is positioned on it. An id that is not in the history causes no
        // scrolling.
        auto *list = find("ordersList");
        const auto &orders = scope.get<OrderHistoryNotifier>().state();
        for (qsizetype i = 0; i < orders.size(); ++i) {
            if (orders[i].id() == id)
                QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, int(i)),
                                          Q_ARG(int, 1 /* ListView.Center */));
        }
        // Gives the event loop time to build and lay out the delegates at the new position before
        // the lookup.
        QTest::qWait(50);
        const QByteArray name = ("orderCard_Receipt #" + id).toUtf8();
        return find(name.constData());
    }

    // Borrowed: the scope received the unique_ptr.
    FakeApprovalPrompt *prompt = nullptr;
    // Null until open() has run. It belongs to the QML tree, so resetting root leaves it stale
    // until the next open().
    OrdersScreenController *controller = nullptr;
};

} // namespace

TEST_F(OrdersScreenTest, NoSalesShowTheEmptyState)
{
    // No sign-in comes first, so the history has nothing to list.
    open(1280, 800);
    EXPECT_TRUE(shown("ordersEmpty"));
    EXPECT_FALSE(shown("ordersList"));
    EXPECT_FALSE(shown("ordersOfflineBanner")) << "the count is 0";
    EXPECT_EQ(text("ordersTitle"), "Transactions History");
    shoot(QStringLiteral("orders_empty_1280x800"));
}

TEST_F(OrdersScreenTest, SplitFrom720PixelsOfBodyAndADetailsPageBelow)
{
    signIn();
    open(1280, 800);
    EXPECT_TRUE(split());
    EXPECT_TRUE(shown("ordersDetails"));
    EXPECT_EQ(controller->selectedIndex(), 0) << "none chosen: the first";
    shoot(QStringLiteral("orders_history_1280x800"));

    // Both sides of the boundary are checked: 720 keeps the two panes, and 719 drops the details
    // pane.
    resize(720, 800);
    EXPECT_TRUE(split()) << "exactly 720 is wide";
    resize(719, 800);
    EXPECT_FALSE(split());
    EXPECT_FALSE(shown("ordersDetails"));

    resize(600, 900);
    shoot(QStringLiteral("orders_history_600x900"));
    // A tap opens the details page titled with the receipt.
    QQuickItem *third = card(scope.get<OrderHistoryNotifier>().state().at(2).id());
    ASSERT_NE(third, nullptr);
    click(third);
    ASSERT_TRUE(waitUntil([&] { return shown("ordersDetailsPage"); }));
    // The card came from position 2 of the history, so the controller must report that same index.
    EXPECT_EQ(controller->selectedIndex(), 2);
    EXPECT_EQ(text("ordersDetailsTitle"),
              "Receipt #" + scope.get<OrderHistoryNotifier>().state().at(2).id());
    shoot(QStringLiteral("orders_details_600x900"));
    click(visible("ordersDetailsBack"));
    EXPECT_FALSE(shown("ordersDetailsPage"));
}

TEST_F(OrdersScreenTest, DetailsOfASaleUnderReviewShowItsConflictUntilAcknowledged)
{
    signIn();
    open(1280, 800);
    // A sale that carries an inventory conflict; selecting it brings up the conflict card.
    QQuickItem *review = card(QStringLiteral("ORD-418230"));
    ASSERT_NE(review, nullptr);
    click(review);
    ASSERT_TRUE(waitUntil([&] { return shown("conflictCard"); }));
    EXPECT_TRUE(drawsLiterally(visible("conflictText"),
                               "This offline checkout requested product SKU \"prd_006\" for 2 "
                               "unit(s), but only 0 unit(s) were physically available in "
                               "inventory balance."));
    EXPECT_EQ(text("detailsCustomer"), "Walk-in Customer");
    EXPECT_EQ(text("detailsPayment"), "CARD");
    shoot(QStringLiteral("orders_conflict_1280x800"));

    click(visible("conflictAcknowledge"));
    // The card going away and the order's new status are waited for separately, so the test passes
    // whichever comes first.
    ASSERT_TRUE(waitUntil([&] { return !shown("conflictCard"); }));
    EXPECT_EQ(scope.get<MessageBarNotifier>().text(),
              "Inventory sync conflict successfully acknowledged and resolved!");
    // A completed sale never shows a card, though the resolved conflict still names it.
    ASSERT_TRUE(waitUntil([&] {
        return controller->shownOrder() && controller->shownOrder()->status() == "completed";
    }));
    EXPECT_FALSE(shown("conflictCard"));
}

TEST_F(OrdersScreenTest, BannerCountsThePendingRows)
{
    open(1280, 800);
    auto &count = scope.get<OfflinePendingCountNotifier>();
    // Waits for a loaded count, so that the absent banner below reflects a known number and not a
    // load in progress.
    ASSERT_TRUE(waitUntil([&] { return count.state().hasData(); }));
    EXPECT_FALSE(shown("ordersOfflineBanner"));

    // Rows go straight into the queue's database file through a second connection. The test
    // creates no table, so pending_orders must exist by now or the insert returns an error and the
    // test stops.
    const QString dbPath = QDir(fakes.paths->databaseDir()).filePath(OfflineQueue::fileName());
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath.toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO pending_orders (receipt_id, order_data, created_at) "
                           "VALUES ('a', '{}', '1'), ('b', '{}', '2'), ('c', '{}', '3')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    // The notifier did not write these rows, so it has to be told to count again; the 3 rows then
    // give the 3 in the banner text.
    count.invalidate();
    ASSERT_TRUE(waitUntil([&] { return shown("ordersOfflineBanner"); }));
    EXPECT_EQ(text("ordersOfflineBannerText"),
              "You have 3 transaction(s) saved offline. Reconnect to the internet to sync "
              "automatically.");
    EXPECT_TRUE(shown("ordersSyncNow"));
    shoot(QStringLiteral("orders_banner_1280x800"));
}

TEST_F(OrdersScreenTest, RefundDialogCountsPerProductAndAsksForASelection)
{
    signIn();
    // The same flow runs in the split layout and in the narrow one, where the details are on a
    // page of their own.
    for (const auto &[w, h] : {std::pair{1280, 800}, std::pair{600, 900}}) {
        // Drops the window of the previous pass before the next one is loaded; the signed-in scope
        // is kept.
        root.reset();
        open(w, h);
        QQuickItem *sale = card(QStringLiteral("ORD-612001"));
        ASSERT_NE(sale, nullptr);
        click(sale);
        if (w < 720) {
            ASSERT_TRUE(waitUntil([&] { return shown("ordersDetailsPage"); }));
        }
        click(visible("detailsProcessReturn"));
        ASSERT_TRUE(waitUntil([&] { return shown("refundSubmit"); }));

        EXPECT_EQ(text("refundCredit"), "$0.00");
        ASSERT_TRUE(waitUntil([&] { return visible("refundMinus_0") != nullptr; }));
        EXPECT_FALSE(visible("refundMinus_0")->isEnabled()) << "minus is off at 0";
        // With a count of 0 the submit ends in a message, and no approval is requested.
        click(visible("refundSubmit"));
        EXPECT_EQ(scope.get<MessageBarNotifier>().text(),
                  "Please select at least one item to refund.");
        EXPECT_TRUE(prompt->requests().isEmpty());

        // Line 0 is 2 units: plus stops there.
        click(visible("refundPlus_0"));
        // The second click takes the counter from 1 to 2, the quantity sold, which disables plus.
        click(visible("refundPlus_0"));
        EXPECT_FALSE(visible("refundPlus_0")->isEnabled());
        EXPECT_EQ(text("refundCounter_0"), "2");
        EXPECT_TRUE(visible("refundMinus_0")->isEnabled());
        EXPECT_NE(text("refundCredit"), "$0.00");
        shoot(QStringLiteral("orders_refund_%1x%2").arg(w).arg(h));

        // Leaving by cancel submits no refund, so the next size starts again from 2 refundable
        // units.
        click(visible("refundCancel"));
        ASSERT_TRUE(waitUntil([&] { return !shown("refundSubmit"); }));
    }
}
