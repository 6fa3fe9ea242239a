/*
 * Sends JSON requests to the back office and turns each outcome into a decoded body or a thrown
 * HttpError. The verb methods go through send(), which keeps only the body of what sendForReply()
 * returns; openStream() runs beside them on its own connection manager. Both paths build the
 * request with buildRequest(), which hands back the token it sent, and pass that token to
 * failureOf() so that a 401 clears only the matching session. Both suspend while the network
 * works, so they check that the client still exists before using its members again.
 */
#include "core/api/http_client.h"

#include "core/api/api_session_notifier.h"
#include "core/api/http_body.h"
#include "core/api/http_stream.h"
#include "core/api/network_reply_ptr.h"
#include "core/api/tls_configuration.h"
#include "core/state/app_scope.h"
#include "core/state/signal_or_gone.h"
#include "core/state/state_error.h"

#include <QCoroNetworkReply>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QUrl>

void validateDesktopConfiguration(const QString &baseUrl)
{
    // Tolerant parsing accepts a bare "shop/api" as a valid relative URL, so isValid() alone is
    // not enough: the scheme and the host must be present too.
    const QUrl url(baseUrl, QUrl::TolerantMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        throw StateError(QStringLiteral("VUVEROR_BASE_URL must be an absolute URL."));
    // QUrl lower-cases the scheme while parsing, so "HTTPS" passes this exact comparison.
    if (url.scheme() != QLatin1String("https"))
        throw StateError(
            QStringLiteral("Production POS builds require an HTTPS VUVEROR_BASE_URL."));
    // host() returns an IPv6 address without its brackets, so "[::1]" in the URL is compared as
    // "::1".
    const QString host = url.host();
    if (host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1") ||
        host == QLatin1String("::1"))
        throw StateError(
            QStringLiteral("Production POS builds cannot use a loopback VUVEROR_BASE_URL."));
}

namespace
{

// Set by capReplySize() before it aborts and read by failureOf(); without it an oversized reply
// would look like any other aborted one.
constexpr const char *kTooLargeProperty = "vidivoReplyTooLarge";

// No status counts as no success, which lets openStream() use this test to wait until the headers
// are in.
bool isSuccess(const std::optional<int> &status)
{
    return status && *status >= 200 && *status <= 299;
}

// Keeps a reply's body within the client's memory limit.
void capReplySize(QNetworkReply *reply)
{
    // The reply is also the context object, so the connection ends with it. Exactly 67108864 bytes
    // still pass; one more aborts.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply](qint64 received, qint64) {
                         if (received > HttpBody::kMaxBytes && reply->isRunning()) {
                             // Must come before abort(), which can finish the reply at once and so
                             // let the waiting code look for the mark.
                             reply->setProperty(kTooLargeProperty, true);
                             reply->abort();
                         }
                     });
}

