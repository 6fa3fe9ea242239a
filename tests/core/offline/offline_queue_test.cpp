/*
 * Runs the offline queue against real SQLite files in a temporary folder. A test usually prepares
 * a file through its own RawDatabase connection, starts a ProgramRun on the same folder, calls the
 * queue, then reads the tables back through the second connection, so what is stored is checked
 * apart from what the queue reports. Files must be prepared before the queue's first call, because
 * opening upgrades the schema and seals plain order texts. The last test drives the DatabaseWorker
 * by itself, without the queue.
 */
#include "core/offline/database_worker.h"
#include "core/offline/offline_data_protector.h"
#include "core/offline/offline_queue.h"
#include "core/offline/sealed_envelope.h"
#include "offline_fixture.h"
#include "support/test_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

using json = nlohmann::ordered_json;

// GoogleTest builds a new fixture object for each test, so no database file carries over between
// tests. Several ProgramRun objects within one test share the folder and therefore the file, which
// is how a restart of the program is played.
class QueueTest : public ::testing::Test
{
protected:
    // The file name has to match the one the queue opens inside the database folder; with another
    // name RawDatabase would work on a file the queue never sees.
    QString dbPath() const { return QDir(dir.path()).filePath(QStringLiteral("pos_offline.db")); }

    // A file as the first schema left it: the queue table only, plain order texts.
    void makeVersion1File()
    {
        // The connection is local to this helper, so it is gone before a test starts the program
        // on the file.
        RawDatabase db(dbPath());
        db.exec("CREATE TABLE pending_orders (receipt_id TEXT PRIMARY KEY, "
                "order_data TEXT NOT NULL, created_at TEXT NOT NULL)");
        // R-2 goes in first although it is a day younger, so a read in insertion order would give
        // R-2, R-1 and could not pass for oldest first.
        db.exec("INSERT INTO pending_orders VALUES "
                "('R-2', '{\"receipt_id\":\"R-2\",\"total\":20}', '2025-06-02T09:00:00.000'), "
                "('R-1', '{\"receipt_id\":\"R-1\",\"total\":10}', '2025-06-01T09:00:00.000')");
        // The upgrade starts from this number: 1 asks for the step that adds the cache tables and
        // the step that adds the status columns.
        db.exec("PRAGMA user_version = 1");
    }

    // Deleted with its content when the fixture is destroyed, which is after the test body's
    // locals, so the program and the raw connections end before their folder does.
    QTemporaryDir dir;
};

} // namespace

// The folder is empty here, so the first call has to create the file, and the schema read
// afterwards owes nothing to an upgrade of older rows.
TEST_F(QueueTest, ANewFileIsCreatedAtTheCurrentSchema)
{
    ProgramRun run(dir.path());
    auto &queue = run.scope.get<OfflineQueue>();
    // Waiting for the results also means the opening has finished, so the second connection below
    // sees the final tables.
    EXPECT_EQ(runTask(queue.getPendingCount()), 0);
    EXPECT_TRUE(runTask(queue.getCachedProducts()).empty());
    EXPECT_TRUE(runTask(queue.getPending()).isEmpty());

    RawDatabase db(dbPath());
    EXPECT_EQ(db.userVersion(), 3);
    EXPECT_EQ(db.tables(),
              (QStringList{"pending_orders", "pos_local_categories", "pos_local_products"}));
    // SQLite's table_info gives one row per column: c[1] is the name, c[2] the type and c[3] is 1
    // for NOT NULL. A TEXT primary key does not imply NOT NULL in SQLite, hence the bare
    // "receipt_id TEXT" in the expected list.
    std::vector<QStringList> columns = db.rows("PRAGMA table_info(pending_orders)");
    QStringList names;
    for (const QStringList &c : columns)
        names << c[1] + QLatin1Char(' ') + c[2] + (c[3] == "1" ? " NOT NULL" : "");
    EXPECT_EQ(names,
              (QStringList{"receipt_id TEXT", "order_data TEXT NOT NULL",
                           "created_at TEXT NOT NULL", "status TEXT NOT NULL", "last_error TEXT"}));
    EXPECT_EQ(run.secureStore->reads, 0) << "no row, so no key is needed";
}

