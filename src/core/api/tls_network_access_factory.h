#pragma once

#include <QQmlNetworkAccessManagerFactory>
#include <QSslConfiguration>
#include <QString>
#include <mutex>
#include <optional>

// The QML engine's network access (remote images): managers that trust what the HTTP client
// trusts, the system CAs plus the build's extra CA, so pictures from a back office with its own
// CA load as its replies do. Peers are always verified.
//
// The engine calls create() on its loader threads; the TLS settings are made once, on first
// use, not at start-up.
class TlsNetworkAccessManagerFactory : public QQmlNetworkAccessManagerFactory
{
public:
    explicit TlsNetworkAccessManagerFactory(QString extraCaFile);

    QNetworkAccessManager *create(QObject *parent) override;

private:
    QSslConfiguration tls();

    QString m_extraCaFile;
    std::mutex m_mutex;
    std::optional<QSslConfiguration> m_tls;
};
