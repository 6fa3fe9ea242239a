/*
 * Covers the online flag, the count of pending offline orders and the LAN sync limits. ProgramRun
 * wires the program's services to fakes, and each notifier is fetched from its scope. Notifiers
 * start out loading, so the tests look at that state first and then use waitUntil to let the first
 * result arrive.
 */
#include "core/offline/connectivity_service.h"
#include "core/offline/is_online_notifier.h"
#include "core/offline/local_sync_manager.h"
#include "core/offline/local_sync_server.h"
#include "core/offline/offline_pending_count_notifier.h"
#include "core/offline/unsupported_operation_error.h"
#include "offline_fixture.h"
#include "support/test_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using CK = ConnectionKind;

TEST(Connectivity, AnyLinkButNoneIsOnline)
{
    // None is ignored rather than decisive: a list holding None and Ethernet is online, while None
    // alone or an empty list is offline.
    const struct {
        const char *name;
        QList<CK> kinds;
        bool online;
    } cases[] = {
        {"empty", {}, false},
        {"only none", {ConnectionKinds::None}, false},
        {"none and ethernet", {ConnectionKinds::None, ConnectionKinds::Ethernet}, true},
        {"wifi", {ConnectionKinds::Wifi}, true},
        {"vpn", {ConnectionKinds::Vpn}, true},
        {"other", {ConnectionKinds::Other}, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ConnectivityService::isOnline(c.kinds), c.online) << c.name;
}

TEST(Connectivity, TheFlagIsLoadingUntilTheFirstReportAndKeepsItOnAnError)
{
    QTemporaryDir dir;
    ProgramRun run(dir.path());
    // Set before the notifier is fetched, because the fetch itself already starts listening, as
    // listenCalls shows below.
    run.connectivity->initial = QList<CK>{ConnectionKinds::Wifi};
    auto &online = run.scope.get<IsOnlineNotifier>();
    // Before the first report flag() has no value, yet isOnline() must answer something and
    // answers false, so an unknown link is treated as offline.
    EXPECT_TRUE(online.state().isLoading());
    EXPECT_EQ(online.flag(), std::nullopt);
    EXPECT_FALSE(online.isOnline());
    EXPECT_EQ(run.connectivity->listenCalls, 1);

    ASSERT_TRUE(waitUntil([&] { return online.state().hasData(); }));
    EXPECT_EQ(online.flag(), true);

    // Counting starts after the first report has arrived, so just the two reports below are
    // counted. Each is visible right after report() returns, with no waiting.
    SignalCounter changes(&online, &Notifier::stateChanged);
    run.connectivity->report({ConnectionKinds::None});
    EXPECT_EQ(online.flag(), false);
    run.connectivity->report({ConnectionKinds::Ethernet, ConnectionKinds::None});
    EXPECT_EQ(online.flag(), true);
    EXPECT_EQ(changes.count(), 2);

    run.connectivity->fail(QStringLiteral("monitor gone"));
    EXPECT_TRUE(online.state().hasError());
    EXPECT_EQ(online.state().errorMessage(), QStringLiteral("monitor gone"));
    EXPECT_EQ(online.flag(), true) << "readers keep the last flag";

    // Invalidating must not add a second listener, or one report would be handled twice.
    online.invalidate();
    EXPECT_EQ(run.connectivity->listenCalls, 1) << "the monitor is listened to once";
}

TEST(PendingCount, CountsEveryRowAndAFailedReadIsAnError)
{
    QTemporaryDir dir;
    {
        // The block closes this connection before ProgramRun opens the same file.
        RawDatabase db(QDir(dir.path()).filePath(QStringLiteral("pos_offline.db")));
        db.exec("CREATE TABLE pending_orders (receipt_id TEXT PRIMARY KEY, order_data TEXT NOT "
                "NULL, created_at TEXT NOT NULL, status TEXT NOT NULL DEFAULT 'pending', "
                "last_error TEXT)");
        db.exec("CREATE TABLE pos_local_products (id TEXT PRIMARY KEY, sku TEXT NOT NULL, name "
                "TEXT NOT NULL, price REAL NOT NULL, stock INTEGER NOT NULL, category_id TEXT, "
                "image_url TEXT)");
        db.exec("CREATE TABLE pos_local_categories (id TEXT PRIMARY KEY, name TEXT NOT NULL)");
        // One row is pending and one failed, and the expected count is 2, so status does not
        // filter. Neither order_data text is a valid envelope, which shows that counting does not
        // open the orders.
        db.exec("INSERT INTO pending_orders VALUES ('A', 'enc:v1:x', '1', 'pending', NULL), "
                "('B', 'enc:v1:y', '2', 'failed', 'Server rejected the order with status 409')");
        db.exec("PRAGMA user_version = 3");
    }
    ProgramRun run(dir.path());
    auto &count = run.scope.get<OfflinePendingCountNotifier>();
    EXPECT_TRUE(count.state().isLoading());
    ASSERT_TRUE(waitUntil([&] { return count.state().hasData(); }));
    EXPECT_EQ(count.state().value(), 2);

    QTemporaryDir broken;
    // SQLite cannot open a folder as a database, so the read fails and the notifier must report an
    // error instead of a count of zero.
    QDir(broken.path()).mkpath(QStringLiteral("pos_offline.db")); // a folder in the way
    ProgramRun unreadable(broken.path());
    auto &noCount = unreadable.scope.get<OfflinePendingCountNotifier>();
    ASSERT_TRUE(waitUntil([&] { return noCount.state().hasError(); }));
    EXPECT_EQ(noCount.state().value(), std::nullopt);
    EXPECT_FALSE(noCount.errorText().isEmpty());
}

TEST(LocalSync, ConfigurationIsRefusedWithTheFixedMessage)
{
    QTemporaryDir dir;
    ProgramRun run(dir.path());
    auto &manager = run.scope.get<LocalSyncManager>();
    // The two configurations differ in the flag and in which text is left empty, yet both must
    // meet the same refusal.
    const LocalSyncConfig configs[] = {
        {true, {}, QStringLiteral("a-long-shared-credential-of-32-chars!")},
        {false, QStringLiteral("192.168.1.100"), {}},
    };
    for (const LocalSyncConfig &config : configs) {
        try {
            manager.updateConfig(config);
            // Reached only if updateConfig returns normally. An exception of another type leaves
            // the loop and fails the test as well.
            ADD_FAILURE() << "applied";
        } catch (const UnsupportedOperationError &e) {
            EXPECT_STREQ(e.what(), "LAN terminal sync is disabled in production until transport "
                                   "security is configured.");
        }
    }
    // The refusal has to come before anything is stored, so the credential from the first
    // configuration must not be in the secure store.
    EXPECT_TRUE(run.secureStore->values.isEmpty());
}

TEST(LocalSync, TheMutationMessageCarriesTheTabsInOrder)
{
    // ordered_json keeps members as written. The plain json type would sort them and put cartItems
    // first, and the exact text comparison below would fail.
    const auto tabs =
        nlohmann::ordered_json::parse(R"([{"id":"tab-1","name":"Tab 1","cartItems":[]},)"
                                      R"({"id":"tab-2","name":"Bar","cartItems":[]}])");
    EXPECT_EQ(LocalSyncServer::mutationMessage(tabs),
              QStringLiteral(R"({"type":"TABS_MUTATION","payload":[{"id":"tab-1","name":"Tab 1",)"
                             R"("cartItems":[]},{"id":"tab-2","name":"Bar","cartItems":[]}]})"));
}
