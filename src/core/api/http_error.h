#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QString>
#include <exception>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// What went wrong with a request, in the terms callers branch on.
enum class HttpErrorKind {
    Timeout,         // no traffic within the transfer time-out (transient)
    ConnectionError, // no connection could be made (refused, DNS, TLS handshake, ...)
    BadResponse,     // the server answered with a status outside 200-299
    Cancelled,       // the caller cancelled the request
    Other,           // anything else (broken transfer, unreadable success reply, ...)
};

// A failed HTTP client call: its kind, the HTTP status and decoded body when there was a reply.
// what() is a short technical description for logs; ApiException gives the user's text.
class HttpError : public std::exception
{
public:
    HttpError(HttpErrorKind kind, std::optional<int> status, nlohmann::ordered_json body,
              QNetworkReply::NetworkError networkError, QString detail);

    HttpErrorKind kind() const { return m_kind; }
    // The HTTP status of the reply, when one arrived.
    std::optional<int> status() const { return m_status; }
    bool hasStatus(int status) const { return m_status && *m_status == status; }
    // The decoded reply body (null when there was none or it was empty).
    const nlohmann::ordered_json &body() const { return m_body; }
    QNetworkReply::NetworkError networkError() const { return m_networkError; }
    const QString &detail() const { return m_detail; }

    const char *what() const noexcept override { return m_what.c_str(); }

private:
    HttpErrorKind m_kind;
    std::optional<int> m_status;
    nlohmann::ordered_json m_body;
    QNetworkReply::NetworkError m_networkError;
    QString m_detail;
    std::string m_what;
};

// Sorts a finished reply's outcome into a kind. `cancelledByCaller` is set by the client before
// it aborts a reply on the caller's behalf; `status` is the HTTP status if a reply arrived.
HttpErrorKind classifyHttpFailure(QNetworkReply::NetworkError error, std::optional<int> status,
                                  bool cancelledByCaller);
