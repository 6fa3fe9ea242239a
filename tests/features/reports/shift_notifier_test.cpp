// The shift lifecycle and the shift report provider against the development back office.
#include "core/api/api_session_notifier.h"
#include "core/platform/fakes/fake_platform.h"
#include "core/state/app_scope.h"
#include "features/pos/providers/last_closed_shift_notifier.h"
#include "features/pos/providers/shift_notifier.h"
#include "features/reports/providers/shift_report_notifier.h"
#include "support/shared_backoffice.h"
#include "support/test_support.h"

#include <QTest>
#include <chrono>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using json = nlohmann::ordered_json;

namespace
{

// Recorded paths are compared whole, so an open (/api/v1/pos/shifts) or a close
// (/api/v1/pos/shifts/<id>/close) is not counted as a check.
constexpr const char *kActive = "/api/v1/pos/shifts/active";

// Adds the result of each comparison as 0 or 1, so two GETs and one POST to a path give 2 for
// "GET". The count runs from the last time the recorded requests were cleared, not from the
// previous call.
int requestsTo(const std::string &method, const std::string &path)
{
    int n = 0;
    for (const auto &r : sharedBackoffice().requests())
        n += r.method == method && r.path == path;
    return n;
}

// Each match overwrites the one before, so the latest in recording order is returned. The method
// is not compared. Without a match the result is empty, so callers that dereference it must first
// have made sure that the request was sent.
std::optional<devbo::RecordedRequest> lastRequestTo(const std::string &path)
{
    std::optional<devbo::RecordedRequest> found;
    for (const auto &r : sharedBackoffice().requests())
        if (r.path == path)
            found = r;
    return found;
}

// Each test gets its own scope and so its own notifiers, while the back office behind them is
// shared between tests.
class ShiftTest : public ::testing::Test
{
protected:
    ShiftTest() : fakes(installFakePlatform(scope))
    {
        // What an earlier test left in the shared back office has to go first, because the tests
        // count requests from zero.
        sharedBackoffice().reset();
        useSharedBackoffice(scope);
    }

    // Only the token depends on the email; the user, tenant and company ids are fixed, so another
    // email still gives a session for usr_cashier.
    ApiSession sessionIn(const char *store, const char *email = "cashier@vidivo.test")
    {
        return ApiSession(QString::fromStdString(sharedBackoffice().issueToken(email, store)),
                          QStringLiteral("usr_cashier"), QStringLiteral("tnt_vidivo_demo"),
                          QStringLiteral("cmp_vidivo_retail"), QString::fromLatin1(store));
    }
    // Builds a new session on every call, so repeating it with the same store replaces the session
    // without changing the store.
    void signIn(const char *store) { scope.get<ApiSessionNotifier>().set(sessionIn(store)); }

    // Waits until `n` checks have been answered and written.
    void awaitChecks(int n)
    {
        (void)shifts();
        // `n` counts from the start of the test, not from this call. The comparison is >=, so
        // tests that need an exact number assert it afterwards. A failed ASSERT_TRUE leaves only
        // this helper, and the calling test goes on.
        ASSERT_TRUE(waitUntil([&] { return requestsTo("GET", kActive) >= n; }))
            << requestsTo("GET", kActive) << " checks";
        // The back office records a request before the notifier has handled its answer, so the
        // count alone does not show that the state is written.
        QTest::qWait(50); // the reply reaches the notifier
        QCoreApplication::processEvents();
    }

    ShiftNotifier &shifts() { return scope.get<ShiftNotifier>(); }
    // Gives nullopt without an open shift, so comparing it with an id fails as an ordinary
    // expectation instead of reading a shift that is not there. The cast is needed because
    // shifts() is not const.
    std::optional<QString> activeId() const
    {
        const auto &shift = const_cast<ShiftTest *>(this)->shifts().state().activeShift;
        return shift ? std::optional(shift->id()) : std::nullopt;
    }

    // Must stay above `fakes`: members are built in declaration order, and installFakePlatform
    // needs a finished scope. Destruction runs the other way, so the fakes go first.
    AppScope scope;
    FakePlatform fakes;
};

} // namespace

