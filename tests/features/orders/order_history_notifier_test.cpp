/*
 * Checks how the order history sends a checkout, when it reloads, and what the customer display is
 * told. Each test builds a Register, a scope with fake platform services that talks to the shared
 * back office, and most sign in and let the first loads finish before acting, so that later
 * request counts start at zero. A real WebSocket client collects the display messages. The idle
 * message follows the fake clock and moves only when a test advances it, while network replies are
 * waited for in real time.
 */
#include "core/api/api_session_notifier.h"
#include "core/api/http_client.h"
#include "core/offline/is_online_notifier.h"
#include "core/offline/offline_pending_count_notifier.h"
#include "core/offline/offline_queue.h"
#include "core/platform/fakes/fake_app_paths.h"
#include "core/platform/fakes/fake_clock.h"
#include "core/platform/fakes/fake_connectivity_monitor.h"
#include "core/platform/fakes/fake_platform.h"
#include "core/state/app_scope.h"
#include "features/customer_display/providers/customer_display_server.h"
#include "features/orders/models/checkout_payload.h"
#include "features/orders/providers/order_history_notifier.h"
#include "features/pos/providers/approval_prompt.h"
#include "features/pos/providers/products_notifier.h"
#include "support/shared_backoffice.h"
#include "support/test_support.h"

#include <QDir>
#include <QTest>
#include <QWebSocket>
#include <chrono>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace std::chrono_literals;
using json = nlohmann::ordered_json;

namespace
{

constexpr const char *kOrders = "/api/v1/pos/orders";
constexpr const char *kProducts = "/api/v1/ims/catalog/products";

// Serves both as a check and as a polled wait condition, so it reads the request log afresh on
// each call.
int requestsTo(const char *method, const char *path)
{
    int n = 0;
    for (const auto &r : sharedBackoffice().requests())
        n += r.method == method && r.path == path;
    return n;
}

// Returns copies of the recorded checkouts in the order they arrived, so body and headers can be
// examined apart from the log.
std::vector<devbo::RecordedRequest> posts()
{
    std::vector<devbo::RecordedRequest> found;
    for (const auto &r : sharedBackoffice().requests()) {
        if (r.method == "POST" && r.path == kOrders)
            found.push_back(r);
    }
    return found;
}

// The token is issued for the email and store, while the user id is taken as given, so callers
// must pass an id that belongs to that email. Tenant and company are the same for every session
// here.
ApiSession sessionFor(const char *email, const char *userId, const char *store)
{
    return ApiSession(QString::fromStdString(sharedBackoffice().issueToken(email, store)),
                      QString::fromLatin1(userId), QStringLiteral("tnt_vidivo_demo"),
                      QStringLiteral("cmp_vidivo_retail"), QString::fromLatin1(store));
}

// Two loaves at 4.50 make a subtotal of 9.00, and with 10 % tax a total of 9.90, the figures
// expected on the display. A discount is set only when the percentage is above 0.
Order sale(const char *receiptId, double discountPercent = 0)
{
    Order::Fields f;
    f.id = QString::fromLatin1(receiptId);
    f.items = {CartItem({.product = Product({.id = QStringLiteral("prd_001"),
                                             .name = QStringLiteral("Sourdough Loaf"),
                                             .sku = QStringLiteral("BRD-001"),
                                             .price = 4.5,
                                             .stock = 5}),
                         .quantity = 2})};
    f.paymentMethod = QStringLiteral("card");
    if (discountPercent > 0) {
        f.discountType = DiscountType::percentage;
        f.discountValue = discountPercent;
    }
    f.createdAt = QDateTime(QDate(2026, 1, 15), QTime(10, 0));
    return Order(std::move(f));
}

// A customer display connected to the register's feed, keeping every message.
class DisplayProbe
{
public:
    explicit DisplayProbe(quint16 port)
    {
        // Connected before the socket is opened, so that no message can arrive unheard. The
        // handler captures this object's address, so the probe must stay where it was created;
        // display() hands it out through a unique_ptr.
        QObject::connect(&m_socket, &QWebSocket::textMessageReceived,
                         [this](const QString &text) { m_messages.append(text); });
        m_socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(port)));
    }
    bool connected()
    {
        // Opening is asynchronous, so this waits for the connection and returns false if it does
        // not come about in time.
        return waitUntil([this] { return m_socket.state() == QAbstractSocket::ConnectedState; });
    }
    const QStringList &messages() const { return m_messages; }

