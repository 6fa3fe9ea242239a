/*
 * Sets up a program scope on fake platform services and gives tests direct SQLite access to the
 * database file. ProgramRun keeps handles to the fakes so a test can steer them while the program
 * runs. RawDatabase reports SQL errors as test failures and carries on, so its callers get empty
 * results instead of exceptions.
 */
#include "offline_fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

ProgramRun::ProgramRun(const QString &databaseDir, QMap<QString, QString> secrets)
{
    scope.provide<AppPaths>(std::make_unique<FixedDatabaseDir>(databaseDir));
    auto store = std::make_unique<FakeSecureStore>();
    // Secrets go in before the store is handed over, so the first key lookup already finds them.
    store->values = std::move(secrets);
    secureStore = scope.provide<SecureStore>(std::move(store));
    random = scope.provide<SecureRandom>(std::make_unique<FakeSecureRandom>());
    clock = scope.provide<Clock>(std::make_unique<FakeClock>());
    connectivity = scope.provide<ConnectivityMonitor>(std::make_unique<FakeConnectivityMonitor>());
}

RawDatabase::RawDatabase(const QString &path)
{
    // Creates the file if it is missing, so a mistyped path gives an empty database instead of a
    // failure.
    if (sqlite3_open(path.toUtf8().constData(), &m_db) != SQLITE_OK)
        ADD_FAILURE() << "cannot open " << path.toStdString();
}

RawDatabase::~RawDatabase()
{
    sqlite3_close_v2(m_db);
}

void RawDatabase::exec(const std::string &sql)
{
    char *error = nullptr;
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        ADD_FAILURE() << sql << ": " << (error ? error : "?");
        // SQLite allocates the message, so it has to be released with sqlite3_free.
        sqlite3_free(error);
    }
}

std::vector<QStringList> RawDatabase::rows(const std::string &sql)
{
    std::vector<QStringList> out;
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(m_db);
        return out;
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
        QStringList row;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            // The type is asked before the text is fetched, since fetching may convert the value.
            // NULL becomes kNull, which keeps it apart from an empty text.
            if (sqlite3_column_type(statement, i) == SQLITE_NULL)
                row << kNull;
            else
                row << QString::fromUtf8(
                    reinterpret_cast<const char *>(sqlite3_column_text(statement, i)));
        }
        out.push_back(row);
    }
    sqlite3_finalize(statement);
    return out;
}

QString RawDatabase::value(const std::string &sql)
{
    const auto all = rows(sql);
    // Gives the first column of the first row, or a null QString when the query returns no rows or
    // fails.
    return all.empty() || all.front().isEmpty() ? QString() : all.front().front();
}

QStringList RawDatabase::tables()
{
    QStringList names;
    for (const QStringList &row :
         rows("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))
        names << row.front();
    return names;
}
