#include "core/api/http_client.h"

#include "core/state/state_error.h"

#include <QUrl>

void validateDesktopConfiguration(const QString &baseUrl)
{
    const QUrl url(baseUrl, QUrl::TolerantMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        throw StateError(QStringLiteral("VUVEROR_BASE_URL must be an absolute URL."));
    if (url.scheme() != QLatin1String("https"))
        throw StateError(QStringLiteral("Production POS builds require an HTTPS VUVEROR_BASE_URL."));
    const QString host = url.host();
    if (host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1") ||
        host == QLatin1String("::1"))
        throw StateError(
            QStringLiteral("Production POS builds cannot use a loopback VUVEROR_BASE_URL."));
}