// Follows one notifier through several session changes with a running count of checks: 0 without a
// session, 1 after Harbour, 2 after Downtown, still 2 for the same store and while locked, 3 after
// unlocking.
TEST_F(ShiftTest, ChecksWhenTheStoreChangesAndNotForTheSameStore)
{
    (void)shifts(); // no session yet: its first check asks nothing
    // A request that must not happen can only be shown by leaving it time to appear.
    QTest::qWait(20);
    EXPECT_EQ(requestsTo("GET", kActive), 0);

    signIn("str_harbour");
    ASSERT_TRUE(waitUntil([&] { return shifts().hasActiveShift(); }));
    EXPECT_EQ(activeId(), QStringLiteral("shf_hbr_0001"));
    EXPECT_EQ(shifts().state().activeShift->openingBalance(), 100.0);
    EXPECT_EQ(lastRequestTo(kActive)->headers.at("x-store-id"), "str_harbour");

    // Settings switch to Downtown: checked there, no shift open.
    auto &session = scope.get<ApiSessionNotifier>();
    // The company is the one signIn already set; only the store differs.
    session.set(session.state()->copyWith(QStringLiteral("cmp_vidivo_retail"),
                                          QStringLiteral("str_downtown")));
    ASSERT_TRUE(waitUntil([&] { return !shifts().hasActiveShift(); }));
    // Compares with a default state, so nothing of the Harbour shift may remain.
    EXPECT_EQ(shifts().state(), ShiftState{});
    EXPECT_EQ(requestsTo("GET", kActive), 2);

    // Downtown chosen again (a new session of the same store): no check.
    signIn("str_downtown");
    QTest::qWait(100);
    EXPECT_EQ(requestsTo("GET", kActive), 2);

    // Locking clears the session and changes nothing; unlocking into the same store checks.
    session.set(std::nullopt);
    QTest::qWait(50);
    EXPECT_EQ(requestsTo("GET", kActive), 2);
    signIn("str_downtown");
    // The store is the one from before the lock, yet a third check is due: the empty session in
    // between makes this a change.
    awaitChecks(3);
    EXPECT_EQ(requestsTo("GET", kActive), 3);
}

// The reverse order of the test above: the session is there before the notifier, so the check has
// to come from creating the notifier and not from a session change.
TEST_F(ShiftTest, ChecksOnceRightAfterCreation)
{
    signIn("str_harbour");
    ShiftNotifier &notifier = shifts();
    // Not inside the construction: the state starts as none and the check follows.
    EXPECT_FALSE(notifier.hasActiveShift());
    ASSERT_TRUE(waitUntil([&] { return notifier.hasActiveShift(); }));
    // Leaves time for a second, unwanted check to show up in the count.
    QTest::qWait(50);
    EXPECT_EQ(requestsTo("GET", kActive), 1);
}

// A reply that cannot be read as a shift ends in the empty state, whether its status is 200 or
// 500; the shift known before is not kept.
TEST_F(ShiftTest, CheckReplies)
{
    signIn("str_harbour");
    // Lets the automatic check finish, so that its answer cannot fall among the checks started by
    // hand below.
    ASSERT_TRUE(waitUntil([&] { return shifts().hasActiveShift(); }));
    const struct {
        const char *name;
        std::string body;
        std::string contentType;
        int status;
    } cases[] = {
        {"empty body", "", "application/json", 200},
        {"malformed shift", R"({"id":5,"status":"open","opened_at":"2026-03-06T09:30:00Z"})",
         "application/json", 200},
        {"not an object", R"(["shf_1"])", "application/json", 200},
        {"not JSON", "<html>", "text/html", 200},
        {"server error", R"({"error":{"code":"X","message":"down"}})", "application/json", 500},
    };
    for (const auto &c : cases) {
        // Open again first, so that each case has something to clear.
        sharedBackoffice().clearFaults();
        runTask(shifts().checkActiveShift());
        // Without an open shift here the expectation below would hold even if the bad reply were
        // ignored.
        ASSERT_TRUE(shifts().hasActiveShift()) << c.name;
        sharedBackoffice().forceReply(kActive, c.status, c.body, c.contentType);
        runTask(shifts().checkActiveShift());
        EXPECT_EQ(shifts().state(), ShiftState{}) << c.name;
    }

    // A numeric-text float is read as its amount.
    sharedBackoffice().forceReply(
        kActive, 200,
        R"({"id":"shf_x","status":"open","opening_balance":"80.50","opened_at":"2026-03-06T09:30:00Z"})");
    runTask(shifts().checkActiveShift());
    ASSERT_TRUE(shifts().hasActiveShift());
    EXPECT_EQ(shifts().state().activeShift->openingBalance(), 80.5);
}

