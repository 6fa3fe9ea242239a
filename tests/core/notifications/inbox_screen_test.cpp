/*
 * Runs the notification bell, its center dialog and the analytics dashboard as real QML against
 * the shared development back office. Tests load a small host window, sign in by setting the
 * session, click items found by object name and wait for the screen to follow. Replies travel in
 * real time, hence waitUntil, while the inbox poll runs on the fake clock and moves when a test
 * advances it. The back office's request log shows which actions reached it, and forced replies
 * stand in for failures and empty answers.
 */
#include "core/api/api_session_notifier.h"
#include "core/notifications/notification_center_controller.h"
#include "core/notifications/notification_inbox_notifier.h"
#include "core/platform/fakes/fake_clock.h"
#include "core/state/operation.h"
#include "dev_backoffice/dev_backoffice.h"
#include "features/settings/analytics/analytics_dashboard_controller.h"
#include "features/settings/analytics/analytics_summary_notifier.h"
#include "support/qml_fixture.h"
#include "support/shared_backoffice.h"
#include "support/test_support.h"

#include <QFont>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <chrono>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace
{

// Used both to force replies and to match the request log, so it has to equal the path the client
// sends.
constexpr const char *kInbox = "/api/v1/notifications/inbox";
constexpr const char *kSummary = "/api/v1/pos/analytics/summary";

// Counts logged requests whose method and path match exactly; the bool adds 0 or 1. Tests compare
// counts taken before and after an action to prove that it sent something or nothing.
int requestsTo(const std::string &method, const std::string &path)
{
    int n = 0;
    for (const auto &r : sharedBackoffice().requests())
        n += r.method == method && r.path == path;
    return n;
}

class InboxScreenTest : public QmlFixture
{
protected:
    void SetUp() override
    {
        // The back office is shared between tests, so it is reset before the scope is connected to
        // it; leftover entries or requests would upset the exact counts below.
        sharedBackoffice().reset();
        useSharedBackoffice(scope);
    }

    // Signs in without a login screen: the back office issues a token for the email and store, and
    // setting the session is what makes the inbox start reading. The token and the session name
    // the same store.
    void signIn(const char *email, const char *userId)
    {
        scope.get<ApiSessionNotifier>().set(
            ApiSession(QString::fromStdString(sharedBackoffice().issueToken(email, "str_downtown")),
                       QString::fromLatin1(userId), QStringLiteral("tnt_vidivo_demo"),
                       QStringLiteral("cmp_vidivo_retail"), QStringLiteral("str_downtown")));
    }

    QString text(const char *name)
    {
        QQuickItem *item = find(name);
        // A wrong object name then fails the comparison with a readable value instead of
        // dereferencing null.
        return item ? item->property("text").toString() : QStringLiteral("<missing>");
    }

    // The loaded screen uses this same instance, so invalidating it here changes what the bell and
    // the center show.
    NotificationInboxNotifier &inbox() { return scope.get<NotificationInboxNotifier>(); }
};

// The title bar as the register shows it, with the bell in its slot.
const QByteArray kTitleBar = R"(
import QtQuick
import Vidivo

Window {
    width: 1280
    height: 800
    color: AppTheme.background

    WindowTitleBar {
        width: parent.width
        height: 36
        online: true
        notificationBell: Component {
            NotificationBell {}
        }
    }
}
)";

// Row parts are named by a prefix plus the notification id, so a test can address one row whatever
// its position.
QString rowName(const char *prefix, const QString &id)
{
    return QString::fromLatin1(prefix) + id;
}

