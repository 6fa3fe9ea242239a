/*
 * Sorts failed requests into kinds and builds the log text of the exception that carries them. The
 * classifier is a chain of tests in which the first match wins, so their order is part of the
 * result. The constructor composes the text once, so what() can return a pointer without building
 * anything.
 */
#include "core/api/http_error.h"

namespace
{

const char *kindName(HttpErrorKind kind)
{
    switch (kind) {
    case HttpErrorKind::Timeout:
        return "time-out";
    case HttpErrorKind::ConnectionError:
        return "connection error";
    case HttpErrorKind::BadResponse:
        return "bad response";
    case HttpErrorKind::Cancelled:
        return "cancelled";
    case HttpErrorKind::Other:
        break;
    }
    return "request failed";
}

} // namespace

HttpError::HttpError(HttpErrorKind kind, std::optional<int> status, nlohmann::ordered_json body,
                     QNetworkReply::NetworkError networkError, QString detail)
    : m_kind(kind), m_status(status), m_body(std::move(body)), m_networkError(networkError),
      m_detail(std::move(detail))
{
    // Kind BadResponse with status 404 and detail "gone" gives "bad response (HTTP 404): gone";
    // the status and detail parts drop out when absent.
    m_what = kindName(kind);
    if (m_status)
        m_what += " (HTTP " + std::to_string(*m_status) + ")";
    if (!m_detail.isEmpty())
        m_what += ": " + m_detail.toStdString();
}

HttpErrorKind classifyHttpFailure(QNetworkReply::NetworkError error, std::optional<int> status,
                                  bool cancelledByCaller)
{
    // Must come first: an aborted reply reports OperationCanceledError, which the next test would
    // call a time-out.
    if (cancelledByCaller)
        return HttpErrorKind::Cancelled;
    // Qt reports its own transfer time-out as an unmarked cancel.
    if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError)
        return HttpErrorKind::Timeout;
    // The status decides before Qt's error code does, so only a missing or 2xx status reaches the
    // switch.
    if (status && (*status < 200 || *status > 299))
        return HttpErrorKind::BadResponse;
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::SslHandshakeFailedError:
        return HttpErrorKind::ConnectionError;
    case QNetworkReply::RemoteHostClosedError:
        // A status means the connection was made and broke later, so it is not a connection
        // failure.
        return status ? HttpErrorKind::Other : HttpErrorKind::ConnectionError;
    default:
        return HttpErrorKind::Other;
    }
}
