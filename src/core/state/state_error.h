#pragma once

#include <QString>
#include <stdexcept>

// An operation refused because of the program's state; carries a fixed user-facing message.
class StateError : public std::runtime_error
{
public:
    explicit StateError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};