TEST_F(InboxScreenTest, BellCountsUnreadAndTheCenterReadsAndDismisses)
{
    ASSERT_TRUE(load(kTitleBar));
    EXPECT_FALSE(shown("notificationBadge")) << "signed out: no badge";

    signIn("cashier@vidivo.test", "usr_cashier");
    ASSERT_TRUE(waitUntil([&] { return shown("notificationBadge"); }));
    // Four entries are listed, but the last is already read, so the badge counts three.
    EXPECT_EQ(text("notificationBadgeText"), "3");
    shoot(QStringLiteral("inbox_bell_1280x800"));

    click(find("notificationBell"));
    ASSERT_TRUE(waitUntil([&] { return shown("notificationCenterDialog"); }));
    // Held by value, so the ids and times stay usable after the reloads below change the inbox.
    const QList<CoreNotification> list = inbox().notifications();
    ASSERT_EQ(list.size(), 4);
    const QString unreadId = list[0].id(); // "Low stock: Sourdough Loaf", high priority
    const QString readId = list[3].id();   // "Shift Closed", already read
    // The dialog can be visible before its rows have been created, so the row is waited for
    // separately.
    ASSERT_TRUE(waitUntil(
        [&] { return find(rowName("notificationRow_", unreadId).toUtf8().constData()); }));
    QQuickItem *title = find(rowName("notificationRowTitle_", unreadId).toUtf8().constData());
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(drawsLiterally(title, QStringLiteral("Low stock: Sourdough Loaf")));
    EXPECT_EQ(title->property("font").value<QFont>().weight(), QFont::Bold);
    // The detail shows local time, so the expected text is built from the entry itself and holds
    // in whatever time zone the test runs.
    EXPECT_EQ(text(rowName("notificationRowDetail_", list[1].id()).toUtf8().constData()),
              "A new workspace notification is available.\n" +
                  list[1].createdAt().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    shoot(QStringLiteral("inbox_center_1280x800"));

    // A read row does nothing on a tap.
    const int before = int(sharedBackoffice().requests().size());
    click(find(rowName("notificationRow_", readId).toUtf8().constData()));
    // Nothing signals that no request was sent, so a short real wait gives a wrong one time to
    // reach the log.
    QTest::qWait(200);
    EXPECT_EQ(int(sharedBackoffice().requests().size()), before);

    // An unread row is marked read, and the list reloads at once.
    click(find(rowName("notificationRow_", unreadId).toUtf8().constData()));
    // The fake clock has not moved, so the drop from 3 to 2 comes from the reload after the action
    // and not from the 30 s poll.
    ASSERT_TRUE(waitUntil([&] { return text("notificationBadgeText") == "2"; }));
    EXPECT_EQ(requestsTo("POST", "/api/v1/notifications/" + unreadId.toStdString() + "/read"), 1);
    // Looked up again because the reload may have replaced the row, leaving the earlier pointer
    // dangling.
    title = find(rowName("notificationRowTitle_", unreadId).toUtf8().constData());
    ASSERT_NE(title, nullptr);
    EXPECT_NE(title->property("font").value<QFont>().weight(), QFont::Bold);

    // The read row's close button still dismisses it.
    click(find(rowName("notificationDismiss_", readId).toUtf8().constData()));
    ASSERT_TRUE(waitUntil([&] { return inbox().notifications().size() == 3; }));
    // Its delegate is deleted later in the event loop.
    EXPECT_TRUE(
        waitUntil([&] { return !find(rowName("notificationRow_", readId).toUtf8().constData()); }));

    // A failed action leaves the list as it was and reloads nothing.
    auto *center = find<NotificationCenterController>("notificationCenterController");
    ASSERT_NE(center, nullptr);
    const int reads = requestsTo("GET", kInbox);
    // A refused action comes back as false plus a Failed status, not as an exception. The unknown
    // id makes the back office refuse it.
    EXPECT_FALSE(runTask(
        center->act(QStringLiteral("ntf_missing"), NotificationCenterController::Act::Dismiss)));
    EXPECT_EQ(center->action()->status(), Operation::Status::Failed);
    QTest::qWait(100);
    EXPECT_EQ(requestsTo("GET", kInbox), reads);
    EXPECT_EQ(inbox().notifications().size(), 3);

    window()->resize(600, 900);
    shoot(QStringLiteral("inbox_center_600x900"));

    // Locking removes the list and the badge.
    scope.get<ApiSessionNotifier>().set(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return !shown("notificationBadge"); }));
    EXPECT_TRUE(shown("notificationCaughtUp"));
    // The poll timer ends with the session, so a locked register keeps nothing scheduled.
    EXPECT_EQ(fakes.clock->activeTimers(), 0);
}

