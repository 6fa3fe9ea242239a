/*
 * Tests how the catalogue is loaded, cached and filtered, with real HTTP requests to a back office
 * started by the tests. A session change empties the list and schedules a load, which asks for the
 * products and then the store's balances. A good load fills the list and writes the rows to the
 * SQLite cache in the background; a failed one is logged and falls back to those rows. The last
 * tests put a grid model on top and compare it with filterCatalog. Failures are staged with
 * refused connections, forced replies and delays, and the cache is filled before the load that
 * should read it.
 */
#include "core/api/api_session_notifier.h"
#include "core/api/http_client.h"
#include "core/offline/offline_queue.h"
#include "core/platform/fakes/fake_app_paths.h"
#include "core/platform/fakes/fake_platform.h"
#include "core/state/app_scope.h"
#include "dev_backoffice/dev_backoffice.h"
#include "features/pos/listmodels/product_grid_model.h"
#include "features/pos/providers/categories_notifier.h"
#include "features/pos/providers/products_notifier.h"
#include "features/pos/providers/search_query_notifier.h"
#include "features/pos/providers/selected_category_notifier.h"
#include "support/test_support.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <chrono>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using json = nlohmann::ordered_json;

namespace
{

constexpr const char *kProducts = "/api/v1/ims/catalog/products";
constexpr const char *kBalances = "/api/v1/ims/inventory/balances";
const QString kTenant = QStringLiteral("tnt_vidivo_demo");

// Returns a pointer into the given list, or null when no name matches. A reload replaces the
// catalogue's list, so look the product up again afterwards and do not keep the pointer.
const Product *byName(const QList<Product> &products, const QString &name)
{
    for (const Product &p : products) {
        if (p.name() == name)
            return &p;
    }
    return nullptr;
}

// A register scope with fakes, its database in a fresh folder, talking to the back office.
class CatalogTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // One server serves the whole suite, and SetUp resets it so that tests do not see each
        // other's faults and requests.
        s_backoffice = new devbo::DevBackoffice;
        s_backoffice->start();
    }
    static void TearDownTestSuite() { delete s_backoffice; }

    void SetUp() override
    {
        bo().reset();
        fakes = installFakePlatform(scope);
        auto &session = scope.get<ApiSessionNotifier>();
        // The client must be in the scope before a test first asks for the products, so that their
        // requests go to this suite's server. It gets the session by reference and so follows
        // later sign-ins.
        scope.provide<HttpClient>(std::make_unique<HttpClient>(
            HttpClientConfig{QString::fromStdString(bo().baseUrl()), QString()}, session, 2s));
    }

    static devbo::DevBackoffice &bo() { return *s_backoffice; }

    ApiSession sessionFor(const char *store, const char *email = "owner@vidivo.test")
    {
        return ApiSession(QString::fromStdString(bo().issueToken(email, store)),
                          QStringLiteral("usr_owner"), kTenant, QStringLiteral("cmp_vidivo_retail"),
                          QString::fromLatin1(store));
    }

    void signIn(const char *store) { scope.get<ApiSessionNotifier>().set(sessionFor(store)); }

    ProductsNotifier &products() { return scope.get<ProductsNotifier>(); }

    int requestsTo(const char *path)
    {
        int n = 0;
        // Adds 1 for each exact match. The query is stored apart from the path, so requests with
        // and without parameters count alike.
        for (const auto &r : bo().requests())
            n += r.path == path;
        return n;
    }

    QString dbPath() const
    {
        // The same folder and file name the queue uses, which lets a test put an obstacle there
        // before the database is opened.
        return QDir(fakes.paths->databaseDir()).filePath(OfflineQueue::fileName());
    }

    // Fills the cache the way a load does, before any load runs.
    void fillCache(json rows) { runTask(scope.get<OfflineQueue>().cacheProducts(std::move(rows))); }

    // Reads the rows back through the queue, so tests see what was really stored and not what the
    // catalogue holds in memory.
    json cachedRows() { return runTask(scope.get<OfflineQueue>().getCachedProducts()); }

    static inline devbo::DevBackoffice *s_backoffice = nullptr;
    AppScope scope;
    FakePlatform fakes;
};