// The inner block is the first start, which upgrades and seals; the code after it is the second
// start on the same file.
TEST_F(QueueTest, AVersion1FilePassesBothUpgradeStepsAndEveryRowIsSealed)
{
    makeVersion1File();
    {
        ProgramRun run(dir.path());
        auto &queue = run.scope.get<OfflineQueue>();
        // Asking for the count is enough to trigger the whole opening, sealing included, before
        // the raw connection looks.
        EXPECT_EQ(runTask(queue.getPendingCount()), 2);

        RawDatabase db(dbPath());
        EXPECT_EQ(db.userVersion(), 3);
        EXPECT_TRUE(db.tables().contains("pos_local_products"));
        EXPECT_TRUE(db.tables().contains("pos_local_categories"));
        const auto rows =
            db.rows("SELECT receipt_id, status, last_error, order_data FROM pending_orders "
                    "ORDER BY receipt_id");
        // An assertion rather than an expectation, as the code below relies on both rows being
        // there.
        ASSERT_EQ(rows.size(), 2u);
        for (const QStringList &row : rows) {
            EXPECT_EQ(row[1], "pending");
            EXPECT_EQ(row[2], kNull);
            EXPECT_TRUE(row[3].startsWith("enc:v1:")) << row[3].toStdString();
            // Both plain texts contain the word "total", so finding it would mean the order was
            // still legible behind the prefix.
            EXPECT_FALSE(row[3].contains("total"));
        }

        // Read back opened, oldest first.
        const QList<PendingOrder> pending = runTask(queue.getPending());
        ASSERT_EQ(pending.size(), 2);
        EXPECT_EQ(pending[0].receiptId, "R-1");
        // Compared as text, not as parsed JSON: sealing and opening must return the order
        // character for character.
        EXPECT_EQ(pending[0].orderData, R"({"receipt_id":"R-1","total":10})");
        EXPECT_EQ(pending[0].status, "pending");
        EXPECT_EQ(pending[0].lastError, std::nullopt);
        EXPECT_EQ(pending[1].receiptId, "R-2");
    }
    // The next start leaves sealed rows alone; it does not even need the key.
    RawDatabase before(dbPath());
    // Sorted by the sealed text itself. That is enough here, since the two lists are equal just
    // when no text changed.
    const auto sealedRows = before.rows("SELECT order_data FROM pending_orders ORDER BY 1");
    // This run's secure store starts empty, so the first run's key is gone. Counting still works
    // because it opens no row, and the zero reads below confirm it.
    ProgramRun again(dir.path());
    EXPECT_EQ(runTask(again.scope.get<OfflineQueue>().getPendingCount()), 2);
    EXPECT_EQ(before.rows("SELECT order_data FROM pending_orders ORDER BY 1"), sealedRows);
    EXPECT_EQ(again.secureStore->reads, 0);
}

// Starts one version later than the previous test: the cache tables exist and hold a product, so
// the upgrade must add the status columns without recreating those tables.
TEST_F(QueueTest, AVersion2FileGainsTheStatusColumnsAndKeepsItsCache)
{
    {
        RawDatabase db(dbPath());
        db.exec("CREATE TABLE pending_orders (receipt_id TEXT PRIMARY KEY, "
                "order_data TEXT NOT NULL, created_at TEXT NOT NULL)");
        db.exec("CREATE TABLE pos_local_products (id TEXT PRIMARY KEY, sku TEXT NOT NULL, "
                "name TEXT NOT NULL, price REAL NOT NULL, stock INTEGER NOT NULL, "
                "category_id TEXT, image_url TEXT)");
        db.exec("CREATE TABLE pos_local_categories (id TEXT PRIMARY KEY, name TEXT NOT NULL)");
        db.exec("INSERT INTO pos_local_products VALUES ('p1', 'SKU1', 'Tea', 2.5, 4, NULL, NULL)");
        // The row is written before the status column exists, so the "pending" expected below can
        // come from the upgrade alone.
        db.exec("INSERT INTO pending_orders VALUES ('R-9', '{}', '2025-01-01')");
        db.exec("PRAGMA user_version = 2");
    }
    ProgramRun run(dir.path());
    auto &queue = run.scope.get<OfflineQueue>();
    const json cached = runTask(queue.getCachedProducts());
    ASSERT_EQ(cached.size(), 1u);
    EXPECT_EQ(cached[0]["name"], "Tea");
    const QList<PendingOrder> pending = runTask(queue.getPending());
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending[0].status, "pending");
    EXPECT_EQ(RawDatabase(dbPath()).userVersion(), 3);
}

