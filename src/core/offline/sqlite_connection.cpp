/*
 * Keeps one SQLite handle and runs SQL through it. open() stores the handle only on success, so a
 * failed open leaves the connection closed. Statements from prepare() use the same handle, and
 * SQLite failures surface as SqliteError.
 */
#include "core/offline/sqlite_connection.h"

#include "core/offline/sqlite_error.h"

#include <sqlite3.h>

SqliteConnection::~SqliteConnection()
{
    close();
}

void SqliteConnection::open(const std::string &path)
{
    close();
    sqlite3 *db = nullptr;
    // One thread uses the connection, so SQLite's own locking of it is not needed.
    const int rc =
        sqlite3_open_v2(path.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // The text is copied before the close because it belongs to the handle, which SQLite
        // usually allocates even when opening fails.
        const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        throw SqliteError(rc, message);
    }
    sqlite3_extended_result_codes(db, 1);
    m_db = db;
}

void SqliteConnection::close()
{
    if (m_db) {
        // With statements still unfinalized, SQLite delays the real close until the last one is
        // finalized.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

void SqliteConnection::exec(std::string_view sql)
{
    // sqlite3_exec needs a terminating NUL, which a string_view does not promise.
    const std::string text(sql);
    char *error = nullptr;
    const int rc = sqlite3_exec(m_db, text.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const std::string message = error ? error : sqlite3_errmsg(m_db);
        sqlite3_free(error);
        throw SqliteError(rc, message);
    }
}

SqliteStatement SqliteConnection::prepare(std::string_view sql)
{
    return SqliteStatement(m_db, sql);
}

std::int64_t SqliteConnection::queryInteger(std::string_view sql)
{
    SqliteStatement statement(m_db, sql);
    return statement.step() ? statement.integer(0) : 0;
}
