/*
 * Streams a URL to disk as it arrives, so a large file is not gathered in memory. downloadToFile
 * opens the target, starts the request and waits, while a readyRead slot writes the pieces and
 * reports progress. The slot and the coroutine share the file, the counters and the failure flag
 * through shared pointers. Once the reply ends, the coroutine decides between success and one
 * HttpError, and a failed transfer leaves no file behind.
 */
#include "core/api/download_client.h"

#include "core/api/http_body.h"
#include "core/api/http_error.h"
#include "core/api/network_reply_ptr.h"
#include "core/api/tls_configuration.h"
#include "core/state/app_scope.h"

#include <QCoroNetworkReply>
#include <QFile>
#include <QNetworkReply>
#include <QPointer>
#include <memory>

DownloadClient::DownloadClient(AppScope &scope) : DownloadClient(scope.get<HttpClientConfig>()) {}

DownloadClient::DownloadClient(const HttpClientConfig &config,
                               std::chrono::milliseconds transferTimeout)
    : m_transferTimeout(transferTimeout), m_tls(config.extraCaFile)
{
    // The reply is still read after it has finished, so its lifetime stays with the
    // NetworkReplyPtr and not with the manager.
    m_manager.setAutoDeleteReplies(false);
    // Redirects may lead to another host but not from https down to http.
    m_manager.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

QCoro::Task<void> DownloadClient::downloadToFile(QUrl url, QString filePath, Progress onProgress,
                                                 HttpCancelToken cancel)
{
    // Opened before the request, so an unwritable path fails without network traffic. Truncation
    // happens here too: an earlier file at this path is lost even when the download then fails.
    auto file = std::make_shared<QFile>(filePath);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw HttpError(HttpErrorKind::Other, std::nullopt, nullptr, QNetworkReply::NoError,
                        QStringLiteral("cannot write %1: %2").arg(filePath, file->errorString()));

    QNetworkRequest request(url);
    request.setSslConfiguration(m_tls.get());
    // Limits the time without any bytes, not the whole download: a slow transfer goes on as long
    // as data keeps coming.
    request.setTransferTimeout(int(m_transferTimeout.count()));
    NetworkReplyPtr reply(m_manager.get(request));
    QNetworkReply *raw = reply.get();

    // The body of an error reply is kept apart (small) for the error; a success body goes to disk
    // and each piece written is reported.
    auto errorBody = std::make_shared<QByteArray>();
    auto writeFailed = std::make_shared<bool>(false);
    auto received = std::make_shared<qint64>(0);
    QObject::connect(raw, &QNetworkReply::readyRead, raw,
                     [raw, file, errorBody, writeFailed, received, onProgress] {
                         const auto status = httpStatusOf(raw);
                         const QByteArray chunk = raw->readAll();
                         // Integer division keeps the 2xx range: 206 / 100 is 2, 404 / 100 is 4.
                         // Without this test an error page would end up in the file.
                         if (!status || *status / 100 != 2) {
                             // Caps what is kept: with 60 KiB held, a 10 KiB chunk adds only its
                             // first 4 KiB.
                             if (errorBody->size() < 64 * 1024)
                                 errorBody->append(chunk.left(64 * 1024 - errorBody->size()));
                             return;
                         }
                         if (*writeFailed)
                             return;
                         if (file->write(chunk) != chunk.size()) {
                             *writeFailed = true;
                             // Ends the wait below. The flag is set first so that the resulting
                             // error is reported as a write failure and not as a cancel.
                             raw->abort();
                             return;
                         }
                         *received += chunk.size();
                         if (onProgress) {
                             const QVariant length =
                                 raw->header(QNetworkRequest::ContentLengthHeader);
                             // A missing length and a length of 0 both reach the callback as -1,
                             // so a percentage never divides by zero.
                             const qint64 total = length.isValid() ? length.toLongLong() : -1;
                             onProgress(*received, total > 0 ? total : -1);
                         }
                     });
    // A token cancelled beforehand aborts the reply right here; the code below then removes the
    // new file and throws.
    cancel.track(raw);

    co_await raw;
    if (!reply.get()) {
        file->close();
        QFile::remove(filePath);
        throw HttpError(HttpErrorKind::Cancelled, std::nullopt, nullptr,
                        QNetworkReply::OperationCanceledError, QStringLiteral("client closed"));
    }

    if (raw->isOpen())
        errorBody->append(raw->readAll().left(64 * 1024));
    const auto status = httpStatusOf(raw);
    const auto error = raw->error();
    // A cancel asked for while the last bytes were already in wins over the finished transfer.
    const bool cancelled = cancel.isCancelled() || HttpCancelToken::wasCancelledByCaller(raw);
    // The flush comes last and counts: QFile buffers writes, so a full disk may show only now.
    const bool success = error == QNetworkReply::NoError && status && *status / 100 == 2 &&
                         !*writeFailed && !cancelled && file->flush();
    file->close();
    if (success)
        co_return;

    QFile::remove(filePath);
    if (*writeFailed)
        throw HttpError(HttpErrorKind::Other, status, nullptr, error,
                        QStringLiteral("cannot write %1").arg(filePath));
    const HttpErrorKind kind = classifyHttpFailure(error, status, cancelled);
    throw HttpError(kind, status,
                    kind == HttpErrorKind::BadResponse ? HttpBody::decodeErrorBody(*errorBody)
                                                       : nullptr,
                    error, raw->errorString());
}