// Takes one shift from opening to its report. The first check must be answered before the open, or
// its empty reply could arrive later and clear the new shift, as TheReplyThatArrivesLastDecides
// shows.
TEST_F(ShiftTest, OpenAndCloseThenReadTheReport)
{
    signIn("str_downtown");
    awaitChecks(1);
    ASSERT_FALSE(shifts().hasActiveShift());

    ASSERT_TRUE(runTask(shifts().openShift(QString(), 85.5)));
    ASSERT_TRUE(shifts().hasActiveShift());
    // Copied now, because closing empties the state and the id is still needed for the close path
    // and the report.
    const QString id = *activeId();
    EXPECT_EQ(shifts().state().activeShift->openingBalance(), 85.5);
    EXPECT_EQ(json::parse(lastRequestTo("/api/v1/pos/shifts")->body),
              json::parse(R"({"opening_balance":85.5,"notes":""})"));

    // A second open is refused by the server and keeps the shift.
    EXPECT_FALSE(runTask(shifts().openShift(QStringLiteral("again"), 10)));
    EXPECT_EQ(activeId(), id);

    ASSERT_TRUE(runTask(shifts().closeShift(QStringLiteral("Till counted"), 100.0, 92.25)));
    EXPECT_EQ(shifts().state(), ShiftState{});
    EXPECT_EQ(scope.get<LastClosedShiftNotifier>().state(), id);
    const std::string closePath = "/api/v1/pos/shifts/" + id.toStdString() + "/close";
    // The raw text is kept because parsed JSON treats 100 and 100.0 as equal and could not show
    // the decimal.
    const std::string sent = lastRequestTo(closePath)->body;
    // Both amounts are JSON numbers, the whole one too.
    EXPECT_NE(sent.find(R"("closing_balance":100.0)"), std::string::npos) << sent;
    EXPECT_EQ(
        json::parse(sent),
        json::parse(R"({"closing_balance":100.0,"actual_balance":92.25,"notes":"Till counted"})"));

    auto &reports = scope.get<ShiftReportNotifier>();
    // The first get starts the load and returns a loading entry; the later ones look at the same
    // entry until it is answered.
    ASSERT_TRUE(reports.get(id).isLoading());
    ASSERT_TRUE(waitUntil([&] { return !reports.get(id).isLoading(); }));
    const auto &report = *reports.get(id).value();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->shiftId, id);
    EXPECT_EQ(report->openingBalance, 85.5);
    EXPECT_EQ(report->closingBalance, 100.0);
    // Counted minus expected: 92.25 - 100.0 = -7.75.
    EXPECT_EQ(report->discrepancy, -7.75);
    EXPECT_TRUE(report->hasDiscrepancy());
}