// The file is already at version 3, so no schema step is due; what the opening still has to do is
// seal the plain rows, whatever their status.
TEST_F(QueueTest, FailedRowsAreSealedTooAndOnlyCounted)
{
    // A current file: one failed plain row, one pending plain row, one row sealed already.
    const QByteArray key(32, '\x11');
    // Sealed with a fixed key and nonce so that the exact stored text is known and can be compared
    // at the end.
    const QString sealedBefore =
        SealedEnvelope::seal(key, QByteArray(12, '\x22'), R"({"receipt_id":"R-3"})");
    {
        RawDatabase db(dbPath());
        // The default for status and the nullable last_error let the inserts of R-2 and R-3 name
        // three columns and still be pending.
        db.exec("CREATE TABLE pending_orders (receipt_id TEXT PRIMARY KEY, "
                "order_data TEXT NOT NULL, created_at TEXT NOT NULL, "
                "status TEXT NOT NULL DEFAULT 'pending', last_error TEXT)");
        db.exec("CREATE TABLE pos_local_products (id TEXT PRIMARY KEY, sku TEXT NOT NULL, "
                "name TEXT NOT NULL, price REAL NOT NULL, stock INTEGER NOT NULL, "
                "category_id TEXT, image_url TEXT)");
        db.exec("CREATE TABLE pos_local_categories (id TEXT PRIMARY KEY, name TEXT NOT NULL)");
        db.exec("INSERT INTO pending_orders VALUES ('R-1', '{\"receipt_id\":\"R-1\"}', "
                "'2025-01-01', 'failed', 'Server rejected the order with status 409')");
        db.exec("INSERT INTO pending_orders (receipt_id, order_data, created_at) VALUES "
                "('R-2', '{\"receipt_id\":\"R-2\"}', '2025-01-02')");
        db.exec("INSERT INTO pending_orders (receipt_id, order_data, created_at) VALUES "
                "('R-3', '" +
                sealedBefore.toStdString() + "', '2025-01-03')");
        db.exec("PRAGMA user_version = 3");
    }
    const QString storedKey = QString::fromLatin1(key.toBase64(QByteArray::Base64UrlEncoding));
    // The store holds the key that sealed R-3, in Base64 URL form. Without it the program could
    // not open that row, nor could the test open the newly sealed ones.
    ProgramRun run(dir.path(), {{OfflineDataProtector::keyName(), storedKey}});
    auto &queue = run.scope.get<OfflineQueue>();

    // R-1 is the oldest row but has failed, so the list starts at R-2.
    const QList<PendingOrder> pending = runTask(queue.getPending());
    ASSERT_EQ(pending.size(), 2);
    EXPECT_EQ(pending[0].receiptId, "R-2");
    EXPECT_EQ(pending[1].receiptId, "R-3");
    EXPECT_EQ(pending[1].orderData, R"({"receipt_id":"R-3"})");
    EXPECT_EQ(runTask(queue.getPendingCount()), 3) << "failed rows still count";

    RawDatabase db(dbPath());
    const auto rows =
        db.rows("SELECT receipt_id, status, last_error, order_data FROM pending_orders "
                "ORDER BY receipt_id");
    EXPECT_EQ(rows[0][1], "failed");
    EXPECT_EQ(rows[0][2], "Server rejected the order with status 409");
    // Opening the stored texts with the test's own key shows two things at once: the rows were
    // sealed under the key from the store, and their content survived.
    EXPECT_EQ(SealedEnvelope::open(key, rows[0][3]), R"({"receipt_id":"R-1"})");
    EXPECT_EQ(SealedEnvelope::open(key, rows[1][3]), R"({"receipt_id":"R-2"})");
    EXPECT_EQ(rows[2][3], sealedBefore) << "a sealed row is left as it is";
}

