#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// A prepared statement; values are always bound as parameters (1-based), never spliced.
class SqliteStatement
{
public:
    SqliteStatement(sqlite3 *db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    SqliteStatement &bind(int index, std::string_view text);
    // Binds without copying: `text` must stay unchanged until the statement is reset.
    SqliteStatement &bindStatic(int index, const std::string &text);
    SqliteStatement &bind(int index, double value);
    SqliteStatement &bind(int index, std::int64_t value);
    SqliteStatement &bindNull(int index);

    // Runs one step; true while a row is available.
    bool step();
    // Runs the statement to its end (for statements without rows).
    void run();
    // Ready to bind and run again.
    void reset();

    int columnCount() const;
    std::string columnName(int column) const;
    // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL.
    int columnType(int column) const;
    bool isNull(int column) const;
    std::string text(int column) const;
    double real(int column) const;
    std::int64_t integer(int column) const;

private:
    [[noreturn]] void fail(int code) const;

    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};