TEST_F(CatalogTest, SignInLoadsTheFirstPageWithTheStoresStockAndCachesIt)
{
    // The catalogue is created before signing in, which shows that creating it without a session
    // sends nothing.
    ProductsNotifier &catalogue = products();
    EXPECT_TRUE(catalogue.state().isEmpty());
    EXPECT_EQ(requestsTo(kProducts), 0) << "no session, no load";

    signIn("str_downtown");
    // Checked in the same turn as the sign-in: the load is only scheduled here and has not
    // delivered anything yet.
    EXPECT_TRUE(catalogue.state().isEmpty()) << "the load starts after the change";
    ASSERT_TRUE(waitUntil([&] { return catalogue.state().size() == 60; }));

    const auto requests = bo().requests();
    // Exactly two requests, products first. The ASSERT also protects the indexes used below.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, kProducts);
    EXPECT_EQ(requests[0].query, (std::multimap<std::string, std::string>{{"limit", "100"}}));
    EXPECT_EQ(requests[1].path, kBalances);
    EXPECT_TRUE(requests[1].query.empty());
    // The store travels in a header and the query stays empty, so this header is what selects
    // whose stock comes back.
    EXPECT_EQ(requests[1].headers.at("x-store-id"), "str_downtown");

    const QList<Product> &list = catalogue.state();
    EXPECT_EQ(list.first().id(), "prd_001") << "server order";
    // Balances are summed and cut to whole units: 3.5 + 2.0 is 5.5, which becomes 5.
    EXPECT_EQ(byName(list, "Sourdough Loaf")->stock(), 5) << "3.5 + 2.0 in Downtown";
    EXPECT_EQ(byName(list, "Denim Jacket")->stock(), 0);
    const Product *shoe = byName(list, "Running Shoe");
    EXPECT_EQ(shoe->imageUrl(),
              QString::fromStdString(bo().baseUrl()) + "/media/products/" + shoe->id() + ".png");
    EXPECT_EQ(shoe->sizes().first(), "38");
    EXPECT_EQ(byName(list, "Tote Bag")->imageUrl(), QString::fromStdString(bo().baseUrl()) +
                                                        "/media/products/" +
                                                        byName(list, "Tote Bag")->id() + ".png");
    EXPECT_EQ(byName(list, "Canvas Sneaker")->thirdOptionName(), "Colour");
    EXPECT_EQ(byName(list, "Notebook A5")->category(), "Vidivo Basics");
    EXPECT_EQ(byName(list, "Gift Wrap")->category(), "General");
    EXPECT_EQ(byName(list, "Gift Wrap")->imageUrl(), "");

    // The cache follows without being waited for.
    ASSERT_TRUE(waitUntil([&] { return cachedRows().size() == 60; }));
    json sourdough;
    for (const json &row : cachedRows()) {
        if (row["name"] == "Sourdough Loaf")
            sourdough = row;
    }
    // The cache holds the finished values, the summed stock and the category's name, so a later
    // offline start needs no balances.
    EXPECT_EQ(sourdough["stock"], 5);
    EXPECT_EQ(sourdough["category_id"], "Bakery");

    // Categories: "All Items" then the sorted distinct categories.
    EXPECT_EQ(scope.get<CategoriesNotifier>().state(),
              QStringList({"All Items", "Accessories", "Apparel", "Bakery", "Coffee", "Electronics",
                           "Footwear", "General", "Pharmacy", "Vidivo Basics"}));
}

TEST_F(CatalogTest, EverySessionChangeEmptiesAndReloadsForTheNewStore)
{
    ProductsNotifier &catalogue = products();
    signIn("str_downtown");
    ASSERT_TRUE(waitUntil([&] { return catalogue.state().size() == 60; }));
    EXPECT_EQ(byName(catalogue.state(), "Sourdough Loaf")->stock(), 5);

    // Connected after the first load, so it counts only what the switch to Harbour causes.
    SignalCounter changes(&catalogue, &Notifier::stateChanged);
    signIn("str_harbour");
    EXPECT_TRUE(catalogue.state().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return catalogue.state().size() == 60; }));
    EXPECT_EQ(byName(catalogue.state(), "Sourdough Loaf")->stock(), 25);
    EXPECT_EQ(changes.count(), 2) << "emptied once, filled once";

    // Signing out empties the catalogue and loads nothing.
    bo().clearRequests();
    scope.get<ApiSessionNotifier>().set(std::nullopt);
    EXPECT_TRUE(catalogue.state().isEmpty());
    // Gives a load that was wrongly scheduled by the sign-out time to send its request before the
    // requests are counted.
    QTest::qWait(100);
    EXPECT_TRUE(catalogue.state().isEmpty());
    EXPECT_EQ(requestsTo(kProducts), 0);
}

