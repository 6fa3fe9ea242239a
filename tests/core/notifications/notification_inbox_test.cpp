/*
 * Tests the notification inbox and its service below the screen, with real HTTP to the shared back
 * office and a fake clock for polling. Setting a session starts a read that repeats every 30
 * seconds; clearing it empties the list and stops the timer. A failed read keeps the last list but
 * ends the polling until the inbox is invalidated. Tests advance the clock to trigger a poll, then
 * wait in real time for its reply.
 */
#include "core/api/api_exception.h"
#include "core/api/api_session_notifier.h"
#include "core/api/http_client.h"
#include "core/notifications/notification_inbox_notifier.h"
#include "core/notifications/notification_service.h"
#include "core/platform/fakes/fake_clock.h"
#include "core/platform/fakes/fake_platform.h"
#include "core/state/app_scope.h"
#include "dev_backoffice/dev_backoffice.h"
#include "support/shared_backoffice.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QTest>
#include <chrono>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace
{

constexpr const char *kInbox = "/api/v1/notifications/inbox";

devbo::DevBackoffice &bo()
{
    return sharedBackoffice();
}

int requestsTo(const std::string &method, const std::string &path)
{
    int n = 0;
    for (const auto &r : bo().requests())
        n += r.method == method && r.path == path;
    return n;
}

QStringList idsOf(const QList<CoreNotification> &list)
{
    QStringList ids;
    for (const CoreNotification &n : list)
        ids.append(n.id());
    return ids;
}

QStringList titlesOf(const QList<CoreNotification> &list)
{
    QStringList titles;
    for (const CoreNotification &n : list)
        titles.append(n.title());
    return titles;
}

// Lets queued work and replies that are already due run, without waiting for anything.
void settle()
{
    // Handling one event can queue another, so several rounds are run; the fixed count and the 20
    // ms limit keep this from turning into an open wait.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

class NotificationInboxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bo().reset();
        // The fake platform goes in before the inbox is first requested, so that its poll timer
        // runs on the fake clock.
        fakes = installFakePlatform(scope);
        // The client gets the very session notifier that signIn and signOut set, so a session
        // change reaches the requests as well as the inbox.
        scope.provide<HttpClient>(std::make_unique<HttpClient>(
            HttpClientConfig{QString::fromStdString(bo().baseUrl()), QString()},
            scope.get<ApiSessionNotifier>(), 2s));
    }

    void signIn(const char *email, const char *userId)
    {
        scope.get<ApiSessionNotifier>().set(
            ApiSession(QString::fromStdString(bo().issueToken(email, "str_downtown")),
                       QString::fromLatin1(userId), QStringLiteral("tnt_vidivo_demo"),
                       QStringLiteral("cmp_vidivo_retail"), QStringLiteral("str_downtown")));
    }
    void signOut() { scope.get<ApiSessionNotifier>().set(std::nullopt); }

    NotificationInboxNotifier &inbox() { return scope.get<NotificationInboxNotifier>(); }
    // Also true when signed out, where the inbox holds an empty list as its value. Just after a
    // switch of session it is false, as there is no value yet.
    bool loaded() { return inbox().status() == AsyncStatus::Data && inbox().hasValue(); }

    AppScope scope;
    FakePlatform fakes;
};

TEST_F(NotificationInboxTest, PollsEvery30SecondsWhileSignedInAndNothingRunsSignedOut)
{
    // Signed out: an empty list, no request, no timer.
    EXPECT_TRUE(loaded());
    EXPECT_TRUE(inbox().notifications().isEmpty());
    EXPECT_EQ(inbox().badgeText(), "");
    EXPECT_FALSE(inbox().polling());
    EXPECT_EQ(fakes.clock->activeTimers(), 0);
    EXPECT_EQ(fakes.clock->pendingSleepers(), 0);

    signIn("cashier@vidivo.test", "usr_cashier");
    ASSERT_TRUE(waitUntil([&] { return loaded(); }));
    // The seed's dismissed entry is never listed or counted; newest first.
    EXPECT_EQ(titlesOf(inbox().notifications()),
              (QStringList{"Low stock: Sourdough Loaf", "System Maintenance_window",
                           "Weekend 10% Off ends soon", "Shift Closed"}));
    EXPECT_EQ(inbox().badgeText(), "3");
    EXPECT_TRUE(inbox().polling());
    EXPECT_EQ(requestsTo("GET", kInbox), 1);

    // Added after the first read, so the list can show it once the next poll has run. It has no
    // title, and the expected "Shift Opened" is formed from its code.
    bo().addNotification("cashier@vidivo.test", "shift.opened", "normal");
    // 29 s and then 1 s test both sides of the period: no second request before 30 s, one at 30 s.
    fakes.clock->advance(29s);
    settle();
    EXPECT_EQ(requestsTo("GET", kInbox), 1) << "not before 30 s";
    fakes.clock->advance(1s);
    ASSERT_TRUE(waitUntil([&] { return inbox().notifications().size() == 5; }));
    EXPECT_EQ(inbox().notifications().first().title(), "Shift Opened");
    EXPECT_EQ(inbox().badgeText(), "4");
    EXPECT_EQ(requestsTo("GET", kInbox), 2);

    // Locking or signing out empties the list and stops everything.
    signOut();
    // Checked without waiting: clearing the session empties the list within the call, not on a
    // later reply.
    EXPECT_TRUE(loaded());
    EXPECT_TRUE(inbox().notifications().isEmpty());
    EXPECT_EQ(inbox().badgeText(), "");
    EXPECT_FALSE(inbox().polling());
    EXPECT_EQ(fakes.clock->activeTimers(), 0);
    // Ten minutes would hold twenty polls, so an unchanged request count shows that the loop has
    // ended.
    fakes.clock->advance(10min);
    settle();
    EXPECT_EQ(requestsTo("GET", kInbox), 2);
}

