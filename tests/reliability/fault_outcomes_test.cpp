// Faults from outside the register — the back office, the printer, the database file, the secure
// store and the wall clock — each with what the cashier is shown and the proof that no sale is
// lost or recorded twice once the fault has cleared.

#include "../core/offline/offline_fixture.h"
#include "../features/receipt/receipt_test_orders.h"
#include "core/api/api_session_notifier.h"
#include "core/api/http_client.h"
#include "core/messages/message_bar_notifier.h"
#include "core/offline/database_worker.h"
#include "core/offline/is_online_notifier.h"
#include "core/offline/offline_data_protector.h"
#include "core/offline/offline_pending_count_notifier.h"
#include "core/offline/offline_queue.h"
#include "core/offline/offline_sync_service.h"
#include "core/offline/sealed_envelope.h"
#include "core/offline/sqlite_connection.h"
#include "core/offline/sqlite_statement.h"
#include "core/platform/fakes/fake_app_paths.h"
#include "core/platform/fakes/fake_clock.h"
#include "core/platform/fakes/fake_connectivity_monitor.h"
#include "core/platform/fakes/fake_preference_store.h"
#include "core/platform/fakes/fake_print_service.h"
#include "core/platform/fakes/fake_secure_store.h"
#include "core/platform/fakes/fake_share_service.h"
#include "core/platform/qt_tcp_printer_link.h"
#include "core/platform/secure_store.h"
#include "core/state/operation.h"
#include "dev_backoffice/printer_stand_in.h"
#include "features/orders/models/checkout_payload.h"
#include "features/orders/presentation/orders_screen_controller.h"
#include "features/orders/providers/order_history_notifier.h"
#include "features/pos/presentation/widgets/checkout_controller.h"
#include "features/pos/providers/active_order_notifier.h"
#include "features/pos/providers/approval_prompt.h"
#include "features/pos/providers/last_closed_shift_notifier.h"
#include "features/pos/providers/order_tabs_notifier.h"
#include "features/pos/providers/products_notifier.h"
#include "features/pos/providers/shift_notifier.h"
#include "features/receipt/presentation/receipt_summary_controller.h"
#include "features/receipt/providers/receipt_settings_notifier.h"
#include "features/reports/providers/shift_report_notifier.h"
#include "support/fake_approval_prompt.h"
#include "support/qml_fixture.h"
#include "support/shared_backoffice.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using json = nlohmann::ordered_json;

namespace
{

constexpr const char *kOrders = "/api/v1/pos/orders";
constexpr const char *kNotAccepted = "Checkout was not accepted. The order remains open.";

devbo::DevBackoffice &bo()
{
    return sharedBackoffice();
}

int salePostsWith(const QString &receiptId)
{
    int n = 0;
    for (const auto &r : bo().requests()) {
        if (r.method == "POST" && r.path == kOrders &&
            json::parse(r.body).value("receipt_id", "") == receiptId.toStdString())
            ++n;
    }
    return n;
}

// A signed-in cashier at Downtown, online, catalogue loaded, one fresh tab selected; the HTTP
// client gives up after one second without traffic.
class FaultTest : public QmlFixture
{
protected:
    static constexpr auto kTimeOut = 1000ms;

    void SetUp() override
    {
        bo().reset();
        scope.provide<HttpClient>(std::make_unique<HttpClient>(
            HttpClientConfig{QString::fromStdString(bo().baseUrl()), {}},
            scope.get<ApiSessionNotifier>(), kTimeOut));
        scope.provide<ApprovalPrompt>(std::make_unique<FakeApprovalPrompt>());
        beforeSignIn();
        signIn();
        setOnline(true);
        ASSERT_TRUE(waitUntil([&] { return scope.get<ProductsNotifier>().state().size() > 10; }));
        (void)scope.get<OrderHistoryNotifier>();
        tabs().addTab();
    }

    // What a test needs in place before the register signs in (the database file, mostly).
    virtual void beforeSignIn() {}

    void signIn()
    {
        scope.get<ApiSessionNotifier>().set(
            ApiSession(QString::fromStdString(bo().issueToken("owner@vidivo.test", "str_downtown")),
                       QStringLiteral("usr_owner"), QStringLiteral("tnt_vidivo_demo"),
                       QStringLiteral("cmp_vidivo_retail"), QStringLiteral("str_downtown")));
    }

