#pragma once

#include <stdexcept>
#include <string>

// A failed SQLite call; the text is SQLite's own message and never holds bound values.
class SqliteError : public std::runtime_error
{
public:
    SqliteError(int code, const std::string &message)
        : std::runtime_error(message + " (code " + std::to_string(code) + ")"), m_code(code)
    {
    }
    int code() const { return m_code; }

private:
    int m_code;
};