// Both rows are first marked failed, then one is removed, so the count can be followed from 2 to 2
// to 1 row left.
TEST_F(QueueTest, MarkSyncedDeletesAndMarkFailedRecordsTheReason)
{
    makeVersion1File();
    ProgramRun run(dir.path());
    auto &queue = run.scope.get<OfflineQueue>();

    // No reason given is stored as NULL, not as an empty text.
    runTask(queue.markFailed(QStringLiteral("R-1"), std::nullopt));
    // The single quote would end an SQL literal if the reason were pasted into the statement; it
    // has to come back unchanged.
    runTask(queue.markFailed(QStringLiteral("R-2"), QStringLiteral("it's \"refused\"; DROP")));
    RawDatabase db(dbPath());
    EXPECT_EQ(db.rows("SELECT receipt_id, status, last_error FROM pending_orders ORDER BY 1"),
              (std::vector<QStringList>{{"R-1", "failed", kNull},
                                        {"R-2", "failed", "it's \"refused\"; DROP"}}));
    EXPECT_TRUE(runTask(queue.getPending()).isEmpty());
    EXPECT_EQ(runTask(queue.getPendingCount()), 2);

    // Pasted into a DELETE, this text would make the condition true for every row and empty the
    // table. As a bound value it matches no receipt id, so both rows stay.
    runTask(queue.markSynced(QStringLiteral("R-1' OR '1'='1")));
    EXPECT_EQ(runTask(queue.getPendingCount()), 2) << "a receipt id is a value, never SQL";
    runTask(queue.markSynced(QStringLiteral("R-1")));
    EXPECT_EQ(db.rows("SELECT receipt_id FROM pending_orders"),
              (std::vector<QStringList>{{"R-2"}}));
}

// Covers how loosely typed product fields are converted, and that a second call updates by id.
TEST_F(QueueTest, CachedProductsKeepTheirValuesAndTheLaterWriteWins)
{
    ProgramRun run(dir.path());
    auto &queue = run.scope.get<OfflineQueue>();
    // Expected conversions: the text "12.50" becomes 12.5 and " 7e1 " becomes 70, while a missing
    // price, "12,50" and "NaN" become 0. Stock loses its fraction towards zero, so 3.9 gives 3 and
    // -2.7 gives -2, where rounding down would give -3.
    runTask(queue.cacheProducts(json::parse(R"([
        {"id": "p1", "sku": "A-1", "name": "Old name", "price": 1, "stock": 1},
        {"id": "p2", "sku": "B-2", "name": "Soap", "price": "12.50", "stock": 3.9,
         "category_id": "Care", "image_url": "https://img/soap.png"},
        {"id": "p3", "sku": "C-3", "name": "Free sample", "stock": -2.7, "category_id": null},
        {"id": "p4", "sku": "D-4", "name": "Odd price", "price": " 7e1 ", "stock": 5},
        {"id": "p5", "sku": "E-5", "name": "Bad price", "price": "12,50"},
        {"id": "p6", "sku": "F-6", "name": "Not a price", "price": "NaN"}
    ])")));
    // Names p1 alone. The other five products must remain, so the total is still 6.
    runTask(queue.cacheProducts(json::parse(R"([
        {"id": "p1", "sku": "A-1", "name": "Tea \u00e9", "price": 2.25, "stock": 9}
    ])")));

    const json rows = runTask(queue.getCachedProducts());
    ASSERT_EQ(rows.size(), 6u);
    json byId = json::object();
    // Indexed by id so that the checks do not depend on the order in which rows are returned.
    for (const json &row : rows)
        byId[row["id"].get<std::string>()] = row;
    // The optional fields that the input left out come back as explicit nulls.
    EXPECT_EQ(byId["p1"], json::parse(R"({"id": "p1", "sku": "A-1", "name": "Tea \u00e9",
        "price": 2.25, "stock": 9, "category_id": null, "image_url": null})"));
    EXPECT_EQ(byId["p2"]["price"], 12.5);
    EXPECT_TRUE(byId["p2"]["price"].is_number_float());
    EXPECT_EQ(byId["p2"]["stock"], 3);
    EXPECT_TRUE(byId["p2"]["stock"].is_number_integer());
    EXPECT_EQ(byId["p2"]["category_id"], "Care");
    EXPECT_EQ(byId["p2"]["image_url"], "https://img/soap.png");
    EXPECT_EQ(byId["p3"]["price"], 0.0);
    EXPECT_EQ(byId["p3"]["stock"], -2);
    EXPECT_EQ(byId["p4"]["price"], 70.0);
    EXPECT_EQ(byId["p5"]["price"], 0.0);
    EXPECT_EQ(byId["p6"]["price"], 0.0);

    // Column keys come in table order.
    std::vector<std::string> keys;
    // ordered_json keeps insertion order, so the order of the keys can be seen here; plain
    // nlohmann::json would sort them.
    for (auto it = rows[0].begin(); it != rows[0].end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "sku", "name", "price", "stock", "category_id",
                                              "image_url"}));
}

