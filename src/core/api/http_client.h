#pragma once

#include "core/api/http_cancel_token.h"
#include "core/api/http_client_config.h"
#include "core/api/http_error.h"
#include "core/api/tls_configuration.h"

#include <QByteArray>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

class AppScope;
class ApiSessionNotifier;
class HttpStream;

// Checks the compiled back-office URL before anything starts; throws StateError with the
// reason when it is not an absolute, non-loopback https URL.
void validateDesktopConfiguration(const QString &baseUrl);

using HttpQuery = QList<std::pair<QString, QString>>;
using HttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

// What a caller may add to one request.
struct HttpRequestOptions {
    HttpHeaders headers;                   // replaced by the session headers of the same name
    std::optional<HttpCancelToken> cancel; // lets the caller cancel the request
};

// A successful reply: its status (200-299) and decoded JSON body. An empty body is null; so is a
// body that is not JSON (`bodyNotJson`), which only a reader that needs the body refuses.
struct HttpReply {
    int status = 0;
    nlohmann::ordered_json body;
    bool bodyNotJson = false;
};

// httpClientProvider: the one client for back-office calls. Paths are relative to the base URL,
// bodies and replies are JSON. Every status 200-299 is a success, whatever its body: an empty
// body or one that is not JSON is null. Every request carries the default headers and the
// session headers read when it starts; a 401 reply clears the session. Failures throw HttpError;
// ApiException::fromHttpError turns them into the operator's text.
class HttpClient : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kTransferTimeout{10000};
    // How long the connections of plain requests are kept before they are made anew, at the
    // next moment no request runs. The TLS library keeps every session the server gives a new
    // connection for as long as the connections' shared context lives (two hours and more), so
    // a long day of reconnects would otherwise keep growing the memory.
    static constexpr std::chrono::milliseconds kConnectionRefresh{std::chrono::minutes(5)};

    explicit HttpClient(AppScope &scope);
    HttpClient(HttpClientConfig config, ApiSessionNotifier &session,
               std::chrono::milliseconds transferTimeout = kTransferTimeout,
               std::chrono::milliseconds connectionRefresh = kConnectionRefresh);
    ~HttpClient() override;

    QCoro::Task<nlohmann::ordered_json> get(QString path, HttpQuery query = {},
                                            HttpRequestOptions options = {});
    QCoro::Task<nlohmann::ordered_json> post(QString path, nlohmann::ordered_json body = {},
                                             HttpRequestOptions options = {});
    QCoro::Task<nlohmann::ordered_json> patch(QString path, nlohmann::ordered_json body = {},
                                              HttpRequestOptions options = {});
    QCoro::Task<nlohmann::ordered_json> del(QString path, nlohmann::ordered_json body = {},
                                            HttpRequestOptions options = {});

    // Any verb; `body` null sends no body.
    QCoro::Task<nlohmann::ordered_json> send(QByteArray verb, QString path, HttpQuery query,
                                             nlohmann::ordered_json body,
                                             HttpRequestOptions options);
    // As send(), for callers that branch on which success status came back or must tell an
    // empty body from one that is not JSON.
    QCoro::Task<HttpReply> sendForReply(QByteArray verb, QString path, HttpQuery query,
                                        nlohmann::ordered_json body, HttpRequestOptions options);

    // A GET whose body is read as it arrives, with no transfer time-out (for long quiet streams).
    // Returns once the reply's headers show a 2xx status; other outcomes throw HttpError as for
    // the plain verbs (including the 401 rule).
    QCoro::Task<std::unique_ptr<HttpStream>> openStream(QString path, HttpQuery query = {},
                                                        HttpRequestOptions options = {});

    const QUrl &baseUrl() const { return m_baseUrl; }

private:
    friend class HttpStream;

    QNetworkRequest buildRequest(const QString &path, const HttpQuery &query,
                                 const HttpHeaders &headers, std::optional<QString> *token) const;
    // The failure of a finished reply (and the 401 rule), or none when it succeeded.
    std::optional<HttpError> failureOf(QNetworkReply *reply, const QByteArray &body,
                                       const std::optional<QString> &sentToken);
    void applyUnauthorizedRule(const std::optional<int> &status,
                               const std::optional<QString> &sentToken);
    // Counts `reply` among the plain requests' replies until it is deleted.
    void trackReply(QNetworkReply *reply);
    void refreshConnectionsWhenIdle();

    QUrl m_baseUrl;
    ApiSessionNotifier &m_session;
    std::chrono::milliseconds m_transferTimeout;
    LazyTlsConfiguration m_tls;
    std::chrono::milliseconds m_connectionRefresh;
    QElapsedTimer m_connectionsAge; // since the plain requests' connections were last dropped
    int m_repliesAlive = 0;         // of m_manager
    QNetworkAccessManager m_manager;
    // Streams stay open for long, so they have their own connections, never dropped under them.
    QNetworkAccessManager m_streamManager;
};