TEST_F(CatalogTest, ALoadThatOutlivesItsSessionDropsItsResult)
{
    ProductsNotifier &catalogue = products();
    // The Downtown load is slow; the operator switches to Harbour while it runs.
    bo().setLatency(kBalances, 600ms);
    signIn("str_downtown");
    ASSERT_TRUE(waitUntil([&] { return requestsTo(kBalances) == 1; }));
    // Waits until the slow request has arrived before lifting the delay, so that Harbour is
    // answered at once while Downtown is still held back.
    bo().setLatency(kBalances, 0ms);
    signIn("str_harbour");
    ASSERT_TRUE(waitUntil([&] { return catalogue.state().size() == 60; }));
    EXPECT_EQ(byName(catalogue.state(), "Sourdough Loaf")->stock(), 25);

    // The Downtown reply arrives later and is dropped.
    SignalCounter changes(&catalogue, &Notifier::stateChanged);
    // Longer than the 600 ms delay, so the late Downtown reply has certainly had time to arrive.
    QTest::qWait(900);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(byName(catalogue.state(), "Sourdough Loaf")->stock(), 25);

    // Two changes in one turn start one load, for the last session.
    bo().clearRequests();
    signIn("str_downtown");
    signIn("str_harbour");
    // The sign-ins emptied the list at once, so reaching 60 here means a new load and not the rows
    // from before.
    ASSERT_TRUE(waitUntil([&] { return catalogue.state().size() == 60; }));
    // Leaves time for a second load to show up in the request count.
    QTest::qWait(50);
    EXPECT_EQ(requestsTo(kProducts), 1);
}

TEST_F(CatalogTest, AStaleFailureNeitherLogsNorReadsTheCache)
{
    ProductsNotifier &catalogue = products();
    bo().forceReply(kProducts, 500, R"({"error":{"code":"BOOM","message":"down"}})");
    bo().setLatency(kProducts, 400ms);
    signIn("str_downtown");
    ASSERT_TRUE(waitUntil([&] { return requestsTo(kProducts) == 1; }));
    // The row goes in while the failing request is still on its way. If the outdated load read the
    // cache, this row would appear in the catalogue and give it away.
    fillCache(json::parse(R"([{"id":"c1","sku":"C1","name":"Cached","price":1,"stock":1}])"));
    LogCapture log;
    scope.get<ApiSessionNotifier>().set(std::nullopt);
    // Outlasts the 400 ms delay, so the error reply arrives while nobody is signed in.
    QTest::qWait(700);
    EXPECT_TRUE(catalogue.state().isEmpty());
    EXPECT_FALSE(log.joined().contains("Failed to load products")) << log.joined().toStdString();
}

TEST_F(CatalogTest, ServerDownWithAnEmptyCacheKeepsTheCatalogueAndLogsOnce)
{
    ProductsNotifier &catalogue = products();
    bo().refuseAll(true);
    LogCapture log;
    signIn("str_downtown");
    ASSERT_TRUE(waitUntil([&] {
        return log.joined().contains("Failed to load products from backend, trying local "
                                     "SQLite cache: ");
    }));
    // Waits a little longer for a possible second message, since an empty cache is not an error
    // and must add no line of its own.
    QTest::qWait(100);
    bo().refuseAll(false);
    EXPECT_TRUE(catalogue.state().isEmpty());
    EXPECT_EQ(log.lines().size(), 1) << log.joined().toStdString();
}