TEST_F(NotificationInboxTest, ASessionChangeStartsOverWithoutTheOldList)
{
    signIn("cashier@vidivo.test", "usr_cashier");
    ASSERT_TRUE(waitUntil([&] { return loaded(); }));
    bo().addNotification("owner@vidivo.test", "stock.arrived", "high", R"({"title":"Stock in"})");
    // A reply for the old session that is late must not land in the new one.
    bo().setLatency(kInbox, 300ms);
    // Starts a poll for the cashier and lets it go out. Its reply is held back for 300 ms, so it
    // is still pending when the owner signs in.
    fakes.clock->advance(30s);
    settle();

    signIn("owner@vidivo.test", "usr_owner");
    // Read before the event loop runs again, to catch the moment when the cashier's list is gone
    // and the owner's has not arrived.
    EXPECT_TRUE(inbox().isLoading());
    EXPECT_FALSE(inbox().hasValue()) << "no badge before the new session's first list";
    EXPECT_EQ(inbox().badgeText(), "");
    ASSERT_TRUE(waitUntil([&] { return loaded(); }));
    EXPECT_EQ(inbox().notifications().first().title(), "Stock in");
    EXPECT_EQ(inbox().badgeText(), "4");
    // Longer than the 300 ms delay, so the cashier's late reply has had time to arrive; the
    // owner's list must still stand.
    QTest::qWait(400);
    EXPECT_EQ(inbox().notifications().first().title(), "Stock in");
    EXPECT_EQ(fakes.clock->activeTimers(), 1) << "one loop only";
}

TEST_F(NotificationInboxTest, AFailedReadKeepsTheCountAndStopsUntilRestarted)
{
    // A first read that fails: no list, so no badge.
    bo().forceReply(kInbox, 500, R"({"error":{"code":"DOWN","message":"Inbox is down."}})");
    signIn("cashier@vidivo.test", "usr_cashier");
    ASSERT_TRUE(waitUntil([&] { return inbox().status() == AsyncStatus::Error; }));
    // With no earlier list there is no count to keep, unlike the second failure below, where the
    // badge stays at 3.
    EXPECT_EQ(inbox().badgeText(), "");
    EXPECT_EQ(inbox().failureText(), "Unable to load notifications.\nInbox is down.");
    EXPECT_FALSE(inbox().polling());

    bo().clearFaults();
    // Clearing the fault alone changes nothing, since polling has stopped; invalidating reads
    // again and restarts it.
    inbox().invalidate(); // what an action in the center does
    ASSERT_TRUE(waitUntil([&] { return loaded(); }));
    EXPECT_EQ(inbox().badgeText(), "3");

    // A malformed entry fails the read; the last list and its count stay.
    bo().forceReply(kInbox, 200, R"([{"id":"x","code":"a.b","priority":"normal"}])");
    fakes.clock->advance(30s);
    ASSERT_TRUE(waitUntil([&] { return inbox().status() == AsyncStatus::Error; }));
    EXPECT_EQ(inbox().badgeText(), "3");
    EXPECT_EQ(inbox().notifications().size(), 4);
    EXPECT_FALSE(inbox().polling());
    const int asked = requestsTo("GET", kInbox);
    // Ten poll periods pass without a request, so a failed read is not retried by the clock.
    fakes.clock->advance(5min);
    settle();
    EXPECT_EQ(requestsTo("GET", kInbox), asked) << "polling stays stopped";
}

TEST_F(NotificationInboxTest, ReadAndDismissReachTheBackOffice)
{
    signIn("cashier@vidivo.test", "usr_cashier");
    ASSERT_TRUE(waitUntil([&] { return loaded(); }));
    auto &service = scope.get<NotificationService>();
    // Taken before the actions, so the positions keep naming the same entries after one is
    // dismissed.
    const QStringList ids = idsOf(inbox().notifications());
    ASSERT_EQ(ids.size(), 4);

    runTask(service.markRead(ids[0]));
    runTask(service.dismiss(ids[1]));
    EXPECT_EQ(requestsTo("POST", "/api/v1/notifications/" + ids[0].toStdString() + "/read"), 1);
    EXPECT_EQ(requestsTo("POST", "/api/v1/notifications/" + ids[1].toStdString() + "/dismiss"), 1);
    // Read through the service, so this is the back office's own state. The entry marked read
    // stays listed and the dismissed one is gone, which takes the unread count from 3 to 1.
    const QList<CoreNotification> list = runTask(service.inbox());
    EXPECT_EQ(idsOf(list), (QStringList{ids[0], ids[2], ids[3]}));
    EXPECT_FALSE(list.first().unread());
    EXPECT_EQ(notificationrules::unreadCount(list), 1);

    // A well-formed id that the back office does not know is sent and refused, and the refusal
    // arrives as ApiException.
    EXPECT_THROW(runTask(service.markRead(QStringLiteral("ntf_9999"))), ApiException);
    // An id never leaves its path segment.
    const int before = int(bo().requests().size());
    // This id would climb out of the notifications path, so it is refused before anything is sent;
    // the unchanged log size proves that.
    EXPECT_ANY_THROW(runTask(service.dismiss(QStringLiteral("../../pos/orders"))));
    EXPECT_EQ(int(bo().requests().size()), before);
}

} // namespace
