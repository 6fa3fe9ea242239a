#pragma once

#include "core/offline/sqlite_statement.h"

#include <string>
#include <string_view>

struct sqlite3;

// One SQLite connection; used only by the thread that runs the database jobs.
class SqliteConnection
{
public:
    SqliteConnection() = default;
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    // Opens (creating when missing) the file at `path`, UTF-8.
    void open(const std::string &path);
    void close();
    bool isOpen() const { return m_db != nullptr; }

    // Runs statements without parameters (schema steps, transaction control).
    void exec(std::string_view sql);
    SqliteStatement prepare(std::string_view sql);
    // The first column of the first row as an integer; 0 when there is no row.
    std::int64_t queryInteger(std::string_view sql);

    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};