TEST_F(CatalogTest, ServerDownServesTheCachedRows)
{
    // The rows have to be in the cache before the sign-in, because the failing load reads them
    // only once.
    fillCache(json::parse(R"([
        {"id":"c1","sku":"C1","name":"Cached Tee","price":19.9,"stock":4,"category_id":"Apparel",
         "image_url":"http://x/c1.png"},
        {"id":"c2","sku":"C2","name":"Cached Mug","price":5,"stock":0}])"));
    ProductsNotifier &catalogue = products();
    bo().refuseAll(true);
    signIn("str_downtown");
    ASSERT_TRUE(waitUntil([&] { return catalogue.state().size() == 2; }));
    bo().refuseAll(false);
    QList<Product> sorted = catalogue.state();
    // The test does not depend on the order in which the cache returns its rows, so they are
    // sorted by id first.
    std::sort(sorted.begin(), sorted.end(),
              [](const Product &a, const Product &b) { return a.id() < b.id(); });
    // The cached row names no sizes, and the product gets the single size "One Size" in their
    // place.
    EXPECT_EQ(sorted[0], Product({.id = "c1",
                                  .name = "Cached Tee",
                                  .sku = "C1",
                                  .price = 19.9,
                                  .imageUrl = "http://x/c1.png",
                                  .category = "Apparel",
                                  .stock = 4,
                                  .sizes = {"One Size"}}));
    // The second row has no category_id and lands in "General".
    EXPECT_EQ(sorted[1].category(), "General");

    // A later failure with a filled catalogue serves the cache again; a successful load
    // replaces it with the server's list and adds the server's rows to the cache.
    runTask(catalogue.loadFromBackend());
    ASSERT_EQ(catalogue.state().size(), 60);
    // 2 + 60 = 62: a good load adds to the cache and does not remove rows the server no longer
    // lists.
    ASSERT_TRUE(waitUntil([&] { return cachedRows().size() == 62; }));
}

TEST_F(CatalogTest, BadRepliesFallBackAndAnEmptyListEmptiesTheCatalogue)
{
    fillCache(json::parse(R"([{"id":"c1","sku":"C1","name":"Cached","price":1,"stock":1}])"));
    ProductsNotifier &catalogue = products();
    signIn("str_downtown");
    ASSERT_TRUE(waitUntil([&] { return catalogue.state().size() == 60; }));
    // The background write must be finished before the failures start, or a fallback could read a
    // cache that is only partly filled. One old row and 60 new ones make 61.
    ASSERT_TRUE(waitUntil([&] { return cachedRows().size() == 61; }));

    struct Case {
        const char *name;
        const char *path;
        int status;
        const char *body;
    };
    // Each row breaks one of the two requests. Bad balances fail the whole load just as bad
    // products do, so the catalogue never mixes new products with missing stock.
    const Case failures[] = {
        {"error status", kProducts, 503, R"({"error":{"code":"DOWN","message":"later"}})"},
        {"not a list", kProducts, 200, R"({"products":[]})"},
        {"a variant that is not an object", kProducts, 200, R"([{"id":"p1","variants":["Size"]}])"},
        {"balances not a list", kBalances, 200, R"({"balances":[]})"},
        {"balances unauthorised for this call", kBalances, 403,
         R"({"error":{"code":"STORE_FORBIDDEN","message":"no"}})"},
        {"a page that is not JSON", kProducts, 200, "<html>Sign in to the hotspot</html>"},
        {"balances that are not JSON", kBalances, 200, "<html>Sign in to the hotspot</html>"},
    };
    for (const Case &c : failures) {
        SCOPED_TRACE(c.name);
        // Removes the fault of the row before, so only the current one is active.
        bo().clearFaults();
        bo().forceReply(c.path, c.status, c.body);
        LogCapture log;
        runTask(catalogue.loadFromBackend());
        // 61 tells the cached rows from the server's 60. From the second row on the list already
        // has 61 entries, so there it is the log line that proves the load failed.
        EXPECT_EQ(catalogue.state().size(), 61) << "the cached rows";
        EXPECT_TRUE(log.joined().startsWith(
            "Failed to load products from backend, trying local SQLite cache: "));
    }

    // Zero products: the catalogue empties and the cache keeps its rows.
    bo().clearFaults();
    // An empty list is a valid answer, unlike the failures above: it is shown as it is and does
    // not fall back to the cache.
    bo().forceReply(kProducts, 200, "[]");
    runTask(catalogue.loadFromBackend());
    EXPECT_TRUE(catalogue.state().isEmpty());
    QTest::qWait(100);
    EXPECT_EQ(cachedRows().size(), 61);
}