TEST_F(InboxScreenTest, BadgeCapsAt99AndTheCenterShowsFailuresAndAnEmptyInbox)
{
    ASSERT_TRUE(load(kTitleBar));
    // 97 new unread entries plus the 3 seeded ones make 100, the first count past the cap. They
    // are added before signing in so that the first read already holds them.
    for (int i = 0; i < 97; ++i)
        sharedBackoffice().addNotification("cashier@vidivo.test", "stock.arrived", "normal");
    signIn("cashier@vidivo.test", "usr_cashier");
    ASSERT_TRUE(waitUntil([&] { return shown("notificationBadge"); }));
    EXPECT_EQ(text("notificationBadgeText"), "99+"); // 3 seeded + 97
    shoot(QStringLiteral("inbox_bell_99plus"));

    FetchProbe probe;
    // The probe counts connections made to it, so rendering this markup as rich text would show up
    // as a fetch.
    const std::string hostile = probe.html().toStdString();
    sharedBackoffice().forceReply(kInbox, 503,
                                  R"({"error":{"code":"DOWN","message":"Inbox <b>down</b>."}})");
    // The next read is due 30 s after the last one; advancing the fake clock triggers it at once,
    // and it meets the forced 503.
    fakes.clock->advance(30s);
    ASSERT_TRUE(waitUntil([&] { return inbox().status() == AsyncStatus::Error; }));
    EXPECT_EQ(text("notificationBadgeText"), "99+") << "the last count stays after a failure";
    click(find("notificationBell"));
    ASSERT_TRUE(waitUntil([&] { return shown("notificationFailure"); }));
    EXPECT_TRUE(
        drawsLiterally(find("notificationFailure"),
                       QStringLiteral("Unable to load notifications.\nInbox <b>down</b>.")));
    EXPECT_FALSE(shown("notificationList"));
    shoot(QStringLiteral("inbox_center_failure"));

    // Every entry dismissed: all caught up.
    sharedBackoffice().forceReply(kInbox, 200, "[]");
    // A failed read stops the polling, so advancing the clock would not bring another read;
    // invalidating does.
    inbox().invalidate();
    ASSERT_TRUE(waitUntil([&] { return shown("notificationCaughtUp"); }));
    EXPECT_FALSE(shown("notificationBadge"));

    // Server text with markup is drawn as it stands and fetches nothing.
    sharedBackoffice().clearFaults();
    sharedBackoffice().addNotification("cashier@vidivo.test", "x.y", "high",
                                       nlohmann::ordered_json{{"title", hostile}}.dump());
    inbox().invalidate();
    // 4 seeded + 97 + this one.
    ASSERT_TRUE(waitUntil([&] { return inbox().notifications().size() == 102; }));
    // The list is newest first, so the entry just added is at the front.
    const QString id = inbox().notifications().first().id();
    ASSERT_TRUE(
        waitUntil([&] { return find(rowName("notificationRowTitle_", id).toUtf8().constData()); }));
    EXPECT_TRUE(drawsLiterally(find(rowName("notificationRowTitle_", id).toUtf8().constData()),
                               probe.html()));
    QTest::qWait(100);
    EXPECT_EQ(probe.connections(), 0);
}

// The dashboard hosted as the settings screen would push it.
const QByteArray kDashboard = R"(
import QtQuick
import Vidivo

Window {
    id: host

    width: 1280
    height: 800
    color: AppTheme.background
    property int closedCount: 0

    AnalyticsDashboardScreen {
        anchors.fill: parent
        onClosed: host.closedCount += 1
    }
}
)";