// One call is one unit: a bad entry undoes the good entries before it.
TEST_F(QueueTest, ABadEntryWritesNothingOfThatCall)
{
    ProgramRun run(dir.path());
    auto &queue = run.scope.get<OfflineQueue>();
    // The row that must survive. It has no price or stock, so leaving those out is not an error.
    runTask(queue.cacheProducts(json::parse(R"([{"id": "p1", "sku": "A", "name": "Tea"}])")));

    // Each list begins with a valid p2, which would stay behind if entries were kept one by one.
    // The second entry has an id that is a number, no sku, an image_url that is a number, a stock
    // text that is no number, or is no object at all. Unlike an unreadable price, an unreadable
    // stock fails the call.
    const char *bad[] = {
        R"([{"id": "p2", "sku": "B", "name": "Ok"}, {"id": 7, "sku": "C", "name": "Id not text"}])",
        R"([{"id": "p2", "sku": "B", "name": "Ok"}, {"id": "p3", "name": "No sku"}])",
        R"([{"id": "p2", "sku": "B", "name": "Ok"}, {"id": "p3", "sku": "C", "name": "X",
            "image_url": 5}])",
        R"([{"id": "p2", "sku": "B", "name": "Ok"}, {"id": "p3", "sku": "C", "name": "X",
            "stock": "many"}])",
        R"([{"id": "p2", "sku": "B", "name": "Ok"}, "not a map"])",
    };
    for (const char *products : bad) {
        SCOPED_TRACE(products);
        EXPECT_FALSE(failureOf(queue.cacheProducts(json::parse(products))).empty());
    }
    // The same rule for categories: c1 is valid, c2 has no name, and the table must stay empty.
    EXPECT_FALSE(failureOf(queue.cacheCategories(
                               json::parse(R"([{"id": "c1", "name": "Drinks"}, {"id": "c2"}])")))
                     .empty());

    const json rows = runTask(queue.getCachedProducts());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["id"], "p1");
    EXPECT_EQ(RawDatabase(dbPath()).value("SELECT COUNT(*) FROM pos_local_categories"), "0");
}

TEST_F(QueueTest, CategoriesAreWrittenAndReplaced)
{
    ProgramRun run(dir.path());
    auto &queue = run.scope.get<OfflineQueue>();
    runTask(queue.cacheCategories(
        json::parse(R"([{"id": "Drinks", "name": "Drinks"}, {"id": "Food", "name": "Food"}])")));
    // Drinks is not mentioned and must stay: the call replaces rows by id, not the whole table.
    runTask(queue.cacheCategories(json::parse(R"([{"id": "Food", "name": "Snacks"}])")));
    EXPECT_EQ(RawDatabase(dbPath()).rows("SELECT id, name FROM pos_local_categories ORDER BY 1"),
              (std::vector<QStringList>{{"Drinks", "Drinks"}, {"Food", "Snacks"}}));
}

TEST_F(QueueTest, EarlyCallersShareOneOpeningAndAFailedOpeningIsNotKept)
{
    makeVersion1File();
    ProgramRun run(dir.path());
    auto &queue = run.scope.get<OfflineQueue>();

    // The sealing step cannot get the key: every early caller gets that failure.
    run.secureStore->failReads = true;
    // The three calls are started before one of them is awaited, so they overlap while the file is
    // being opened.
    auto count = queue.getPendingCount();
    auto pending = queue.getPending();
    auto cache = queue.getCachedProducts();
    EXPECT_EQ(failureOf(std::move(count)), "Secure store read failed: unavailable");
    EXPECT_EQ(failureOf(std::move(pending)), "Secure store read failed: unavailable");
    EXPECT_EQ(failureOf(std::move(cache)), "Secure store read failed: unavailable");
    EXPECT_EQ(run.secureStore->reads, 1) << "one opening for the three callers";

    // The next call opens again and succeeds.
    run.secureStore->failReads = false;
    // Two overlapping calls again, now with a readable but empty store: the opening makes a key
    // and saves it, and the single write below shows that it did so once.
    auto again = queue.getPending();
    auto countAgain = queue.getPendingCount();
    EXPECT_EQ(runTask(std::move(again)).size(), 2);
    EXPECT_EQ(runTask(std::move(countAgain)), 2);
    EXPECT_EQ(run.secureStore->writes, 1);
    RawDatabase db(dbPath());
    for (const QStringList &row : db.rows("SELECT order_data FROM pending_orders"))
        EXPECT_TRUE(row[0].startsWith("enc:v1:"));
}