TEST_F(CatalogTest, AnUnreadableCacheIsLoggedAndChangesNothing)
{
    // A folder where the database file should be: the database cannot be opened.
    ASSERT_TRUE(QDir().mkpath(dbPath()));
    ProductsNotifier &catalogue = products();
    // With the server refusing as well, both sources fail, and the log gets one line for each.
    bo().refuseAll(true);
    LogCapture log;
    signIn("str_downtown");
    ASSERT_TRUE(
        waitUntil([&] { return log.joined().contains("Failed to read SQLite product cache: "); }));
    bo().refuseAll(false);
    EXPECT_EQ(log.lines().size(), 2) << log.joined().toStdString();
    EXPECT_TRUE(catalogue.state().isEmpty());

    // A good load still works; its cache writes fail in the background and are logged.
    LogCapture later;
    // Ends before the cache writes have failed, which is why their message is waited for
    // separately and the list is checked once more after it.
    runTask(catalogue.loadFromBackend());
    EXPECT_EQ(catalogue.state().size(), 60);
    ASSERT_TRUE(waitUntil([&] { return later.joined().contains("Failed to cache products: "); }));
    EXPECT_EQ(catalogue.state().size(), 60);
}

TEST_F(CatalogTest, UpdateStockLowersWithinLimits)
{
    ProductsNotifier &catalogue = products();
    // The stocks 2 and 9000 lie close enough to the limits of 0 and 9999 for one call to cross
    // them.
    fillCache(json::parse(R"([{"id":"a","sku":"A","name":"A","price":1,"stock":2},
                              {"id":"b","sku":"B","name":"B","price":1,"stock":9000}])"));
    bo().refuseAll(true);
    signIn("str_downtown");
    ASSERT_TRUE(waitUntil([&] { return catalogue.state().size() == 2; }));
    bo().refuseAll(false);
    auto stockOf = [&](const char *id) {
        for (const Product &p : catalogue.state()) {
            if (p.id() == id)
                return p.stock();
        }
        // -1 lies outside the range the stock is held to, so it can only mean that the id was not
        // found.
        return qint64(-1);
    };
    // 2 - 3 would be -1 and stops at 0.
    catalogue.updateStock("a", 3);
    EXPECT_EQ(stockOf("a"), 0);
    // A negative amount raises the stock: 9000 + 5000 is 14000, held at 9999.
    catalogue.updateStock("b", -5000);
    EXPECT_EQ(stockOf("b"), 9999);
    // The smallest qint64 has no positive counterpart, so subtracting it directly would overflow.
    // The stock must end at the upper limit all the same.
    catalogue.updateStock("b", std::numeric_limits<qint64>::min());
    EXPECT_EQ(stockOf("b"), 9999);
    catalogue.updateStock("b", std::numeric_limits<qint64>::max());
    EXPECT_EQ(stockOf("b"), 0);
    SignalCounter changes(&catalogue, &Notifier::stateChanged);
    // An unknown id changes nothing and sends no signal, so views are not refreshed for it.
    catalogue.updateStock("nope", 1);
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(CatalogTest, GridModelFollowsTheFilterAndTheStock)
{
    ProductsNotifier &catalogue = products();
    ProductGridModel model(scope);
    // The tester checks the model at each change signal and aborts the run when signals and rows
    // disagree, so it also covers steps that have no expectation of their own.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    signIn("str_downtown");
    ASSERT_TRUE(waitUntil([&] { return model.rowCount() == 60; }));

    // The spies are made after the first fill, so they count only what the filters and the sale
    // cause.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    scope.get<SelectedCategoryNotifier>().set("Bakery");
    const QList<Product> bakery = filterCatalog(catalogue.state(), "Bakery", "");
    // Compared with filterCatalog itself, so the test checks that the model follows the filter and
    // leaves the filter's own rules aside.
    EXPECT_EQ(model.shownProducts(), bakery);
    EXPECT_EQ(resets.count(), 0) << "a small change is row-level";
    EXPECT_GT(removed.count(), 0);

    scope.get<SearchQueryNotifier>().set("sour");
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.data(model.index(0), model.roleNames().key("name")).toString(),
              "Sourdough Loaf");
    EXPECT_EQ(model.data(model.index(0), ProductGridModel::RecordRole).value<Product>().stock(), 5);

    // A sale lowers the stock: the one row changes in place.
    changed.clear();
    // 5 - 2 leaves 3. The product still matches the search, so its row stays and only its data
    // changes.
    catalogue.updateStock(model.productAt(0).id(), 2);
    EXPECT_EQ(model.productAt(0).stock(), 3);
    EXPECT_EQ(changed.count(), 1);

    scope.get<SearchQueryNotifier>().set("");
    scope.get<SelectedCategoryNotifier>().set("All Items");
    // Rows that come back must land in their old places, as the comparison covers the order as
    // well as the content.
    EXPECT_EQ(model.shownProducts(), catalogue.state());
    EXPECT_EQ(resets.count(), 0);
    EXPECT_GT(inserted.count(), 0);
}