    void setOnline(bool online)
    {
        (void)scope.get<IsOnlineNotifier>();
        fakes.connectivity->report(online ? QList<ConnectionKind>{ConnectionKind::Ethernet}
                                          : QList<ConnectionKind>{ConnectionKind::None});
    }

    OrderTabsNotifier &tabs() { return scope.get<OrderTabsNotifier>(); }
    MessageBarNotifier &bar() { return scope.get<MessageBarNotifier>(); }
    OfflineQueue &queue() { return scope.get<OfflineQueue>(); }

    QString dbPath() const
    {
        return QDir(fakes.paths->databaseDir()).filePath(OfflineQueue::fileName());
    }

    Product product(const QString &name)
    {
        for (const Product &p : scope.get<ProductsNotifier>().state()) {
            if (p.name() == name)
                return p;
        }
        ADD_FAILURE() << "no product " << name.toStdString();
        return {};
    }

    // Confirms the payment of the active tab and returns the sale it completed (an empty order,
    // and a failure, when none completed).
    Order confirmPayment()
    {
        CheckoutController c;
        c.attach(scope);
        QSignalSpy completed(&c, &CheckoutController::saleCompleted);
        c.begin();
        runTask(c.processPayment());
        EXPECT_EQ(completed.size(), 1) << "the sale completed";
        return completed.isEmpty() ? Order() : completed[0][0].value<Order>();
    }

    // Three lines of the two best-stocked products on the selected tab (the back office's stock
    // falls with every sale, and a product out of stock is not added); returns the tab's id.
    QString fillCart()
    {
        QList<Product> byStock = scope.get<ProductsNotifier>().state();
        std::sort(byStock.begin(), byStock.end(),
                  [](const Product &a, const Product &b) { return a.stock() > b.stock(); });
        tabs().addItem(byStock.at(0));
        tabs().addItem(byStock.at(0));
        tabs().addItem(byStock.at(1));
        EXPECT_FALSE(tab(tabs().selectedTabId())->cartItems().isEmpty());
        return tabs().selectedTabId();
    }

    const OrderTab *tab(const QString &id)
    {
        for (const OrderTab &t : tabs().tabs()) {
            if (t.id() == id)
                return &t;
        }
        return nullptr;
    }

    // The store's sales as the back office lists them to any register.
    int serverSalesWith(const QString &receiptId)
    {
        // The test's own look, with the usual time-out: not the one-second one under test.
        HttpClient looking(HttpClientConfig{QString::fromStdString(bo().baseUrl()), {}},
                           scope.get<ApiSessionNotifier>());
        const json history = runTask(looking.get(QString::fromLatin1(kOrders)));
        int n = 0;
        for (const json &order : history)
            n += order["receipt_id"] == receiptId.toStdString();
        return n;
    }

    // Runs a statement of the test's own on the register's open database connection.
    void onRegisterConnection(std::string sql)
    {
        runTask(queue().database());
        auto job = queue().worker().run<void>([sql](SqliteConnection &db) { db.exec(sql); });
        runTask(std::move(job));
    }

    std::int64_t registerPageCount()
    {
        runTask(queue().database());
        auto job = queue().worker().run<std::int64_t>(
            [](SqliteConnection &db) { return db.queryInteger("PRAGMA page_count"); });
        return runTask(std::move(job));
    }

    // The pending-orders banner of the history screen, as the cashier reads it ("" when hidden).
    QString pendingBanner()
    {
        OrdersScreenController history;
        history.attach(scope);
        return history.bannerShown() ? history.bannerText() : QString();
    }

    void refreshPendingCount()
    {
        auto &count = scope.get<OfflinePendingCountNotifier>();
        count.invalidate();
        ASSERT_TRUE(waitUntil([&] { return !count.isLoading(); }));
    }
};

} // namespace

