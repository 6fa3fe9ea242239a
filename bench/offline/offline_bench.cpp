// Offline store hot paths: the catalogue cache write and read, sealing and opening an order text,
// and reading a queue of sealed orders.
#include "core/offline/offline_data_protector.h"
#include "core/offline/offline_queue.h"
#include "core/platform/fakes/fake_app_paths.h"
#include "core/platform/fakes/fake_secure_random.h"
#include "core/platform/fakes/fake_secure_store.h"
#include "core/state/app_scope.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>

namespace
{

using json = nlohmann::ordered_json;

// Changes just the database folder; the other paths stay those of the fake. The benchmarks
// therefore read and write a real file on disk.
class BenchDatabaseDir : public FakeAppPaths
{
public:
    explicit BenchDatabaseDir(QString dir) : m_dir(std::move(dir)) {}
    QString databaseDir() const override { return m_dir; }

private:
    QString m_dir;
};

// A scope with the real database in a fresh folder.
struct Register {
    // The providers are set here, before a benchmark first asks the scope for the queue or the
    // protector.
    Register()
    {
        scope.provide<AppPaths>(std::make_unique<BenchDatabaseDir>(dir.path()));
        scope.provide<SecureStore>(std::make_unique<FakeSecureStore>());
        scope.provide<SecureRandom>(std::make_unique<FakeSecureRandom>());
    }
    // The file the queue itself will open, which lets a benchmark prepare it beforehand.
    QString dbPath() const { return QDir(dir.path()).filePath(OfflineQueue::fileName()); }

    // Declared before the scope so that it is destroyed after it: the database is released first,
    // then the folder is removed.
    QTemporaryDir dir;
    AppScope scope;
};

// Turns an exception into text, so that the awaiting side always gets a normal result. The
// returned bool carries nothing; an empty error means success. Both pointers must stay valid until
// the task ends, which holds in wait because it blocks.
template <typename T> QCoro::Task<bool> catching(QCoro::Task<T> task, T *out, std::string *error)
{
    try {
        *out = co_await std::move(task);
    } catch (const std::exception &e) {
        *error = e.what();
    }
    co_return true;
}

// Separate from catching because a task without a result has nothing to assign.
QCoro::Task<bool> catchingVoid(QCoro::Task<> task, std::string *error)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        *error = e.what();
    }
    co_return true;
}

// Runs the event loop until the task is done, then throws a failure again in the caller as a
// runtime_error that keeps the message but not the original type. T needs a default constructor
// for the value that is filled in.
template <typename T> T wait(QCoro::Task<T> task)
{
    T out{};
    std::string error;
    QCoro::waitFor(catching(std::move(task), &out, &error));
    if (!error.empty())
        throw std::runtime_error(error);
    return out;
}

void waitVoid(QCoro::Task<> task)
{
    std::string error;
    QCoro::waitFor(catchingVoid(std::move(task), &error));
    if (!error.empty())
        throw std::runtime_error(error);
}

// The fields vary with the index, so that the rows differ and some hold null: product 3 costs
// 2.36, has a stock of 3 and no category, as has every third one from 0.
json products(int count)
{
    json list = json::array();
    for (int i = 0; i < count; ++i) {
        list.push_back({{"id", "product-" + std::to_string(i)},
                        {"sku", "SKU" + std::to_string(100000 + i)},
                        {"name", "Product number " + std::to_string(i)},
                        {"price", 1.25 + i * 0.37},
                        {"stock", i % 120},
                        {"category_id", i % 3 ? json("Drinks") : json(nullptr)},
                        {"image_url", "https://cdn.example/img/" + std::to_string(i) + ".png"}});
    }
    return list;
}

// An order body of about 2 KB, as the checkout posts it.
QString orderText()
{
    json order = {{"receipt_id", "RCP-20260115-000123"}, {"items", json::array()}};
    // Adds lines until the serialised text reaches 1950 bytes; the total comes on top. Serialising
    // for each check is slow, but the text is built outside the timed loops.
    for (int i = 0; order.dump().size() < 1950; ++i) {
        order["items"].push_back({{"product_id", "product-" + std::to_string(i)},
                                  {"name", "Product number " + std::to_string(i)},
                                  {"quantity", 1 + i % 3},
                                  {"price", 2.5 + i}});
    }
    // A fixed number, not the sum of the lines.
    order["total"] = 123.45;
    return QString::fromStdString(order.dump());
}