TEST_F(InboxScreenTest, DashboardDrawsFiguresChartsEmptyTextsAndFailures)
{
    // Set before the screen is loaded, because the screen asks for the summary as it opens.
    sharedBackoffice().forceReply(
        kSummary, 200,
        R"({"total_revenue":18250.5,"total_orders":412.9,"avg_order_value":44.296,)"
        R"("payment_methods":{"cash":8200,"card":7600.25,"qr":1950,"voucher":500.25},)"
        R"("top_products":{"Espresso":180,"Croissant":140,"Sourdough Loaf":96,"Tea":75,"Denim Jacket":12}})");
    signIn("owner@vidivo.test", "usr_owner");
    ASSERT_TRUE(load(kDashboard));
    ASSERT_TRUE(waitUntil([&] { return shown("analyticsBody"); }));
    EXPECT_EQ(text("analyticsRevenueValue"), "$18250.50");
    // 412.9 orders are cut to 412, not rounded to 413, while the average 44.296 below is rounded
    // to the cent.
    EXPECT_EQ(text("analyticsOrdersValue"), "412");
    EXPECT_EQ(text("analyticsAverageValue"), "$44.30");
    // Pie labels show whole dollars: 500.25 becomes $500.
    EXPECT_EQ(text("analyticsPieLabel_voucher"), "VOUCHER\n$500");
    EXPECT_EQ(find("analyticsPieSlice_qr")->property("visible"), true);
    // Long names are cut to eight characters plus two dots. "Espresso" has exactly eight and stays
    // whole.
    EXPECT_EQ(text("analyticsBarLabel_Sourdough Loaf"), "Sourdoug..");
    EXPECT_EQ(text("analyticsBarLabel_Espresso"), "Espresso");
    EXPECT_FALSE(shown("analyticsNoPayments"));
    QQuickItem *tallest = find("analyticsBar_Espresso");
    QQuickItem *small = find("analyticsBar_Denim Jacket");
    ASSERT_TRUE(tallest && small);
    // Heights follow once the row has been laid out.
    EXPECT_TRUE(waitUntil([&] { return tallest->height() > small->height() * 10; }))
        << tallest->height() << " vs " << small->height();
    shoot(QStringLiteral("analytics_1280x800"));
    window()->resize(600, 900);
    QTest::qWait(50);
    EXPECT_LE(find("analyticsPie")->width(), 600);
    shoot(QStringLiteral("analytics_600x900"));

    // Refresh: an empty summary.
    sharedBackoffice().forceReply(kSummary, 200, "{}");
    const int asked = requestsTo("GET", kSummary);
    click(find("analyticsRefresh"));
    ASSERT_TRUE(waitUntil([&] { return shown("analyticsNoPayments"); }));
    // One click sends exactly one request.
    EXPECT_EQ(requestsTo("GET", kSummary), asked + 1);
    EXPECT_TRUE(shown("analyticsNoProducts"));
    EXPECT_EQ(text("analyticsNoProducts"), "No item sales logged");
    EXPECT_EQ(text("analyticsNoPayments"), "No transaction data");
    EXPECT_EQ(text("analyticsRevenueValue"), "$0.00");
    EXPECT_EQ(text("analyticsOrdersValue"), "0");
    shoot(QStringLiteral("analytics_empty_600x900"));

    // A failure replaces the charts; refresh tries again.
    sharedBackoffice().forceReply(kSummary, 500,
                                  R"({"error":{"code":"DOWN","message":"Reports are offline."}})");
    click(find("analyticsRefresh"));
    ASSERT_TRUE(waitUntil([&] { return shown("analyticsFailure"); }));
    EXPECT_EQ(text("analyticsFailure"), "Failed to load analytics: Reports are offline.");
    EXPECT_FALSE(shown("analyticsBody"));
    shoot(QStringLiteral("analytics_failure_600x900"));

    click(find("analyticsBack"));
    // The screen does not close itself; it emits closed, and the host counts one signal for one
    // click.
    EXPECT_EQ(root->property("closedCount").toInt(), 1);
}

} // namespace