// Every way the back office can fail a sale: the message, the open order with its lines, and a
// second confirmation once the fault clears that records the sale exactly once — also where the
// first attempt reached the back office and only the reply was lost.
TEST_F(FaultTest, BackOfficeFaultsKeepTheOrderOpenAndTheRetrySellsOnce)
{
    struct Row {
        const char *name;
        std::function<void()> fault;
        int recordedByTheFailedAttempt;
    } rows[] = {
        {"back office down", [] { bo().refuseAll(true); }, 0},
        {"slower than the time-out", [] { bo().setLatency(kOrders, 2500ms); }, 1},
        {"500", [] { bo().forceReply(kOrders, 500, R"({"error":{"code":"BOOM","message":"x"}})"); },
         0},
        {"500 with a body that is not JSON",
         [] { bo().forceReply(kOrders, 500, "<html>Bad gateway</html>", "text/html"); }, 0},
        {"connection dropped before the reply", [] { bo().dropConnections(kOrders, true); }, 0},
        {"reply lost after the sale was recorded", [] { bo().dropReplies(kOrders, true); }, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        fakes.clock->advance(1s); // a receipt id and time of its own
        tabs().addTab();
        const QString tabId = fillCart();
        const QList<CartItem> lines = tab(tabId)->cartItems();

        CheckoutController c;
        c.attach(scope);
        QSignalSpy completed(&c, &CheckoutController::saleCompleted);
        c.begin();
        row.fault();
        runTask(c.processPayment());
        const QString receiptId = c.stampedOrder()->id();

        EXPECT_EQ(bar().text(), kNotAccepted);
        EXPECT_TRUE(bar().isError());
        EXPECT_EQ(completed.size(), 0);
        EXPECT_TRUE(c.shown()) << "the payment dialog stays";
        EXPECT_FALSE(c.processing()) << "the cashier may confirm again";
        ASSERT_NE(tab(tabId), nullptr) << "the tab stays";
        EXPECT_EQ(tab(tabId)->cartItems(), lines) << "with the same lines";
        // Not in the history (the list reloads in the background after the previous row's sale;
        // where the back office did record the attempt, that reload may rightly show it).
        if (row.recordedByTheFailedAttempt == 0) {
            for (const Order &o : scope.get<OrderHistoryNotifier>().state())
                EXPECT_NE(o.id(), receiptId);
        }

        bo().refuseAll(false);
        bo().clearFaults();
        // A slow back office finishes the sale after the register stopped waiting.
        EXPECT_TRUE(waitUntil(
            [&] { return serverSalesWith(receiptId) == row.recordedByTheFailedAttempt; }, 5s));

        runTask(c.processPayment());
        ASSERT_EQ(completed.size(), 1);
        EXPECT_EQ(completed[0][0].value<Order>().id(), receiptId);
        EXPECT_EQ(tab(tabId), nullptr) << "the sold tab is closed";
        EXPECT_EQ(scope.get<OrderHistoryNotifier>().state().value(0).id(), receiptId);
        QTest::qWait(50);
        EXPECT_EQ(serverSalesWith(receiptId), 1) << "one sale, never two";
    }
}

// A 2xx is an accepted sale whatever its body: reading it as a failure would make the cashier
// sell again.
TEST_F(FaultTest, AnAcceptedSaleWithABodyThatIsNotJsonIsSold)
{
    const QString tabId = fillCart();
    bo().forceReply(kOrders, 201, "<html>Created</html>", "text/html");
    CheckoutController c;
    c.attach(scope);
    QSignalSpy completed(&c, &CheckoutController::saleCompleted);
    c.begin();
    runTask(c.processPayment());
    EXPECT_EQ(completed.size(), 1);
    EXPECT_FALSE(c.shown());
    EXPECT_EQ(tab(tabId), nullptr);
    EXPECT_NE(bar().text(), kNotAccepted);
}

// The session ends on the back office while the cashier confirms: the sale is refused, the
// register signs out (the lock screen follows the ended session), the cart stays, and after
// signing in again the order sells once.
TEST_F(FaultTest, A401MidSaleSignsOutKeepsTheCartAndSellsOnceAfterSigningInAgain)
{
    const QString tabId = fillCart();
    const QList<CartItem> lines = tab(tabId)->cartItems();
    bo().forceReply(kOrders, 401,
                    R"({"error":{"code":"UNAUTHORIZED","message":"The session has ended."}})");
    QString firstReceipt;
    {
        CheckoutController c;
        c.attach(scope);
        c.begin();
        runTask(c.processPayment());
        firstReceipt = c.stampedOrder()->id();
        EXPECT_EQ(bar().text(), kNotAccepted);
    }
    EXPECT_FALSE(scope.get<ApiSessionNotifier>().state()) << "signed out";
    ASSERT_NE(tab(tabId), nullptr);
    EXPECT_EQ(tab(tabId)->cartItems(), lines);

    bo().clearFaults();
    signIn();
    ASSERT_EQ(tabs().selectedTabId(), tabId);
    CheckoutController again;
    again.attach(scope);
    QSignalSpy completed(&again, &CheckoutController::saleCompleted);
    again.begin();
    runTask(again.processPayment());
    ASSERT_EQ(completed.size(), 1);
    const QString sold = completed[0][0].value<Order>().id();
    EXPECT_EQ(serverSalesWith(sold), 1);
    if (sold != firstReceipt) {
        EXPECT_EQ(serverSalesWith(firstReceipt), 0) << "the refused attempt left no sale";
    }
}

// The wall clock is put back an hour in the middle of an open shift: sales before and after keep
// their own receipts, each is recorded once, both count in the shift, and the history keeps the
// newest sale on top although its time is the earlier one.
TEST_F(FaultTest, TheClockGoingBackAnHourDuringAShift)
{
    auto &shift = scope.get<ShiftNotifier>();
    ASSERT_TRUE(runTask(shift.openShift(QStringLiteral("morning"), 100)));
    const auto sell = [&] {
        fillCart();
        return confirmPayment();
    };

    const Order before = sell();
    fakes.clock->advance(1s);
    fakes.clock->setNow(fakes.clock->now().addSecs(-3600));
    tabs().addTab();
    const Order after = sell();

    EXPECT_NE(after.id(), before.id());
    EXPECT_EQ(after.createdAt(), before.createdAt().addSecs(1 - 3600));
    EXPECT_EQ(serverSalesWith(before.id()), 1);
    EXPECT_EQ(serverSalesWith(after.id()), 1);
    const QList<Order> history = scope.get<OrderHistoryNotifier>().state();
    ASSERT_GE(history.size(), 2);
    EXPECT_EQ(history[0].id(), after.id()) << "newest sale first";
    EXPECT_EQ(history[1].id(), before.id());

    // A tab opened after the jump gets an id of its own.
    tabs().addTab();
    QSet<QString> ids;
    for (const OrderTab &t : tabs().tabs())
        ids.insert(t.id());
    EXPECT_EQ(ids.size(), tabs().tabs().size());

    ASSERT_TRUE(runTask(shift.closeShift(QString(), 100, 100)));
    const QString closed = scope.get<LastClosedShiftNotifier>().shiftId();
    auto &reports = scope.get<ShiftReportNotifier>();
    (void)reports.get(closed);
    ASSERT_TRUE(waitUntil([&] { return reports.peek(closed) && reports.peek(closed)->hasData(); }));
    ASSERT_TRUE(reports.peek(closed)->value()->has_value());
    EXPECT_EQ((*reports.peek(closed)->value())->totalOrders, 2) << "both sales in the shift";
}

// ---------------------------------------------------------------------------------------------
// The database file. Sales do not pass through it (a sale is posted at once, or stays open on
// the register); it holds the catalogue cache and orders queued by earlier versions.

// Garbage where the database file should be, from the start.
class CorruptDatabaseTest : public FaultTest
{
protected:
    void beforeSignIn() override
    {
        QFile file(dbPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        garbage = QByteArray("this is not a database, just bytes ").repeated(300);
        file.write(garbage);
        file.close();
        log = std::make_unique<LogCapture>();
    }

    QByteArray garbage;
    std::unique_ptr<LogCapture> log;
};

TEST_F(CorruptDatabaseTest, TheRegisterSellsFromTheServersCatalogueAndLeavesTheFileAsItIs)
{
    // The catalogue on screen is the back office's; only its copy in the cache failed.
    EXPECT_EQ(scope.get<ProductsNotifier>().state().size(), 60);
    ASSERT_TRUE(waitUntil([&] { return log->joined().contains("Failed to cache products: "); }));
    EXPECT_TRUE(log->joined().contains("file is not a database")) << log->joined().toStdString();

    const QString tabId = fillCart();
    EXPECT_EQ(serverSalesWith(confirmPayment().id()), 1);
    EXPECT_EQ(tab(tabId), nullptr);

    // Nothing shows queued orders the register cannot read, and the file is not replaced: what
    // it holds stays for whoever can repair it.
    EXPECT_EQ(pendingBanner(), QString());
    QFile file(dbPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), garbage);
}

// The file's first pages are overwritten while the register runs (another program, a failing
// disk): the register keeps selling from what it holds, and the next start finds the damage and
// refuses the file instead of reading a broken queue, leaving it as it is.
TEST_F(FaultTest, ADatabaseSpoiledMidRunKeepsTheCounterGoingAndIsRefusedAtTheNextStart)
{
    ASSERT_TRUE(waitUntil([&] { return runTask(queue().getCachedProducts()).size() == 60; }));
    onRegisterConnection("PRAGMA wal_checkpoint(TRUNCATE)"); // every page in the file itself
    {
        QFile file(dbPath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.write(QByteArray(4 * 4096, '\xA5'));
    }

    runTask(scope.get<ProductsNotifier>().loadFromBackend());
    EXPECT_EQ(scope.get<ProductsNotifier>().state().size(), 60);
    const QString tabId = fillCart();
    EXPECT_EQ(serverSalesWith(confirmPayment().id()), 1);
    EXPECT_EQ(tab(tabId), nullptr);

    QTest::qWait(200); // the cache writes after the sale
    onRegisterConnection("PRAGMA wal_checkpoint(TRUNCATE)");
    const qint64 size = QFileInfo(dbPath()).size();
    ProgramRun restart(fakes.paths->databaseDir());
    std::string failure;
    try {
        runTask(restart.scope.get<OfflineQueue>().database());
    } catch (const std::exception &e) {
        failure = e.what();
    }
    EXPECT_NE(failure.find("malformed"), std::string::npos) << failure;
    EXPECT_EQ(QFileInfo(dbPath()).size(), size) << "nothing thrown away";
}

// The disk fills up: the catalogue cache write fails whole (the earlier cache is kept), the
// register sells from the server's catalogue, and the next load after space is freed caches.
TEST_F(FaultTest, ADiskFullDuringTheCacheWriteKeepsTheEarlierCache)
{
    ASSERT_TRUE(waitUntil([&] { return runTask(queue().getCachedProducts()).size() == 60; }));
    onRegisterConnection("DELETE FROM pos_local_products WHERE rowid > 10");
    onRegisterConnection("VACUUM");
    const json earlier = runTask(queue().getCachedProducts());
    ASSERT_EQ(earlier.size(), 10u);
    // No page beyond those the file has now: any growth is "database or disk is full".
    onRegisterConnection("PRAGMA max_page_count = " + std::to_string(registerPageCount()));

    LogCapture log;
    runTask(scope.get<ProductsNotifier>().loadFromBackend());
    EXPECT_EQ(scope.get<ProductsNotifier>().state().size(), 60) << "the server's list is shown";
    ASSERT_TRUE(waitUntil([&] { return log.joined().contains("Failed to cache products: "); }));
    EXPECT_TRUE(log.joined().contains("database or disk is full")) << log.joined().toStdString();
    EXPECT_EQ(runTask(queue().getCachedProducts()), earlier) << "one transaction: all or nothing";

    const QString tabId = fillCart();
    EXPECT_EQ(serverSalesWith(confirmPayment().id()), 1);
    EXPECT_EQ(tab(tabId), nullptr);

    onRegisterConnection("PRAGMA max_page_count = 1073741823");
    runTask(scope.get<ProductsNotifier>().loadFromBackend());
    EXPECT_TRUE(waitUntil([&] { return runTask(queue().getCachedProducts()).size() == 60; }));
}

// Orders queued by an earlier version, sealed under the device key in the secure store.
class QueuedOrdersTest : public FaultTest
{
protected:
    void beforeSignIn() override
    {
        fakes.secureStore->values.insert(
            OfflineDataProtector::keyName(),
            QString::fromLatin1(deviceKey.toBase64(QByteArray::Base64UrlEncoding)));
    }

    // Queues a sale of one loaf (a body the back office takes) as an earlier version did.
    QString queueSale(int second)
    {
        OrderTab queued =
            OrderTab({.id = QStringLiteral("queued-%1").arg(second),
                      .name = QStringLiteral("Queued"),
                      .cartItems = {CartItem(
                          {.product = product(QStringLiteral("Sourdough Loaf")), .quantity = 1})}});
        const Order order =
            Order::fromTab(queued, QDateTime(QDate(2026, 1, 14), QTime(17, 0, second)))
                .copyWith({.paymentMethod = QStringLiteral("cash")});
        const QString sealed =
            SealedEnvelope::seal(deviceKey, QByteArray(SealedEnvelope::kNonceSize, char(second)),
                                 QString::fromStdString(orderToCheckoutPayload(order).dump()));
        const std::string id = order.id().toStdString();
        const std::string text = sealed.toStdString();
        const std::string at = "2026-01-14T17:00:" + std::to_string(10 + second) + ".000";
        runTask(queue().database());
        auto job = queue().worker().run<void>([id, text, at](SqliteConnection &db) {
            db.prepare("INSERT INTO pending_orders (receipt_id, order_data, created_at) "
                       "VALUES (?, ?, ?)")
                .bind(1, id)
                .bind(2, text)
                .bind(3, at)
                .run();
        });
        runTask(std::move(job));
        return order.id();
    }

    std::vector<QStringList> queueRows()
    {
        return RawDatabase(dbPath()).rows(
            "SELECT receipt_id, status FROM pending_orders ORDER BY created_at");
    }

    const QByteArray deviceKey = QByteArray(SealedEnvelope::kKeySize, '\x5a');
};

// The secure store cannot be reached (the credential service is down): queued orders stay
// queued and shown, a sale at the counter goes through, and once the store answers every queued
// order is sent once.
TEST_F(QueuedOrdersTest, SecureStoreUnavailableHoldsTheQueueUntilItIsBack)
{
    const QString first = queueSale(1);
    const QString second = queueSale(2);
    refreshPendingCount();
    fakes.secureStore->failReads = true;

    auto &sync = scope.get<OfflineSyncService>();
    LogCapture log;
    EXPECT_THROW(runTask(sync.syncAll()), SecureStoreError);
    EXPECT_EQ(salePostsWith(first) + salePostsWith(second), 0);
    EXPECT_EQ(queueRows(), (std::vector<QStringList>{{first, "pending"}, {second, "pending"}}));
    EXPECT_EQ(pendingBanner(), "You have 2 transaction(s) saved offline. Reconnect to the internet "
                               "to sync automatically.");

    const QString tabId = fillCart();
    EXPECT_FALSE(confirmPayment().id().isEmpty()) << "the counter does not need the secure store";
    EXPECT_EQ(tab(tabId), nullptr);

    fakes.secureStore->failReads = false;
    runTask(sync.syncAll());
    EXPECT_TRUE(queueRows().empty());
    EXPECT_EQ(serverSalesWith(first), 1);
    EXPECT_EQ(serverSalesWith(second), 1);
    ASSERT_TRUE(waitUntil([&] { return pendingBanner().isEmpty(); }));
}

// The database stops taking writes while the queue is sent: the back office accepts an order but
// the register cannot strike it off. It is kept and sent again (the back office knows it for the
// same sale) until the file takes writes, then leaves the queue: one sale each.
TEST_F(QueuedOrdersTest, ADatabaseThatRefusesWritesKeepsTheOrderQueuedAndNeverDoublesIt)
{
    const QString first = queueSale(1);
    const QString second = queueSale(2);
    refreshPendingCount();
    onRegisterConnection("PRAGMA query_only = ON");

    auto &sync = scope.get<OfflineSyncService>();
    LogCapture log;
    bool done = false;
    auto running = [](OfflineSyncService *s, bool *flag) -> QCoro::Task<> {
        co_await s->syncAll();
        *flag = true;
    }(&sync, &done);
    // Two attempts at the first order, each accepted, neither struck off.
    ASSERT_TRUE(waitUntil([&] { return fakes.clock->pendingSleepers() > 0; }));
    fakes.clock->advance(60s);
    ASSERT_TRUE(waitUntil([&] { return salePostsWith(first) >= 2; }));
    ASSERT_TRUE(waitUntil([&] { return fakes.clock->pendingSleepers() > 0; }));
    EXPECT_TRUE(log.joined().contains("readonly database")) << log.joined().toStdString();
    EXPECT_EQ(queueRows(), (std::vector<QStringList>{{first, "pending"}, {second, "pending"}}));
    EXPECT_EQ(pendingBanner(), "You have 2 transaction(s) saved offline. Reconnect to the internet "
                               "to sync automatically.");
    EXPECT_EQ(serverSalesWith(first), 1) << "the back office kept it once";

    onRegisterConnection("PRAGMA query_only = OFF");
    fakes.clock->advance(60s);
    ASSERT_TRUE(waitUntil([&] { return done; }, 10s));
    EXPECT_TRUE(queueRows().empty());
    EXPECT_EQ(serverSalesWith(first), 1);
    EXPECT_EQ(serverSalesWith(second), 1);
    ASSERT_TRUE(waitUntil([&] { return pendingBanner().isEmpty(); }));
}

// ---------------------------------------------------------------------------------------------
// The receipt printer, through the receipt summary's Print with the real network link.

class PrinterFaultTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scope.provide<Clock>(std::make_unique<FakeClock>());
        dialog = scope.provide<PrintService>(std::make_unique<FakePrintService>());
        dialog->onPrint = [](const FakePrintService::Call &) {};
        scope.provide<ShareService>(std::make_unique<FakeShareService>());
        scope.provide<PreferenceStore>(std::make_unique<FakePreferenceStore>());
        scope.provide<TcpPrinterLink>(std::make_unique<QtTcpPrinterLink>(300ms));
        printer.start();
    }

    void usePrinterAt(int port)
    {
        scope.get<ReceiptSettingsNotifier>().update(
            ReceiptSettings({.printerMode = PrinterMode::thermalNetwork,
                             .thermalPrinterIp = QStringLiteral("127.0.0.1"),
                             .thermalPrinterPort = port}));
    }

    AppScope scope;
    FakePrintService *dialog = nullptr;
    devbo::PrinterStandIn printer;
};

