// Rewrites the product cache in a loop until it is killed. Prints "begin <n>" right before
// generation n is handed to the database and "done <n>" once it is committed.
#include "core/offline/offline_queue.h"
#include "core/platform/fakes/fake_app_paths.h"
#include "core/platform/fakes/fake_secure_random.h"
#include "core/platform/fakes/fake_secure_store.h"
#include "core/state/app_scope.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <cstdio>
#include <cstdlib>

namespace
{

// Points the database at the folder given on the command line, so the process that starts this
// writer can open the same file afterwards.
class GivenDatabaseDir : public FakeAppPaths
{
public:
    explicit GivenDatabaseDir(QString dir) : m_dir(std::move(dir)) {}
    QString databaseDir() const override { return m_dir; }

private:
    QString m_dir;
};

// Each row carries n in both name and price, so a table mixing two generations shows up as more
// than one group. In generation 3, row 51 is p51, SKU-51, "gen 3", price 3 and stock 1.
nlohmann::ordered_json generation(int n, int rows)
{
    nlohmann::ordered_json products = nlohmann::ordered_json::array();
    for (int i = 0; i < rows; ++i) {
        products.push_back({{"id", "p" + std::to_string(i)},
                            {"sku", "SKU-" + std::to_string(i)},
                            {"name", "gen " + std::to_string(n)},
                            {"price", n},
                            {"stock", i % 50}});
    }
    return products;
}

QCoro::Task<> writeForever(OfflineQueue *queue, int rows, int first)
{
    for (int n = first;; ++n) {
        nlohmann::ordered_json products = generation(n, rows);
        std::printf("begin %d\n", n);
        // Output to a pipe is buffered in blocks. Without the flush a kill would lose the line,
        // and the reader could not tell which write was under way.
        std::fflush(stdout);
        try {
            auto write = queue->cacheProducts(std::move(products));
            co_await std::move(write);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "write failed: %s\n", e.what());
            // A failed write ends the process, so "done" is printed only after a write that
            // succeeded.
            std::exit(2);
        }
        std::printf("done %d\n", n);
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: offline_cache_writer <database dir> <rows> <first generation>\n");
        return 1;
    }
    AppScope scope;
    scope.provide<AppPaths>(std::make_unique<GivenDatabaseDir>(QString::fromLocal8Bit(argv[1])));
    scope.provide<SecureStore>(std::make_unique<FakeSecureStore>());
    scope.provide<SecureRandom>(std::make_unique<FakeSecureRandom>());
    // QCoro runs the coroutine at once up to its first suspension, and the event loop in exec()
    // resumes it from there. The scope outlives that loop, which keeps the queue pointer valid.
    writeForever(&scope.get<OfflineQueue>(), std::atoi(argv[2]), std::atoi(argv[3]));
    return app.exec();
}