// Three closes that must return false: one the server fails, one without a shift and one with an
// unusable id. Only the first reaches the server.
TEST_F(ShiftTest, FailedOrImpossibleClosesKeepTheState)
{
    signIn("str_harbour");
    ASSERT_TRUE(waitUntil([&] { return shifts().hasActiveShift(); }));
    // An earlier value shows that a failed close neither overwrites nor clears it.
    scope.get<LastClosedShiftNotifier>().set(QStringLiteral("shf_earlier"));

    sharedBackoffice().forceReply("/api/v1/pos/shifts/shf_hbr_0001/close", 500,
                                  R"({"error":{"code":"X","message":"down"}})");
    EXPECT_FALSE(runTask(shifts().closeShift(QString(), 100, 100)));
    EXPECT_EQ(activeId(), QStringLiteral("shf_hbr_0001"));
    EXPECT_EQ(scope.get<LastClosedShiftNotifier>().state(), QStringLiteral("shf_earlier"));

    // Without an open shift nothing is sent.
    sharedBackoffice().clearFaults();
    // An empty 200 reply means no open shift, so the notifier drops its shift although Harbour's
    // was never closed on the server.
    sharedBackoffice().forceReply(kActive, 200, "");
    runTask(shifts().checkActiveShift());
    // Removes the check's own request, so that an empty list speaks for the close alone.
    sharedBackoffice().clearRequests();
    EXPECT_FALSE(runTask(shifts().closeShift(QString(), 100, 100)));
    EXPECT_TRUE(sharedBackoffice().requests().empty());

    // An id that would leave its path segment is not sent either.
    sharedBackoffice().forceReply(
        kActive, 200,
        R"({"id":"../orders","status":"open","opening_balance":1,"opened_at":"2026-03-06T09:30:00Z"})");
    // The check accepts this id, since it is text; the close has to stop it. Put into
    // /api/v1/pos/shifts/<id>/close, "../orders" would lead to /api/v1/pos/orders/close.
    runTask(shifts().checkActiveShift());
    ASSERT_TRUE(shifts().hasActiveShift());
    sharedBackoffice().clearRequests();
    EXPECT_FALSE(runTask(shifts().closeShift(QString(), 1, 1)));
    EXPECT_TRUE(sharedBackoffice().requests().empty());
    EXPECT_TRUE(shifts().hasActiveShift());
}

// State is written in the order replies arrive, not in the order requests were sent: the check
// starts first, answers last, and its empty reply removes the shift just opened.
TEST_F(ShiftTest, TheReplyThatArrivesLastDecides)
{
    signIn("str_downtown");
    awaitChecks(1);
    // A slow check that will find no shift, overtaken by an open.
    sharedBackoffice().setLatency(kActive, 400ms);
    sharedBackoffice().forceReply(kActive, 200, "");
    // Held instead of awaited, so that the open can finish within the 400 ms; moved into runTask
    // below to wait for its reply.
    auto check = shifts().checkActiveShift();
    ASSERT_TRUE(runTask(shifts().openShift(QStringLiteral("early"), 50)));
    EXPECT_TRUE(shifts().hasActiveShift());
    runTask(std::move(check));
    EXPECT_FALSE(shifts().hasActiveShift());
}

// A report is held per shift id: get loads it once and then serves it, refresh drops it. A failed
// load counts as an answer without a report.
TEST_F(ShiftTest, ReportsAreCachedUntilRefreshedAndFailuresAreNoReport)
{
    signIn("str_downtown");
    auto &reports = scope.get<ShiftReportNotifier>();
    const QString id = QStringLiteral("shf_dtn_0001");
    const std::string path = "/api/v1/pos/shifts/shf_dtn_0001/report";
    (void)reports.get(id);
    ASSERT_TRUE(waitUntil([&] { return !reports.get(id).isLoading(); }));
    ASSERT_TRUE(*reports.get(id).value());
    EXPECT_EQ((*reports.get(id).value())->totalOrders, 5);
    EXPECT_EQ((*reports.get(id).value())->discrepancy, -4.5);
    (void)reports.get(id);
    QTest::qWait(50);
    // The second get was served from what is held, so the count stays at one.
    EXPECT_EQ(requestsTo("GET", path), 1);

    const struct {
        const char *name;
        int status;
        std::string body;
    } failures[] = {
        {"server error", 500, R"({"error":{"code":"X","message":"down"}})"},
        {"empty body", 200, ""},
        {"orders as text", 200,
         R"({"id":"r","shift_id":"shf_dtn_0001","total_orders":"5","total_refunds":0})"},
    };
    for (const auto &f : failures) {
        sharedBackoffice().forceReply(path, f.status, f.body);
        reports.refresh(id);
        // After refresh nothing is held for the id until the get below starts a new load.
        EXPECT_EQ(reports.peek(id), nullptr) << f.name;
        (void)reports.get(id);
        ASSERT_TRUE(waitUntil([&] { return !reports.get(id).isLoading(); })) << f.name;
        EXPECT_TRUE(reports.get(id).hasData()) << f.name; // never an error state
        // The outer value is present and the inner one empty, which tells "answered, but no
        // report" from "still loading".
        EXPECT_EQ(*reports.get(id).value(), std::nullopt) << f.name;
    }
}
