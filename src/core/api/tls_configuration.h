#pragma once

#include <QSslConfiguration>
#include <QString>
#include <optional>
#include <utility>

// The TLS settings of every client: the system's trusted CAs plus, in development and demo
// builds, one extra CA from a file. Peers are always verified.
QSslConfiguration makeTlsConfiguration(const QString &extraCaFile);

// makeTlsConfiguration() made on the first request: it loads the TLS library and reads the CA
// file, which the window's first frame should not wait for.
class LazyTlsConfiguration
{
public:
    explicit LazyTlsConfiguration(QString extraCaFile) : m_extraCaFile(std::move(extraCaFile)) {}

    const QSslConfiguration &get() const
    {
        if (!m_config)
            m_config = makeTlsConfiguration(m_extraCaFile);
        return *m_config;
    }

private:
    QString m_extraCaFile;
    mutable std::optional<QSslConfiguration> m_config;
};
