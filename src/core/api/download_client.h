#pragma once

#include "core/api/http_cancel_token.h"
#include "core/api/http_client_config.h"
#include "core/api/tls_configuration.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>

class AppScope;

// Plain file downloads (the installer): absolute URLs, no base URL, no default or session
// headers. Same TLS trust as the API client.
class DownloadClient : public QObject
{
    Q_OBJECT
public:
    // Bytes received so far and the total the server announced (-1 when it announced none).
    using Progress = std::function<void(qint64 received, qint64 total)>;

    explicit DownloadClient(AppScope &scope);
    explicit DownloadClient(const HttpClientConfig &config,
                            std::chrono::milliseconds transferTimeout = std::chrono::seconds(10));

    // Writes the body of `url` to `filePath` (replaced). On any failure — including a cancel from
    // `cancel`, which may be used from inside `onProgress` — the partial file is removed and
    // HttpError is thrown.
    QCoro::Task<void> downloadToFile(QUrl url, QString filePath, Progress onProgress = {},
                                     HttpCancelToken cancel = {});

private:
    std::chrono::milliseconds m_transferTimeout;
    LazyTlsConfiguration m_tls;
    QNetworkAccessManager m_manager;
};