private:
    QWebSocket m_socket;
    QStringList m_messages;
};

// One register: a scope with fakes, talking to the shared back office, its display feed on a free
// port.
struct Register {
    Register()
    {
        fakes = installFakePlatform(scope);
        useSharedBackoffice(scope);
        // Port 0 lets the system pick an unused port, and display() asks the server which one it
        // got. The configuration has to be in the scope before the server is first requested.
        scope.provide<CustomerDisplayServerConfig>(std::make_unique<CustomerDisplayServerConfig>(
            CustomerDisplayServerConfig{QHostAddress(QHostAddress::LocalHost), 0}));
    }

    void signIn(const char *store = "str_downtown")
    {
        scope.get<ApiSessionNotifier>().set(
            sessionFor("cashier@vidivo.test", "usr_cashier", store));
    }
    // Requests the online notifier before reporting, so that it is in place to hear the change.
    // Without any call to this method the register has no online value at all, which is a
    // different state from offline.
    void report(QList<ConnectionKind> kinds)
    {
        (void)scope.get<IsOnlineNotifier>();
        fakes.connectivity->report(kinds);
    }
    void goOnline()
    {
        report({ConnectionKind::Ethernet});
        // Checked without waiting: the report must have taken effect by the time report() returns.
        ASSERT_TRUE(scope.get<IsOnlineNotifier>().isOnline());
    }
    // Starts the server, connects one probe and returns once both sides agree on the connection.
    // It expects exactly one client, so it is meant to be called once per register.
    std::unique_ptr<DisplayProbe> display()
    {
        auto &server = scope.get<CustomerDisplayServer>();
        EXPECT_TRUE(server.start());
        auto probe = std::make_unique<DisplayProbe>(server.port());
        EXPECT_TRUE(probe->connected());
        // The client can see itself as connected before the server has counted it, and a message
        // broadcast in that gap would not reach the probe.
        EXPECT_TRUE(waitUntil([&] { return server.clientCount() == 1; }));
        return probe;
    }
    OrderHistoryNotifier &history() { return scope.get<OrderHistoryNotifier>(); }

    AppScope scope;
    FakePlatform fakes;
};

class OrderHistoryTest : public ::testing::Test
{
protected:
    // The back office outlives each test, so sales, forced replies and delays from an earlier test
    // have to be removed first.
    void SetUp() override { sharedBackoffice().reset(); }

    // Signs in and waits for the loads that follow (history and catalogue); the recorded requests
    // start empty after them.
    void signInAndSettle(Register &reg)
    {
        reg.signIn();
        (void)reg.history();
        (void)reg.scope.get<ProductsNotifier>();
        // Generous: under the sanitizers, with other tests running, the first loads are slow.
        ASSERT_TRUE(waitUntil(
            [] { return requestsTo("GET", kOrders) >= 1 && requestsTo("GET", kProducts) >= 1; },
            std::chrono::seconds(20)))
            << requestsTo("GET", kOrders) << " history and " << requestsTo("GET", kProducts)
            << " catalogue loads";
        // A request is recorded before its reply has been handled by the register, so this leaves
        // time for the replies to be applied before the log is cleared.
        QTest::qWait(100);
        sharedBackoffice().clearRequests();
    }
};

