#pragma once

#include <QSslConfiguration>
#include <QString>

// The TLS settings of every client: the system's trusted CAs plus, in development and demo
// builds, one extra CA from a file. Peers are always verified.
QSslConfiguration makeTlsConfiguration(const QString &extraCaFile);
