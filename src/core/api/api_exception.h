#pragma once

#include <QString>
#include <exception>
#include <string>

class HttpError;

// A failed server call in the operator's terms: the server's error code and the text to show.
class ApiException : public std::exception
{
public:
    ApiException(QString code, QString message);

    // The one mapping from a client failure to user text.
    [[nodiscard]] static ApiException fromHttpError(const HttpError &error);

    const QString &code() const { return m_code; }
    const QString &message() const { return m_message; }
    // The message, so generic failure handlers show the operator's text.
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    QString m_code;
    QString m_message;
    std::string m_what;
};