// The pairs ("q", "a+b c") and ("n", "5") give "q=a%2Bb%20c&n=5". List order and repeated keys are
// kept.
QByteArray encodeQuery(const HttpQuery &query)
{
    // Every reserved character is escaped ('+' included, which servers read as a blank).
    QByteArray encoded;
    for (const auto &[key, value] : query) {
        if (!encoded.isEmpty())
            encoded += '&';
        encoded += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    return encoded;
}

QByteArray encodeBody(const nlohmann::ordered_json &body)
{
    // Null means no body at all, while an empty object is still sent as "{}".
    if (body.is_null())
        return {};
    // Text stays UTF-8 instead of being escaped to ASCII. The replace handler substitutes invalid
    // bytes; the default handler would throw.
    return QByteArray::fromStdString(
        body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

} // namespace

HttpClient::HttpClient(AppScope &scope)
    : HttpClient(scope.get<HttpClientConfig>(), scope.get<ApiSessionNotifier>())
{
}

// The notifier is kept by reference, so it must outlive the client.
HttpClient::HttpClient(HttpClientConfig config, ApiSessionNotifier &session,
                       std::chrono::milliseconds transferTimeout,
                       std::chrono::milliseconds connectionRefresh)
    : m_baseUrl(config.baseUrl), m_session(session), m_transferTimeout(transferTimeout),
      m_tls(config.extraCaFile), m_connectionRefresh(connectionRefresh)
{
    for (QNetworkAccessManager *manager : {&m_manager, &m_streamManager}) {
        // A redirect keeps the request's headers, so it is followed only within the same
        // origin: the bearer token never goes to another host.
        manager->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
        // The request coroutines still read status, error and body after finished(), so the
        // manager must not delete replies by itself.
        manager->setAutoDeleteReplies(false);
    }
    m_connectionsAge.start();
}

HttpClient::~HttpClient() = default;

QNetworkRequest HttpClient::buildRequest(const QString &path, const HttpQuery &query,
                                         const HttpHeaders &headers,
                                         std::optional<QString> *token) const
{
    QUrl url = m_baseUrl;
    QString basePath = url.path();
    // Base path "/api/" with "sales" or "/sales" gives "/api/sales" in both cases. setPath() takes
    // decoded text, so a '?' inside `path` would be escaped; parameters belong in `query`.
    while (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    url.setPath(basePath + (path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path));
    // StrictMode takes the text as already encoded, so "%2B" is not escaped a second time. With an
    // empty list, a query in the base URL stays.
    if (!query.isEmpty())
        url.setQuery(QString::fromLatin1(encodeQuery(query)), QUrl::StrictMode);

    QNetworkRequest request(url);
    request.setSslConfiguration(m_tls.get());
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("Accept", "application/json");
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);

    // The session is read once, when the request starts; its headers win over the caller's.
    const std::optional<ApiSession> session = m_session.state();
    if (session) {
        request.setRawHeader("Authorization", "Bearer " + session->accessToken().toUtf8());
        request.setRawHeader("X-Tenant-Id", session->tenantId().toUtf8());
        // A null value removes the header, so a caller's own X-Company-Id cannot survive when the
        // session names no company. The store header follows the same rule.
        if (session->companyId())
            request.setRawHeader("X-Company-Id", session->companyId()->toUtf8());
        else
            request.setRawHeader("X-Company-Id", QByteArray());
        if (session->storeId())
            request.setRawHeader("X-Store-Id", session->storeId()->toUtf8());
        else
            request.setRawHeader("X-Store-Id", QByteArray());
        *token = session->accessToken();
    } else {
        for (const char *name : {"Authorization", "X-Tenant-Id", "X-Company-Id", "X-Store-Id"})
            request.setRawHeader(name, QByteArray());
        // With no token recorded, a 401 to this request leaves the session alone.
        token->reset();
    }
    return request;
}

// Only the token is compared: a session replaced meanwhile by one with the same token, but another
// store, is still dropped.
void HttpClient::applyUnauthorizedRule(const std::optional<int> &status,
                                       const std::optional<QString> &sentToken)
{
    // Only the token that was refused is dropped: a 401 for a request sent with an older session
    // (or none) must not sign out the operator who signed in meanwhile.
    if (status && *status == 401 && sentToken) {
        const auto &current = m_session.state();
        if (current && current->accessToken() == *sentToken)
            m_session.set(std::nullopt);
    }
}

std::optional<HttpError> HttpClient::failureOf(QNetworkReply *reply, const QByteArray &body,
                                               const std::optional<QString> &sentToken)
{
    const std::optional<int> status = httpStatusOf(reply);
    const QNetworkReply::NetworkError error = reply->error();
    // Tested first, because the abort behind it would otherwise be classified as a network
    // failure.
    if (reply->property(kTooLargeProperty).toBool()) {
        return HttpError(HttpErrorKind::Other, status, nullptr, error,
                         QStringLiteral("reply larger than the client accepts"));
    }
    // Both halves are needed: a 304 can arrive without a network error, and a transfer can break
    // after a 200 status.
    if (error == QNetworkReply::NoError && isSuccess(status))
        return std::nullopt;

    // A caller's abort and a transfer time-out can end with the same network error; the mark on
    // the reply tells them apart.
    const HttpErrorKind kind =
        classifyHttpFailure(error, status, HttpCancelToken::wasCancelledByCaller(reply));
    // Runs before the error is returned, so whoever catches it already sees the session cleared.
    applyUnauthorizedRule(status, sentToken);
    nlohmann::ordered_json decoded =
        kind == HttpErrorKind::BadResponse ? HttpBody::decodeErrorBody(body) : nullptr;
    return HttpError(kind, status, std::move(decoded), error, reply->errorString());
}

// QCoro tasks start at once: the request goes out, with the session of that moment, when this is
// called and not when the result is awaited.
QCoro::Task<nlohmann::ordered_json> HttpClient::get(QString path, HttpQuery query,
                                                    HttpRequestOptions options)
{
    return send("GET", std::move(path), std::move(query), nullptr, std::move(options));
}

QCoro::Task<nlohmann::ordered_json> HttpClient::post(QString path, nlohmann::ordered_json body,
                                                     HttpRequestOptions options)
{
    return send("POST", std::move(path), {}, std::move(body), std::move(options));
}

QCoro::Task<nlohmann::ordered_json> HttpClient::patch(QString path, nlohmann::ordered_json body,
                                                      HttpRequestOptions options)
{
    return send("PATCH", std::move(path), {}, std::move(body), std::move(options));
}

QCoro::Task<nlohmann::ordered_json> HttpClient::del(QString path, nlohmann::ordered_json body,
                                                    HttpRequestOptions options)
{
    return send("DELETE", std::move(path), {}, std::move(body), std::move(options));
}

// Drops the status and `bodyNotJson`, so a null result may mean an empty body, a JSON null or a
// body that is not JSON.
QCoro::Task<nlohmann::ordered_json> HttpClient::send(QByteArray verb, QString path, HttpQuery query,
                                                     nlohmann::ordered_json body,
                                                     HttpRequestOptions options)
{
    auto exchange = sendForReply(std::move(verb), std::move(path), std::move(query),
                                 std::move(body), std::move(options));
    HttpReply reply = co_await std::move(exchange);
    co_return std::move(reply.body);
}

QCoro::Task<HttpReply> HttpClient::sendForReply(QByteArray verb, QString path, HttpQuery query,
                                                nlohmann::ordered_json body,
                                                HttpRequestOptions options)
{
    std::optional<QString> sentToken;
    QNetworkRequest request = buildRequest(path, query, options.headers, &sentToken);
    request.setTransferTimeout(int(m_transferTimeout.count()));

    const QByteArray payload = encodeBody(body);
    NetworkReplyPtr reply(verb == "GET" && payload.isEmpty()
                              ? m_manager.get(request)
                              : m_manager.sendCustomRequest(request, verb, payload));
    // The hooks go on before the first suspension, so none comes too late. A token cancelled
    // earlier aborts the reply here, hence the isFinished() test before waiting for a signal that
    // has already passed.
    capReplySize(reply.get());
    trackReply(reply.get());
    if (options.cancel)
        options.cancel->track(reply.get());

    QPointer<HttpClient> self(this);
    if (!reply->isFinished()) {
        // Also resumes when the client, and the reply with it, goes while the request runs: the
        // caller then ends with a cancellation instead of waiting for ever.
        SignalOrGone finished(reply.get(), &QNetworkReply::finished);
        co_await finished;
    }
    // Nothing suspends after this check, so `self` stays valid to the end.
    if (!self || !reply.get())
        throw HttpError(HttpErrorKind::Cancelled, std::nullopt, nullptr,
                        QNetworkReply::OperationCanceledError, QStringLiteral("client closed"));

    const QByteArray bytes = reply->isOpen() ? reply->readAll() : QByteArray();
    if (auto failure = self->failureOf(reply.get(), bytes, sentToken))
        throw std::move(*failure);
    // The server did what was asked (a sale accepted must never read as failed): a body that is
    // not JSON is left to the readers that need one.
    std::optional<nlohmann::ordered_json> decoded = HttpBody::decodeJson(bytes);
    // A blank 204 body decodes to null and leaves `bodyNotJson` false; "<html>" decodes to none
    // and sets it. The body is null in both cases.
    HttpReply result{httpStatusOf(reply.get()).value_or(0), nullptr, !decoded};
    if (decoded)
        result.body = std::move(*decoded);
    co_return result;
}

void HttpClient::trackReply(QNetworkReply *reply)
{
    // Counted until deletion, not until finished(), since a finished reply may still be being
    // read.
    ++m_repliesAlive;
    connect(reply, &QObject::destroyed, this, [this] {
        if (--m_repliesAlive == 0 && m_connectionsAge.elapsed() >= m_connectionRefresh.count()) {
            // Once the reply's own clean-up in the network thread has had its turn.
            QTimer::singleShot(0, this, &HttpClient::refreshConnectionsWhenIdle);
        }
    });
}

void HttpClient::refreshConnectionsWhenIdle()
{
    // Checked again because a request may have started, or another queued call may have refreshed,
    // since the timer was set.
    if (m_repliesAlive != 0 || m_connectionsAge.elapsed() < m_connectionRefresh.count())
        return;
    // Closes the idle connections and frees their TLS context with the sessions it kept; the
    // next request connects anew.
    m_manager.clearConnectionCache();
    m_connectionsAge.restart();
}

QCoro::Task<std::unique_ptr<HttpStream>> HttpClient::openStream(QString path, HttpQuery query,
                                                                HttpRequestOptions options)
{
    std::optional<QString> sentToken;
    QNetworkRequest request = buildRequest(path, query, options.headers, &sentToken);
    // A stream may stay quiet for long: no transfer time-out.
    request.setTransferTimeout(0);

    HttpCancelToken cancel = options.cancel.value_or(HttpCancelToken());
    // Neither capReplySize() nor trackReply() applies here: a stream may exceed the body limit in
    // total, and the count covers m_manager only.
    QNetworkReply *reply = m_streamManager.get(request);
    std::unique_ptr<HttpStream> stream(new HttpStream(reply, cancel));
    cancel.track(reply);

    QPointer<HttpClient> self(this);
    // Wait for the headers; an error status is read to its end like any other failure.
    while (!stream->isFinished() && !isSuccess(httpStatusOf(reply)))
        co_await stream->changed();
    if (!self)
        throw HttpError(HttpErrorKind::Cancelled, std::nullopt, nullptr,
                        QNetworkReply::OperationCanceledError, QStringLiteral("client closed"));

    // An ended stream is not always a failure: a short 200 reply may already be complete, and
    // failureOf() then gives none.
    if (stream->isFinished()) {
        // A body that already ended stays in the reply for next(); only a failure reads it here.
        if (auto failure = self->failureOf(
                reply, reply->isOpen() ? reply->peek(reply->bytesAvailable()) : QByteArray(),
                sentToken))
            throw std::move(*failure);
    }
    stream->m_status = httpStatusOf(reply).value_or(0);
    co_return stream;
}