void BM_CacheWrite10000Products(benchmark::State &state)
{
    Register reg;
    OfflineQueue &queue = reg.scope.get<OfflineQueue>();
    // Opens the database ahead of the loop, so that creating it is not part of the first write.
    waitVoid(queue.database());
    const json list = products(10000);
    for (auto _ : state) {
        state.PauseTiming();
        // cacheProducts consumes its list, so each iteration needs a fresh one, and the copying is
        // kept out of the timing.
        json copy = list;
        state.ResumeTiming();
        waitVoid(queue.cacheProducts(std::move(copy)));
    }
}
// Wall time is the main figure, and the CPU time is that of the whole process, so work done on
// other threads counts too.
BENCHMARK(BM_CacheWrite10000Products)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_ReadCachedProducts10000(benchmark::State &state)
{
    Register reg;
    OfflineQueue &queue = reg.scope.get<OfflineQueue>();
    // Written once; the loop then measures reading alone.
    waitVoid(queue.cacheProducts(products(10000)));
    for (auto _ : state) {
        json rows = wait(queue.getCachedProducts());
        if (rows.size() != 10000)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_ReadCachedProducts10000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// Completes at once when the key is in memory, so no event loop is involved.
QCoro::Task<> sealInto(OfflineDataProtector &protector, QString text, QString *out)
{
    *out = co_await protector.protect(std::move(text));
}
// The benchmark drops the returned task and uses the result right after the call, so this too
// relies on the key being loaded already.
QCoro::Task<> openInto(OfflineDataProtector &protector, QString text, QString *out)
{
    *out = co_await protector.unprotect(std::move(text));
}

void BM_Seal2KbOrder(benchmark::State &state)
{
    Register reg;
    OfflineDataProtector &protector = reg.scope.get<OfflineDataProtector>();
    const QString text = orderText();
    wait(protector.protect(text)); // loads the key
    QString sealed;
    for (auto _ : state) {
        sealInto(protector, text, &sealed);
        benchmark::DoNotOptimize(sealed);
    }
    // The size of the plain text in UTF-8, not of the sealed text.
    state.counters["bytes"] = double(text.toUtf8().size());
}
BENCHMARK(BM_Seal2KbOrder)->Unit(benchmark::kMicrosecond);

void BM_Open2KbOrder(benchmark::State &state)
{
    Register reg;
    OfflineDataProtector &protector = reg.scope.get<OfflineDataProtector>();
    const QString text = orderText();
    // Also loads the key, which lets openInto finish within its call.
    const QString sealed = wait(protector.protect(text));
    QString opened;
    for (auto _ : state) {
        openInto(protector, sealed, &opened);
        benchmark::DoNotOptimize(opened);
    }
    // Compared once after the loop, so the check costs nothing in the figure, yet a text that was
    // never filled in or came back different is noticed.
    if (opened != text)
        state.SkipWithError("round trip failed");
}
BENCHMARK(BM_Open2KbOrder)->Unit(benchmark::kMicrosecond);

void BM_GetPending1000SealedRows(benchmark::State &state)
{
    Register reg;
    {
        sqlite3 *db = nullptr;
        sqlite3_open(reg.dbPath().toUtf8().constData(), &db);
        // Lays out the table with schema version 1 and readable orders, so that the queue has
        // something to upgrade. The BEGIN at the end puts the 1 000 inserts into one transaction;
        // committing each by itself would make the preparation far slower.
        sqlite3_exec(db,
                     "CREATE TABLE pending_orders (receipt_id TEXT PRIMARY KEY, order_data TEXT "
                     "NOT NULL, created_at TEXT NOT NULL); PRAGMA user_version = 1; BEGIN",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO pending_orders VALUES (?, ?, ?)", -1, &insert, nullptr);
        const QByteArray body = orderText().toUtf8();
        for (int i = 0; i < 1000; ++i) {
            const QByteArray id = QByteArray("R-") + QByteArray::number(i);
            // Not real times, but strings of equal length from "10:10000" to "10:10999", so that
            // sorting them as text gives the order of insertion.
            const QByteArray at = QByteArray("2026-01-15T10:") + QByteArray::number(10000 + i);
            // SQLITE_TRANSIENT makes SQLite take its own copy, since id and at are gone after each
            // pass. The length of -1 reads up to the terminating zero.
            sqlite3_bind_text(insert, 1, id.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, body.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, at.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        // Before the close, because sqlite3_close refuses to close a connection that still has an
        // open statement.
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    // Asked for only after the file is complete and closed, so that the queue finds the old schema
    // in it.
    OfflineQueue &queue = reg.scope.get<OfflineQueue>();
    waitVoid(queue.database()); // upgrades and seals the 1 000 rows
    for (auto _ : state) {
        QList<PendingOrder> rows = wait(queue.getPending());
        if (rows.size() != 1000)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_GetPending1000SealedRows)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Needed before the benchmarks run, because waiting for a task uses the Qt event loop.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