TEST_F(CatalogTest, GridModelResetsForLargeChanges)
{
    // Thousands of products: a keystroke that hides most of them is one reset.
    ProductsNotifier &catalogue = products();
    json rows = json::array();
    for (int i = 0; i < 3000; ++i) {
        rows.push_back({{"id", "p" + std::to_string(i)},
                        {"sku", "S" + std::to_string(i)},
                        {"name", (i % 10 ? "Item " : "Special ") + std::to_string(i)},
                        {"price", 1},
                        {"stock", 1}});
    }
    fillCache(rows);
    ProductGridModel model(scope);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Refusing the server is how these rows get in: the load fails and the catalogue takes the
    // 3000 cached products.
    bo().refuseAll(true);
    signIn("str_downtown");
    ASSERT_TRUE(waitUntil([&] { return model.rowCount() == 3000; }));
    bo().refuseAll(false);

    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy count(&model, &ProductGridModel::countChanged);
    scope.get<SearchQueryNotifier>().set("special");
    EXPECT_EQ(model.rowCount(), 300);
    // Hiding 2700 rows one range at a time would send a removal for each group of nine, so one
    // reset takes their place.
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(removed.count(), 0);
    // The count is announced once for the whole change, so bindings on it are evaluated a single
    // time.
    EXPECT_EQ(count.count(), 1);
    EXPECT_EQ(model.shownProducts(), filterCatalog(catalogue.state(), "All Items", "special"));
}

TEST_F(CatalogTest, GridModelReachesEveryFilterResult)
{
    // Random category and search changes over a small catalogue: row-level changes must always
    // end at exactly the filter's result.
    json rows = json::array();
    const char *names[] = {"Tea", "Teapot", "Latte", "Oat Latte", "Mug", "Cup", "Bread"};
    const char *categories[] = {"Coffee", "Bakery", "Kitchen", "coffee"};
    for (int i = 0; i < 150; ++i) {
        // The lists have 7 and 4 entries, which share no divisor, so 150 rows hold all 28 pairs of
        // name and category. The matches end up scattered, which makes the model remove and insert
        // in many places.
        rows.push_back({{"id", "p" + std::to_string(i)},
                        {"sku", "SKU-" + std::to_string(i % 17)},
                        {"name", std::string(names[i % 7]) + " " + std::to_string(i)},
                        {"price", 1},
                        {"stock", 1},
                        {"category_id", categories[i % 4]}});
    }
    fillCache(rows);
    ProductsNotifier &catalogue = products();
    ProductGridModel model(scope);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    bo().refuseAll(true);
    signIn("str_downtown");
    ASSERT_TRUE(waitUntil([&] { return model.rowCount() == 150; }));
    bo().refuseAll(false);

    const QStringList searches{"", "t", "te", "tea", "Tea", "LATTE", "SKU-1", "1", "12", "offee"};
    // "Coffee" and "coffee" differ only in case, and "None" is no product's category, so empty
    // results come up too.
    const QStringList chips{"All Items", "Coffee", "Bakery", "Kitchen", "coffee", "None"};
    // The fixed seed repeats the same 300 steps on each run, so a failing round can be reproduced
    // by its number.
    QRandomGenerator gen(11);
    for (int round = 0; round < 300; ++round) {
        const QString category = chips[int(gen.bounded(chips.size()))];
        const QString search = searches[int(gen.bounded(searches.size()))];
        // The category and the search are set one after the other, so the model also passes
        // through the mixed state in between, with the tester watching.
        scope.get<SelectedCategoryNotifier>().set(category);
        scope.get<SearchQueryNotifier>().set(search);
        // Stops at the first mismatch, because each round starts from the rows the previous one
        // left and later failures would only follow from it.
        ASSERT_EQ(model.shownProducts(), filterCatalog(catalogue.state(), category, search))
            << "round " << round << ": " << category.toStdString() << " / " << search.toStdString();
    }
}

} // namespace