TEST_F(OrderHistoryTest, AcceptedSaleIsPostedShownOnTheDisplayAndReloaded)
{
    Register reg;
    reg.goOnline();
    signInAndSettle(reg);
    auto display = reg.display();

    LogCapture log;
    const Order order = sale("ORD-111111");
    EXPECT_TRUE(runTask(reg.history().checkoutOrder(order, std::nullopt)));

    const auto sent = posts();
    ASSERT_EQ(sent.size(), 1u);
    // The whole body is compared as text, so key order and number formatting are part of the
    // check.
    EXPECT_EQ(sent[0].body, orderToCheckoutPayload(order).dump());
    EXPECT_EQ(sent[0].headers.count("x-approval-request-id"), 0u) << "no approval, no header";

    ASSERT_TRUE(waitUntil([&] { return display->messages().size() == 1; }));
    // Subtotal 2 x 4.50 = 9.0, tax 0.9, total 9.9. The completed message carries no items.
    EXPECT_EQ(
        display->messages()[0],
        R"({"status":"completed","subtotal":9.0,"discount":0.0,"tax":0.9,"total":9.9,"items":[]})");

    // History and catalogue reload without being waited for; the server lists the new sale first.
    ASSERT_TRUE(waitUntil([&] {
        return !reg.history().state().isEmpty() &&
               reg.history().state().first().id() == "ORD-111111";
    }));
    // Exactly one: the log was cleared after the first load, so this is the reload caused by the
    // sale.
    EXPECT_EQ(requestsTo("GET", kOrders), 1);
    ASSERT_TRUE(waitUntil([] { return requestsTo("GET", kProducts) == 1; }));
    EXPECT_EQ(reg.history().model().rowCount(), reg.history().state().size());

    // The idle message follows 5 s after the sale, on the register's clock.
    reg.fakes.clock->advance(4999ms);
    // The fake clock does not move the network, so real time is needed for a message sent too
    // early to show up.
    QTest::qWait(50);
    EXPECT_EQ(display->messages().size(), 1);
    reg.fakes.clock->advance(1ms);
    ASSERT_TRUE(waitUntil([&] { return display->messages().size() == 2; }));
    EXPECT_EQ(
        display->messages()[1],
        R"({"status":"pending","subtotal":0.0,"discount":0.0,"tax":0.0,"total":0.0,"items":[]})");
    EXPECT_FALSE(log.joined().contains("Failed")) << log.joined().toStdString();
}

TEST_F(OrderHistoryTest, EachSaleHasItsOwnIdleMessage)
{
    Register reg;
    reg.goOnline();
    signInAndSettle(reg);
    auto display = reg.display();

    // On the register's clock the first sale is at 0 s and the second at 3 s, so their idle
    // messages are due at 5 s and 8 s. Advancing by 2 s and then by 3 s reaches each in turn,
    // giving messages three and four.
    EXPECT_TRUE(runTask(reg.history().checkoutOrder(sale("ORD-000001"), std::nullopt)));
    reg.fakes.clock->advance(3s);
    EXPECT_TRUE(runTask(reg.history().checkoutOrder(sale("ORD-000002"), std::nullopt)));
    ASSERT_TRUE(waitUntil([&] { return display->messages().size() == 2; }));

    // The second sale does not cancel the first one's idle message.
    reg.fakes.clock->advance(2s);
    ASSERT_TRUE(waitUntil([&] { return display->messages().size() == 3; }));
    EXPECT_TRUE(display->messages()[2].contains(R"("status":"pending")"));
    reg.fakes.clock->advance(3s);
    ASSERT_TRUE(waitUntil([&] { return display->messages().size() == 4; }));
    EXPECT_TRUE(display->messages()[3].contains(R"("status":"pending")"));
}

TEST_F(OrderHistoryTest, ApprovalIdTravelsAsItsHeader)
{
    Register reg;
    reg.goOnline();
    signInAndSettle(reg);
    // The approval request and the checkout are both built from this one order, so the approved
    // proposal and the posted payload agree on the 10 % discount.
    const Order order = sale("ORD-222222", 10);
    ApprovalRequest request{QStringLiteral("Authorize order discount / promotion"),
                            QStringLiteral("pos.discount.apply"), QStringLiteral("pos_order"),
                            std::nullopt, orderToCheckoutPayload(order)};
    const std::optional<QString> approval = runTask(requestSupervisorAuthorization(
        reg.scope.get<HttpClient>(), std::move(request), QStringLiteral("1111")));
    ASSERT_TRUE(approval);

    EXPECT_TRUE(runTask(reg.history().checkoutOrder(order, approval)));
    const auto sent = posts();
    ASSERT_EQ(sent.size(), 1u);
    // Uses at(), which throws when the header is missing, so a lost header fails the test instead
    // of comparing against an empty value.
    EXPECT_EQ(sent[0].headers.at("x-approval-request-id"), approval->toStdString());
}