// A printer that refuses the connection: the cashier gets the print dialog with the receipt, no
// error, and the receipt prints on the thermal printer once it is back.
TEST_F(PrinterFaultTest, ARefusingPrinterOpensThePrintDialogAndTheReceiptPrintsAgainLater)
{
    usePrinterAt(printer.port());
    printer.setMode(devbo::PrinterMode::Refuse);
    ReceiptSummaryController summary;
    summary.attach(scope);
    summary.setSale(receipt_test::goldenSale(), std::nullopt);

    LogCapture log;
    EXPECT_TRUE(runTask(summary.printNow()));
    ASSERT_EQ(dialog->calls.size(), 1);
    EXPECT_EQ(dialog->calls.at(0).jobName, QStringLiteral("Receipt_ORD-123456"));
    EXPECT_EQ(summary.printing()->status(), Operation::Status::Done);
    EXPECT_EQ(summary.printing()->message(), QString());
    EXPECT_TRUE(log.joined().contains("Falling back to PDF layout."));

    printer.setMode(devbo::PrinterMode::Normal);
    EXPECT_TRUE(runTask(summary.printNow()));
    ASSERT_TRUE(waitUntil([&] { return printer.jobCount() == 1; }));
    EXPECT_NE(printer.jobs().at(0).text.find("ORD-123456"), std::string::npos);
    EXPECT_EQ(dialog->calls.size(), 1) << "no second dialog";
}

