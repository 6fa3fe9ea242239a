// The queue's upload driven by a real e-mail sign-in (features' AuthNotifier) against the back
// office, which answers for itself.
#include "core/api/api_session_notifier.h"
#include "core/offline/offline_sync_service.h"
#include "core/platform/fakes/fake_app_paths.h"
#include "core/platform/fakes/fake_connectivity_monitor.h"
#include "core/platform/fakes/fake_platform.h"
#include "features/auth/providers/auth_notifier.h"
#include "offline_fixture.h"
#include "support/shared_backoffice.h"
#include "support/test_support.h"

#include <QDir>
#include <gtest/gtest.h>

namespace
{

constexpr const char *kOrders = "/api/v1/pos/orders";

// The amounts agree, 19.9 + 1.99 = 21.89, because no reply is forced in this test and the back
// office judges the order itself.
std::string orderJson(const std::string &receiptId)
{
    return R"({"receipt_id":")" + receiptId +
           R"(","items":[{"product_id":"prd_001","quantity":1,"price":19.9}],"subtotal":19.9,)"
           R"("tax_amount":1.99,"total":21.89})";
}

// The back office also records the requests of the sign-in, so order uploads are picked out by
// method and path.
std::vector<devbo::RecordedRequest> orderPosts()
{
    std::vector<devbo::RecordedRequest> posts;
    for (const devbo::RecordedRequest &r : sharedBackoffice().requests()) {
        if (r.method == "POST" && r.path == kOrders)
            posts.push_back(r);
    }
    return posts;
}

} // namespace

TEST(SyncAfterSignIn, AMultiStoreSignInSendsTheQueueOnlyOnceTheStoreIsConfirmed)
{
    // The back office is shared, so requests recorded for another test must go before uploads are
    // counted.
    sharedBackoffice().reset();
    AppScope scope;
    const FakePlatform fakes = installFakePlatform(scope);
    useSharedBackoffice(scope);
    const QString dbPath =
        QDir(fakes.paths->databaseDir()).filePath(QStringLiteral("pos_offline.db"));
    {
        // Written in its own block, before the services are fetched, so the program finds a
        // finished file.
        RawDatabase db(dbPath);
        db.exec("CREATE TABLE pending_orders (receipt_id TEXT PRIMARY KEY, "
                "order_data TEXT NOT NULL, created_at TEXT NOT NULL)");
        db.exec("PRAGMA user_version = 1");
        db.exec("INSERT INTO pending_orders VALUES ('R-1', '" + orderJson("R-1") +
                "', '2025-06-01T09:00:00.000'), ('R-2', '" + orderJson("R-2") +
                "', '2025-06-01T09:05:00.000')");
    }
    // Opens a new connection for each call and so reads the table as it is at that moment.
    const auto statuses = [&] {
        return RawDatabase(dbPath).rows(
            "SELECT receipt_id, status, last_error FROM pending_orders ORDER BY receipt_id");
    };

    auto &sync = scope.get<OfflineSyncService>();
    // Online but signed out: this run has to end without sending.
    fakes.connectivity->report({ConnectionKinds::Ethernet});
    ASSERT_TRUE(waitUntil([&] { return !sync.isSyncing(); }));

    AuthNotifier &auth = scope.get<AuthNotifier>();
    ASSERT_TRUE(runTask(
        auth.login(QStringLiteral("cashier@vidivo.test"), QStringLiteral("demo1234"), QString())));
    ASSERT_TRUE(auth.needsStoreSelection());
    ASSERT_TRUE(scope.get<ApiSessionNotifier>().hasSession());
    // The sign-in may start a run; the check for no uploads means something once that run is over.
    ASSERT_TRUE(waitUntil([&] { return !sync.isSyncing(); }));
    EXPECT_TRUE(orderPosts().empty());
    EXPECT_EQ(statuses(),
              (std::vector<QStringList>{{"R-1", "pending", kNull}, {"R-2", "pending", kNull}}));

    ASSERT_TRUE(runTask(auth.confirmStoreSelection()));
    const std::optional<QString> store = scope.get<ApiSessionNotifier>().state()->storeId();
    ASSERT_TRUE(store);
    // Rows leave the table on acceptance, so an empty table means both orders were taken.
    ASSERT_TRUE(waitUntil([&] { return statuses().empty(); }));
    const auto posts = orderPosts();
    ASSERT_EQ(posts.size(), 2u);
    for (const devbo::RecordedRequest &post : posts)
        EXPECT_EQ(post.headers.at("x-store-id"), store->toStdString());
}