TEST_F(OrderHistoryTest, RefusedSalesBroadcastAndReloadNothing)
{
    // Each row gives the connectivity, the forced reply, and whether a request and a log entry are
    // expected. Without a connection nothing is sent; a 200 is sent but is not the 201 that counts
    // as accepted, and it is refused without a log entry; a 500 and a dropped connection are
    // logged as well.
    struct Row {
        const char *name;
        std::optional<QList<ConnectionKind>> report; // none: no report yet
        int forcedStatus;                            // 0: the back office answers; -1: drop
        bool posted;
        bool logged;
    };
    const Row rows[] = {
        {"no online value yet", std::nullopt, 0, false, false},
        {"offline", QList<ConnectionKind>{ConnectionKind::None}, 0, false, false},
        {"200 instead of 201", QList<ConnectionKind>{ConnectionKind::Wifi}, 200, true, false},
        {"server error", QList<ConnectionKind>{ConnectionKind::Wifi}, 500, true, true},
        {"connection dropped", QList<ConnectionKind>{ConnectionKind::Wifi}, -1, true, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        sharedBackoffice().reset();
        // A new register for every row, because a connectivity report from the previous row would
        // otherwise carry over, and the first row needs a register that has had none.
        Register reg;
        if (row.report)
            reg.report(*row.report);
        signInAndSettle(reg);
        auto display = reg.display();
        // Set only after the first loads have settled: the history is read from the same path as
        // checkouts are posted to, so an earlier fault would hit the initial load.
        if (row.forcedStatus > 0)
            sharedBackoffice().forceReply(kOrders, row.forcedStatus, R"({"id":"ord_x"})");
        if (row.forcedStatus < 0)
            sharedBackoffice().dropConnections(kOrders, true);

        LogCapture log;
        EXPECT_FALSE(runTask(reg.history().checkoutOrder(sale("ORD-333333"), std::nullopt)));
        EXPECT_EQ(!posts().empty(), row.posted);
        EXPECT_EQ(log.joined().contains("Failed to checkout: "), row.logged)
            << log.joined().toStdString();
        // Goes past the 5 s idle delay, so an idle message scheduled by mistake would be sent now
        // and be seen after the real wait that follows.
        reg.fakes.clock->advance(6s);
        QTest::qWait(100);
        EXPECT_TRUE(display->messages().isEmpty());
        EXPECT_EQ(requestsTo("GET", kOrders), 0) << "no history reload";
        EXPECT_EQ(requestsTo("GET", kProducts), 0) << "no catalogue reload";
    }
}

TEST_F(OrderHistoryTest, SessionChangesEmptyAndReload)
{
    Register reg;
    OrderHistoryNotifier &history = reg.history();
    QTest::qWait(50);
    EXPECT_EQ(requestsTo("GET", kOrders), 0) << "no session, no load";

    reg.signIn();
    // Signing in only starts the load; the list is still empty until control returns to the event
    // loop and the reply arrives.
    EXPECT_TRUE(history.state().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !history.state().isEmpty(); })) << "the seeded sales";
    EXPECT_EQ(requestsTo("GET", kOrders), 1);

    // Puts the sale at the front of the list and updates the model along with it, without asking
    // the back office.
    history.addOrder(sale("ORD-444444"));
    EXPECT_EQ(history.state().first().id(), "ORD-444444");
    EXPECT_EQ(history.model().rowCount(), history.state().size());

    // A new operator starts from an empty list; a load of the old session that ends later is
    // dropped.
    sharedBackoffice().setLatency(kOrders, 300ms);
    reg.signIn("str_harbour");
    EXPECT_TRUE(history.state().isEmpty());
    // Waits until the back office has received the second load, so that the sign-out below happens
    // while its delayed reply is still outstanding.
    ASSERT_TRUE(waitUntil([] { return requestsTo("GET", kOrders) == 2; }));
    reg.scope.get<ApiSessionNotifier>().set(std::nullopt);
    EXPECT_TRUE(history.state().isEmpty());
    EXPECT_EQ(history.model().rowCount(), 0);
    // Longer than the 300 ms delay, so the late reply has had its chance to fill the list.
    QTest::qWait(500);
    EXPECT_TRUE(history.state().isEmpty()) << "the signed-out list stays empty";
}