// A lost key must not hide the orders that can still be read, so an error belongs to its row and
// not to the whole list.
TEST_F(QueueTest, ARowThatCannotBeOpenedComesBackWithItsError)
{
    makeVersion1File();
    {
        // Seals R-1 and R-2 under a key made in this run. The fake store ends with the run, and
        // the key with it.
        ProgramRun first(dir.path());
        EXPECT_EQ(runTask(first.scope.get<OfflineQueue>().getPendingCount()), 2);
    }
    // Added as plain text after the first run, so the next opening seals it under the next run's
    // key.
    RawDatabase(dbPath()).exec("INSERT INTO pending_orders (receipt_id, order_data, created_at) "
                               "VALUES ('R-3', '{\"receipt_id\":\"R-3\"}', "
                               "'2025-06-03T09:00:00.000')");
    // The key was lost: the rows sealed under it no longer open; the row sealed under the new
    // key does.
    ProgramRun later(dir.path());
    // Has to come before the queue's first call, since the opening draws the new key.
    later.random->bytes(7); // not the first run's random stream, so not its key
    auto &queue = later.scope.get<OfflineQueue>();
    const QList<PendingOrder> pending = runTask(queue.getPending());
    ASSERT_EQ(pending.size(), 3);
    for (int i : {0, 1}) {
        EXPECT_EQ(pending[i].receiptId, QStringLiteral("R-%1").arg(i + 1));
        // The failure is reported in the row itself, with an empty text, so a caller can tell an
        // unreadable order from a real one.
        EXPECT_EQ(pending[i].openError,
                  QStringLiteral("Offline transaction data failed authentication."));
        EXPECT_TRUE(pending[i].orderData.isEmpty());
    }
    EXPECT_EQ(pending[2].orderData, QStringLiteral(R"({"receipt_id":"R-3"})"));
    EXPECT_FALSE(pending[2].openError);
    EXPECT_EQ(runTask(queue.getPendingCount()), 3) << "the rows are left as they were";

    // Without a key no row can be judged: the whole read fails.
    ProgramRun noStore(dir.path());
    noStore.secureStore->failReads = true;
    EXPECT_EQ(failureOf(noStore.scope.get<OfflineQueue>().getPending()),
              "Secure store read failed: unavailable");
}

// SQLite cannot open a folder as a database. The second call shows that the failure repeats as an
// error, without hanging or passing as an empty queue.
TEST_F(QueueTest, AFileThatCannotBeOpenedFailsEachCall)
{
    // The database path is taken by a folder.
    QDir(dir.path()).mkpath(QStringLiteral("pos_offline.db"));
    ProgramRun run(dir.path());
    auto &queue = run.scope.get<OfflineQueue>();
    EXPECT_FALSE(failureOf(queue.getPendingCount()).empty());
    EXPECT_FALSE(failureOf(queue.getPendingCount()).empty());
}

// A caller still waiting when the worker goes away (its job ran, the result had not reached the
// event loop yet) ends with an error instead of waiting for ever.
TEST(DatabaseWorkerTest, CallersStillWaitingWhenTheWorkerGoesEndWithAnError)
{
    // Held by pointer so that the test can destroy it while a caller is waiting.
    auto worker = std::make_unique<DatabaseWorker>();
    // A separate flag for the end tells "still waiting" from "ended without a value".
    struct Outcome {
        bool ended = false;
        std::optional<int> value;
        std::string error;
    };
    // Captures nothing and takes pointers as parameters: parameters are copied into the coroutine,
    // captures would stay in the lambda object. The Outcome must outlive the wait.
    const auto await = [](DatabaseWorker *w, Outcome *out) -> QCoro::Task<> {
        try {
            auto job = w->run<int>([](SqliteConnection &) { return 7; });
            out->value = co_await std::move(job);
        } catch (const DatabaseClosedError &e) {
            out->error = e.what();
        }
        out->ended = true;
    };

    Outcome done;
    auto first = await(worker.get(), &done);
    ASSERT_TRUE(waitUntil([&] { return done.ended; }));
    EXPECT_EQ(done.value, 7) << "a worker that stays answers as usual";

    Outcome waiting;
    // The coroutine runs at once up to its co_await, so the job is handed over before the next
    // line destroys the worker.
    auto second = await(worker.get(), &waiting);
    worker.reset(); // before the result reaches the event loop
    ASSERT_TRUE(waitUntil([&] { return waiting.ended; }));
    EXPECT_EQ(waiting.value, std::nullopt);
    EXPECT_EQ(waiting.error, "The offline database is closed.");
}
