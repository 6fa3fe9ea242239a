/*
 * Gives each network access manager it creates a copy of one TLS configuration, which the manager
 * puts on its requests. The first create() makes the configuration and later calls reuse it, so a
 * CA file changed afterwards has no effect on them.
 */
#include "core/api/tls_network_access_factory.h"

#include "core/api/tls_configuration.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <utility>

namespace
{

// Puts the shared TLS settings on every request it sends.
class TlsNetworkAccessManager : public QNetworkAccessManager
{
public:
    TlsNetworkAccessManager(QSslConfiguration tls, QObject *parent)
        : QNetworkAccessManager(parent), m_tls(std::move(tls))
    {
    }

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &original,
                                 QIODevice *outgoingData) override
    {
        // The incoming request is const, so the settings go on a copy, replacing any TLS settings
        // it carried.
        QNetworkRequest request(original);
        request.setSslConfiguration(m_tls);
        return QNetworkAccessManager::createRequest(op, request, outgoingData);
    }

private:
    QSslConfiguration m_tls;
};

} // namespace

TlsNetworkAccessManagerFactory::TlsNetworkAccessManagerFactory(QString extraCaFile)
    : m_extraCaFile(std::move(extraCaFile))
{
}

QSslConfiguration TlsNetworkAccessManagerFactory::tls()
{
    // Held for the test, the making and the copy out, so threads calling create() together cannot
    // build it twice or read it half made.
    const std::lock_guard lock(m_mutex);
    if (!m_tls)
        m_tls = makeTlsConfiguration(m_extraCaFile);
    return *m_tls;
}

QNetworkAccessManager *TlsNetworkAccessManagerFactory::create(QObject *parent)
{
    return new TlsNetworkAccessManager(tls(), parent);
}
