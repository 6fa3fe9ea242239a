/*
 * Keeps queued orders, and a cache of products and categories, in a local SQLite file, with the
 * order texts sealed. The operations first await database(), which opens and migrates the file and
 * seals plain order texts left in it. They then hand a job to m_worker, the thread that owns the
 * connection. Jobs work on captured copies and return UTF-8 structs, numbers or JSON, while
 * sealing and opening of texts happen outside them. Lists to be cached are checked and converted
 * before the database is awaited.
 */
#include "core/offline/offline_queue.h"

#include "core/format/decimal_text.h"
#include "core/offline/offline_data_protector.h"
#include "core/offline/sealed_envelope.h"
#include "core/offline/sqlite_error.h"
#include "core/platform/app_paths.h"
#include "core/state/app_scope.h"

#include <QDir>
#include <algorithm>
#include <cmath>
#include <limits>
#include <sqlite3.h>
#include <stdexcept>
#include <vector>

namespace
{

using Json = nlohmann::ordered_json;

// The table as a new file gets it. The columns status and last_error come last, where ALTER TABLE
// puts them in an upgraded file, so both routes end with the same layout.
constexpr std::string_view kCreatePendingOrders = "CREATE TABLE pending_orders ("
                                                  "receipt_id TEXT PRIMARY KEY, "
                                                  "order_data TEXT NOT NULL, "
                                                  "created_at TEXT NOT NULL, "
                                                  "status TEXT NOT NULL DEFAULT 'pending', "
                                                  "last_error TEXT)";
// Used for new files and for upgrades from version 1. A column added only here would not reach
// files that already have the table.
constexpr std::string_view kCreateProducts = "CREATE TABLE pos_local_products ("
                                             "id TEXT PRIMARY KEY, "
                                             "sku TEXT NOT NULL, "
                                             "name TEXT NOT NULL, "
                                             "price REAL NOT NULL, "
                                             "stock INTEGER NOT NULL, "
                                             "category_id TEXT, "
                                             "image_url TEXT)";
constexpr std::string_view kCreateCategories = "CREATE TABLE pos_local_categories ("
                                               "id TEXT PRIMARY KEY, "
                                               "name TEXT NOT NULL)";

struct StoredText {
    std::string receiptId;
    std::string orderData;
};

// One queue row as read on the worker thread; getPending() converts it to QString and opens its
// text afterwards.
struct PendingRow {
    std::string receiptId;
    std::string orderData;
    std::string createdAt;
    std::string status;
    std::optional<std::string> lastError;
};

// A product after checking and conversion. An absent categoryId or imageUrl is stored as NULL.
struct ProductRow {
    std::string id;
    std::string sku;
    std::string name;
    double price = 0;
    std::int64_t stock = 0;
    std::optional<std::string> categoryId;
    std::optional<std::string> imageUrl;
};

struct CategoryRow {
    std::string id;
    std::string name;
};

QString fromUtf8(const std::string &text)
{
    // Passing the size keeps a text with an embedded zero byte whole.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::string toUtf8(const QString &text)
{
    return text.toStdString();
}

// Runs `work` inside one transaction; any failure rolls everything back.
template <typename Work> void inTransaction(SqliteConnection &db, Work &&work)
{
    // IMMEDIATE takes the write lock at once, so a locked database fails here, before work() has
    // run, and not at its first write.
    db.exec("BEGIN IMMEDIATE");
    try {
        work();
        db.exec("COMMIT");
    } catch (...) {
        // SQLite ends the transaction itself after some errors, such as a full disk, and a
        // ROLLBACK would then fail. The result of sqlite3_exec() is ignored so that the first
        // exception is the one that gets out.
        if (!sqlite3_get_autocommit(db.handle()))
            sqlite3_exec(db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

// Creates or upgrades the schema to the current version in one transaction.
void migrate(SqliteConnection &db)
{
    // SQLite reports 0 for a file in which the version was never set, which is how a new database
    // is recognised.
    const std::int64_t version = db.queryInteger("PRAGMA user_version");
    if (version >= OfflineQueue::kSchemaVersion)
        return;
    inTransaction(db, [&] {
        if (version == 0) {
            db.exec(kCreatePendingOrders);
            db.exec(kCreateProducts);
            db.exec(kCreateCategories);
        } else {
            // The steps add up: version 1 gets the two cache tables and both columns, version 2
            // only the columns.
            if (version < 2) {
                db.exec(kCreateProducts);
                db.exec(kCreateCategories);
            }
            if (version < 3) {
                // SQLite adds a NOT NULL column only with a non-null default. Existing rows
                // thereby become 'pending', so getPending() returns them.
                db.exec("ALTER TABLE pending_orders ADD COLUMN status TEXT NOT NULL DEFAULT "
                        "'pending'");
                db.exec("ALTER TABLE pending_orders ADD COLUMN last_error TEXT");
            }
        }
        db.exec("PRAGMA user_version = 3");
    });
}

// Runs as a job on the worker thread and returns every queued text, so that openDatabase() can
// seal the plain ones. On failure the connection is closed before the exception leaves, so the
// next attempt does not start with a half-prepared one.
std::vector<StoredText> openAndReadTexts(SqliteConnection &db, const std::string &path)
{
    // sqlite3_config() must come before sqlite3_initialize(). The static runs the pair once per
    // process and keeps the result, so a failure here makes later openings throw as well.
    static const int initialised = [] {
        // No memory statistics: they take a global lock on every allocation. Refused (and
        // harmless) when SQLite was started elsewhere already.
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return sqlite3_initialize();
    }();
    if (initialised != SQLITE_OK)
        throw SqliteError(initialised, "Cannot initialise SQLite");
    try {
        db.open(path);
        // Write-ahead logging: a commit is atomic even when the process is killed mid-write.
        db.exec("PRAGMA journal_mode = WAL");
        migrate(db);
        std::vector<StoredText> rows;
        // There is no status filter, because failed rows need sealing too.
        SqliteStatement select = db.prepare("SELECT receipt_id, order_data FROM pending_orders");
        while (select.step())
            rows.push_back({select.text(0), select.text(1)});
        return rows;
    } catch (...) {
        db.close();
        throw;
    }
}

// The text under `key`, moved out of `object` (which the caller owns and drops afterwards).
std::string takeText(Json &object, const char *key, const char *what)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        throw std::invalid_argument(std::string(what) + " field \"" + key + "\" must be text.");
    // The reference points into the JSON value, so the move takes its buffer without a copy. The
    // same field must not be read again afterwards.
    return std::move(it->get_ref<std::string &>());
}

std::optional<std::string> takeOptionalText(Json &object, const char *key, const char *what)
{
    const auto it = object.find(key);
    // A missing key and an explicit null both mean no value here, while takeText() refuses both.
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw std::invalid_argument(std::string(what) + " field \"" + key +
                                    "\" must be text or null.");
    return std::move(it->get_ref<std::string &>());
}

// A missing, null or unreadable price becomes 0 and does not reject the list, whereas stockOf()
// throws for a value that is not a number. Text is accepted if parseDecimal() can read it.
double priceOf(const Json &object)
{
    const auto it = object.find("price");
    if (it == object.end() || it->is_null())
        return 0;
    if (it->is_number()) {
        const double value = it->get<double>();
        // SQLite stores NaN as NULL, which the NOT NULL price column would refuse.
        return std::isfinite(value) ? value : 0;
    }
    if (it->is_string())
        return parseDecimal(QString::fromStdString(it->get_ref<const std::string &>())).value_or(0);
    return 0; // true/false, lists and maps do not read as numbers
}

std::int64_t stockOf(const Json &object)
{
    const auto it = object.find("stock");
    if (it == object.end() || it->is_null())
        return 0;
    if (it->is_number_integer())
        return it->get<std::int64_t>();
    if (it->is_number_unsigned())
        return std::int64_t(std::min<std::uint64_t>(it->get<std::uint64_t>(),
                                                    std::numeric_limits<std::int64_t>::max()));
    if (it->is_number_float()) {
        // Cuts towards zero: 3.9 gives 3 and -3.9 gives -3. Infinity and NaN pass through trunc()
        // and are refused by the next check.
        const double value = std::trunc(it->get<double>());
        if (!std::isfinite(value))
            throw std::invalid_argument("Product field \"stock\" must be a finite number.");
        // Just inside the 64-bit range, which ends near 9.223e18. Converting a double beyond that
        // range is undefined behaviour, so 1e19 is first brought down to 9200000000000000000.
        constexpr double limit = 9.2e18;
        return std::int64_t(std::clamp(value, -limit, limit));
    }
    throw std::invalid_argument("Product field \"stock\" must be a number.");
}

// Moves the texts out of `products` into rows. The first bad entry throws and the rows built so
// far are dropped, so the caller gets the whole list or nothing.
std::vector<ProductRow> productRows(Json &products)
{
    if (!products.is_array())
        throw std::invalid_argument("The products to cache must be a list.");
    std::vector<ProductRow> rows;
    rows.reserve(products.size());
    for (Json &product : products) {
        if (!product.is_object())
            throw std::invalid_argument("Every product to cache must be a map.");
        ProductRow row;
        row.id = takeText(product, "id", "Product");
        row.sku = takeText(product, "sku", "Product");
        row.name = takeText(product, "name", "Product");
        row.price = priceOf(product);
        row.stock = stockOf(product);
        row.categoryId = takeOptionalText(product, "category_id", "Product");
        row.imageUrl = takeOptionalText(product, "image_url", "Product");
        rows.push_back(std::move(row));
    }
    return rows;
}

// Works like productRows(), but both fields are required text. An empty list is valid and gives no
// rows.
std::vector<CategoryRow> categoryRows(Json &categories)
{
    if (!categories.is_array())
        throw std::invalid_argument("The categories to cache must be a list.");
    std::vector<CategoryRow> rows;
    rows.reserve(categories.size());
    for (Json &category : categories) {
        if (!category.is_object())
            throw std::invalid_argument("Every category to cache must be a map.");
        std::string id = takeText(category, "id", "Category");
        rows.push_back({std::move(id), takeText(category, "name", "Category")});
    }
    return rows;
}

// SQLite keeps bindings when a statement is reset, so NULL is bound explicitly. Otherwise a
// product without a category could take over the one bound for the product before it.
void bindOptional(SqliteStatement &statement, int index, const std::optional<std::string> &text)
{
    if (text)
        statement.bindStatic(index, *text);
    else
        statement.bindNull(index);
}

// Chooses the JSON type from the stored value, as SQLite types each value and not just the column.
// A price of 5 comes back as 5.0 because its column is REAL, a stock of 5 as the integer 5.
Json columnValue(const SqliteStatement &statement, int column)
{
    switch (statement.columnType(column)) {
    case SQLITE_INTEGER:
        return statement.integer(column);
    case SQLITE_FLOAT:
        return statement.real(column);
    case SQLITE_NULL:
        return nullptr;
    default:
        return statement.text(column);
    }
}

} // namespace

OfflineQueue::OfflineQueue(AppScope &scope) : m_scope(scope) {}

OfflineQueue::~OfflineQueue() = default;

// Has to be awaited before a job that uses the tables. After a successful opening it returns at
// once; until then callers go through the shared attempt, so that overlapping first operations do
// not each open the file.
QCoro::Task<> OfflineQueue::database()
{
    if (m_opening.succeeded())
        co_return;
    co_await m_opening.join([this] { return openDatabase(); });
}

QCoro::Task<> OfflineQueue::openDatabase()
{
    // The path is worked out here and copied into the job, which therefore does not touch the
    // scope from the worker thread.
    const std::string path =
        toUtf8(QDir(m_scope.get<AppPaths>().databaseDir()).filePath(fileName()));
    auto opening = m_worker.run<std::vector<StoredText>>(
        [path](SqliteConnection &db) { return openAndReadTexts(db, path); });
    const std::vector<StoredText> rows = co_await std::move(opening);

    // Rows written before sealing existed are sealed now, one after another.
    std::exception_ptr failure;
    try {
        OfflineDataProtector &protector = m_scope.get<OfflineDataProtector>();
        for (const StoredText &row : rows) {
            const QString plain = fromUtf8(row.orderData);
            // Each row is updated on its own, so if sealing stops halfway, the rows already done
            // are recognised here and skipped at the next opening.
            if (OfflineDataProtector::isProtected(plain))
                continue;
            const std::string sealed = toUtf8(co_await protector.protect(plain));
            const std::string receiptId = row.receiptId;
            auto update = m_worker.run<void>([sealed, receiptId](SqliteConnection &db) {
                db.prepare("UPDATE pending_orders SET order_data = ? WHERE receipt_id = ?")
                    .bind(1, sealed)
                    .bind(2, receiptId)
                    .run();
            });
            co_await std::move(update);
        }
    } catch (const DatabaseClosedError &) {
        throw; // the queue is gone: nothing left to close
    } catch (...) {
        // C++ does not allow co_await inside a handler, so the exception is kept and the
        // connection is closed after the try block.
        failure = std::current_exception();
    }
    if (failure) {
        // Not kept open: the next operation opens the file again.
        co_await m_worker.run<void>([](SqliteConnection &db) { db.close(); });
        std::rethrow_exception(failure);
    }
}

QCoro::Task<QList<PendingOrder>> OfflineQueue::getPending()
{
    co_await database();
    std::vector<PendingRow> rows =
        co_await m_worker.run<std::vector<PendingRow>>([](SqliteConnection &db) {
            // Failed rows are left out. The column created_at is compared as text, so the order is
            // by time only while the timestamps share one sortable format.
            SqliteStatement select = db.prepare(
                "SELECT * FROM pending_orders WHERE status = 'pending' ORDER BY created_at ASC");
            // Positions are looked up by name, since SELECT * returns columns in table order. A
            // position still at -1 means the column was not found, which is checked before a row
            // is read.
            int receiptId = -1, orderData = -1, createdAt = -1, status = -1, lastError = -1;
            for (int i = 0; i < select.columnCount(); ++i) {
                const std::string name = select.columnName(i);
                if (name == "receipt_id")
                    receiptId = i;
                else if (name == "order_data")
                    orderData = i;
                else if (name == "created_at")
                    createdAt = i;
                else if (name == "status")
                    status = i;
                else if (name == "last_error")
                    lastError = i;
            }
            if (receiptId < 0 || orderData < 0 || createdAt < 0 || status < 0 || lastError < 0)
                throw std::runtime_error("pending_orders lacks a column of the current schema.");
            std::vector<PendingRow> out;
            while (select.step()) {
                PendingRow row;
                row.receiptId = select.text(receiptId);
                row.orderData = select.text(orderData);
                row.createdAt = select.text(createdAt);
                row.status = select.text(status);
                // NULL becomes no value, which stays distinct from an empty message.
                if (!select.isNull(lastError))
                    row.lastError = select.text(lastError);
                out.push_back(std::move(row));
            }
            return out;
        });

    // The key first: without it no row can be judged. With it, one row that does not open must
    // not hold up the others, so each keeps its own error.
    OfflineDataProtector &protector = m_scope.get<OfflineDataProtector>();
    // Plain texts need no key, so an empty queue or one with only plain rows does not ask for it.
    if (std::any_of(rows.begin(), rows.end(), [](const PendingRow &row) {
            return OfflineDataProtector::isProtected(fromUtf8(row.orderData));
        })) {
        co_await protector.loadKey();
    }

    QList<PendingOrder> result;
    result.reserve(qsizetype(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        PendingOrder order;
        order.receiptId = fromUtf8(rows[i].receiptId);
        try {
            auto opening = protector.unprotect(fromUtf8(rows[i].orderData));
            order.orderData = co_await std::move(opening);
        } catch (const SealingUnavailableError &) {
            // Handlers are tried in order, so this one must stand before the general one: it ends
            // the whole call, where the other marks a single row.
            throw;
        } catch (const std::exception &e) {
            // The order stays in the list without its text, so callers have to look at openError
            // before they use orderData.
            order.openError = QString::fromUtf8(e.what());
        }
        order.createdAt = fromUtf8(rows[i].createdAt);
        order.status = fromUtf8(rows[i].status);
        if (rows[i].lastError)
            order.lastError = fromUtf8(*rows[i].lastError);
        result.append(std::move(order));
    }
    co_return result;
}

// A synced order is deleted, not flagged, so it leaves getPendingCount() too. For an unknown id
// the DELETE matches no row, which SQLite does not count as an error.
QCoro::Task<> OfflineQueue::markSynced(QString receiptId)
{
    co_await database();
    const std::string id = toUtf8(receiptId);
    auto remove = m_worker.run<void>([id](SqliteConnection &db) {
        db.prepare("DELETE FROM pending_orders WHERE receipt_id = ?").bind(1, id).run();
    });
    co_await std::move(remove);
}

// The row is kept, but its new status takes it out of getPending(). Without a message last_error
// is set to NULL, so the text of an earlier failure does not remain.
QCoro::Task<> OfflineQueue::markFailed(QString receiptId, std::optional<QString> message)
{
    co_await database();
    const std::string id = toUtf8(receiptId);
    std::optional<std::string> text;
    if (message)
        text = toUtf8(*message);
    auto update = m_worker.run<void>([id, text](SqliteConnection &db) {
        if (text) {
            db.prepare("UPDATE pending_orders SET status = ?, last_error = ? WHERE receipt_id = ?")
                .bind(1, std::string_view("failed"))
                .bind(2, *text)
                .bind(3, id)
                .run();
        } else {
            db.prepare(
                  "UPDATE pending_orders SET status = ?, last_error = NULL WHERE receipt_id = ?")
                .bind(1, std::string_view("failed"))
                .bind(2, id)
                .run();
        }
    });
    co_await std::move(update);
}

QCoro::Task<int> OfflineQueue::getPendingCount()
{
    co_await database();
    co_return co_await m_worker.run<int>([](SqliteConnection &db) {
        // Two pending rows and one failed row give 3, as the status is not looked at.
        return int(db.queryInteger("SELECT COUNT(*) as count FROM pending_orders"));
    });
}

QCoro::Task<> OfflineQueue::cacheProducts(nlohmann::ordered_json products)
{
    // Checked before anything is written, so a bad entry leaves the cache as it was.
    std::vector<ProductRow> rows = productRows(products);
    // The texts have been moved into the rows; this frees the rest of the JSON now, not when the
    // write has finished.
    products = nullptr;
    co_await database();
    // The job owns the rows while it waits its turn. The inner lambda may capture by reference
    // because inTransaction() calls it before returning.
    auto write = m_worker.run<void>([rows = std::move(rows)](SqliteConnection &db) {
        inTransaction(db, [&] {
            // A product with a known id is replaced and a new one is added, but products absent
            // from the list stay cached. If an id occurs twice, the later entry wins.
            SqliteStatement insert =
                db.prepare("INSERT OR REPLACE INTO pos_local_products "
                           "(id, sku, name, price, stock, category_id, image_url) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)");
            for (const ProductRow &row : rows) {
                insert.bindStatic(1, row.id)
                    .bindStatic(2, row.sku)
                    .bindStatic(3, row.name)
                    .bind(4, row.price)
                    .bind(5, row.stock);
                bindOptional(insert, 6, row.categoryId);
                bindOptional(insert, 7, row.imageUrl);
                insert.run();
                // SQLite refuses new bindings on a statement that has been stepped and not reset,
                // so the second row would fail without this.
                insert.reset();
            }
        });
    });
    co_await std::move(write);
}

// Follows the same steps as cacheProducts(), so a bad entry throws before the database is opened.
// An empty list changes no rows and does not clear the cache.
QCoro::Task<> OfflineQueue::cacheCategories(nlohmann::ordered_json categories)
{
    std::vector<CategoryRow> rows = categoryRows(categories);
    categories = nullptr;
    co_await database();
    auto write = m_worker.run<void>([rows = std::move(rows)](SqliteConnection &db) {
        inTransaction(db, [&] {
            SqliteStatement insert =
                db.prepare("INSERT OR REPLACE INTO pos_local_categories (id, name) VALUES (?, ?)");
            for (const CategoryRow &row : rows) {
                insert.bindStatic(1, row.id).bindStatic(2, row.name);
                insert.run();
                insert.reset();
            }
        });
    });
    co_await std::move(write);
}

// Returns one object per row, keyed by column name, so the keys are those cacheProducts() reads.
// The query has no ORDER BY, so callers must not rely on the order.
QCoro::Task<nlohmann::ordered_json> OfflineQueue::getCachedProducts()
{
    co_await database();
    co_return co_await m_worker.run<Json>([](SqliteConnection &db) {
        SqliteStatement select = db.prepare("SELECT * FROM pos_local_products");
        const int columns = select.columnCount();
        std::vector<std::string> names;
        for (int i = 0; i < columns; ++i)
            names.push_back(select.columnName(i));
        // Starts as an array so that an empty cache gives [] and not null.
        Json rows = Json::array();
        while (select.step()) {
            // Column names are unique, so members are appended without a lookup.
            Json::object_t members;
            members.reserve(size_t(columns));
            for (int i = 0; i < columns; ++i)
                members.emplace_back(names[size_t(i)], columnValue(select, i));
            rows.push_back(Json(std::move(members)));
        }
        return rows;
    });
}
