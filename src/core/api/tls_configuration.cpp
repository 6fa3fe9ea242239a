/*
 * Starts from the default TLS settings, sets peer verification and adds the certificates of an
 * optional PEM file.
 */
#include "core/api/tls_configuration.h"

#include <QDebug>
#include <QSslCertificate>

QSslConfiguration makeTlsConfiguration(const QString &extraCaFile)
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!extraCaFile.isEmpty()) {
        const auto certificates = QSslCertificate::fromPath(extraCaFile, QSsl::Pem);
        // Not fatal: requests go on with the default CAs, and a server known only through the
        // extra CA fails its handshake.
        if (certificates.isEmpty())
            qWarning().noquote() << "Failed to read the extra CA file:" << extraCaFile;
        else
            config.addCaCertificates(certificates);
    }
    return config;
}
