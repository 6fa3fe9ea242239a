#pragma once

#include <QString>
#include <stdexcept>

// A JSON document that does not have the shape a reader requires; what() is the user-facing text.
class JsonReadError : public std::runtime_error
{
public:
    explicit JsonReadError(const QString &message) : std::runtime_error(message.toStdString()) {}
};