// A printer that takes part of a job and then drops the line (unplugged, switched off): the
// send fails with the socket's reason instead of counting as printed.
TEST(PrinterLinkFault, APrinterUnpluggedMidJobFailsTheSend)
{
    QTcpServer unplugged;
    ASSERT_TRUE(unplugged.listen(QHostAddress::LocalHost));
    qint64 taken = 0;
    QObject::connect(&unplugged, &QTcpServer::newConnection, &unplugged, [&] {
        QTcpSocket *socket = unplugged.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [&taken, socket] {
            taken += socket->readAll().size();
            if (taken >= 64 * 1024)
                socket->abort();
        });
    });
    QtTcpPrinterLink link(2s);
    QString failure;
    try {
        runTask(link.send(QStringLiteral("127.0.0.1"), unplugged.serverPort(),
                          QByteArray(64 * 1024 * 1024, 'x')));
    } catch (const PrinterLinkError &e) {
        failure = QString::fromUtf8(e.what());
    }
    EXPECT_GE(taken, 64 * 1024);
    EXPECT_FALSE(failure.isEmpty()) << "a cut job is not reported as printed";
    EXPECT_FALSE(failure.startsWith(QStringLiteral("The printer took no data")))
        << failure.toStdString() << ": the drop is seen at once, not after the stall limit";
}
