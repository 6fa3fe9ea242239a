#pragma once

#include <QString>
#include <stdexcept>

// An operation this version refuses outright; what() is the fixed message for the operator.
class UnsupportedOperationError : public std::runtime_error
{
public:
    explicit UnsupportedOperationError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
};