TEST_F(OrderHistoryTest, FailedReloadsKeepTheList)
{
    Register reg;
    signInAndSettle(reg);
    OrderHistoryNotifier &history = reg.history();
    // This sale exists only on the register. If a failed reload replaced the list with anything
    // from the server, the comparison with the earlier list would show it.
    history.addOrder(sale("ORD-555555"));
    const QList<Order> before = history.state();

    struct Row {
        const char *name;
        int status;
        const char *body;
    };
    // In the first row one order is readable and the other is not, since 2.0 is not accepted as a
    // whole quantity. The entire reply is rejected, so the list is never partly replaced. The
    // other rows fail on shape, parsing and status.
    const Row rows[] = {
        {"quantity 2.0", 200,
         R"([{"id":1,"items":[{"quantity":1}]},{"id":2,"items":[{"quantity":2.0}]}])"},
        {"not a list", 200, R"({"orders":[]})"},
        {"not JSON", 200, "<html>"},
        {"server error", 500, R"({"error":{"code":"X","message":"down"}})"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        sharedBackoffice().forceReply(kOrders, row.status, row.body);
        LogCapture log;
        runTask(history.loadHistory());
        EXPECT_EQ(history.state(), before);
        EXPECT_TRUE(log.joined().contains("Failed to load history: "))
            << log.joined().toStdString();
    }

    // A successful reply without content is not a parsing failure, unlike the HTML above: it
    // replaces the list with an empty one.
    sharedBackoffice().forceReply(kOrders, 200, "");
    runTask(history.loadHistory());
    EXPECT_TRUE(history.state().isEmpty()) << "an empty body is an empty history";
}

// The history reloads when the offline queue has just been emptied, and only then.
TEST_F(OrderHistoryTest, ReloadsWhenThePendingQueueEmpties)
{
    Register reg;
    signInAndSettle(reg);
    auto &count = reg.scope.get<OfflinePendingCountNotifier>();
    // The first count to arrive is 0, but it follows no value rather than a positive count, so it
    // must not be taken for a queue that has just emptied.
    ASSERT_TRUE(waitUntil([&] { return count.state().hasData(); })) << "from no value to 0";
    QTest::qWait(50);
    EXPECT_EQ(requestsTo("GET", kOrders), 0);

    // Opens the queue's own database file through a second connection, so the test can change the
    // number of pending rows without going through a sync.
    const QString dbPath = QDir(reg.fakes.paths->databaseDir()).filePath(OfflineQueue::fileName());
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath.toUtf8().constData(), &db), SQLITE_OK);
    const auto exec = [db](const char *sql) {
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    };
    // Rows changed behind the notifier's back are not noticed by it, so the count is invalidated
    // and read again. The real wait afterwards gives a reload, wanted or not, time to reach the
    // back office.
    const auto recount = [&](int expected) {
        count.invalidate();
        ASSERT_TRUE(waitUntil(
            [&] { return count.state().hasData() && count.state().value() == expected; }));
        QTest::qWait(100);
    };

    // The pending count goes 0, 2, 1, 0, 0, and only the step from 1 to 0 may cause a reload. The
    // order data can be empty objects, because only the number of rows matters here.
    exec("INSERT INTO pending_orders (receipt_id, order_data, created_at) VALUES "
         "('a', '{}', '2026-01-15'), ('b', '{}', '2026-01-15')");
    recount(2);
    exec("DELETE FROM pending_orders WHERE receipt_id = 'a'");
    recount(1);
    EXPECT_EQ(requestsTo("GET", kOrders), 0) << "0 to 2 and 2 to 1";
    exec("DELETE FROM pending_orders");
    recount(0);
    EXPECT_EQ(requestsTo("GET", kOrders), 1) << "1 to 0";
    // The queue is already empty, so a repeated count of 0 must leave the total at one reload.
    recount(0);
    EXPECT_EQ(requestsTo("GET", kOrders), 1) << "0 to 0";
    sqlite3_close(db);
}

} // namespace
