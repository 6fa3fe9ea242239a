/*
 * Turns build-time macros into the HTTP client and updater settings; QStringLiteral needs each
 * macro to expand to a string literal.
 */
#include "app/startup.h"

HttpClientConfig compiledHttpClientConfig()
{
    return HttpClientConfig{QStringLiteral(VUVEROR_BASE_URL), QStringLiteral(POS_EXTRA_CA_FILE)};
}

DesktopUpdaterConfig compiledDesktopUpdaterConfig()
{
    return DesktopUpdaterConfig::fromBuildSettings(
        QStringLiteral(POS_RELEASE_KEY_POS_2026_01), QStringLiteral(POS_APPROVED_DOWNLOAD_HOST),
        QStringLiteral(POS_EXPECTED_PUBLISHER_THUMBPRINT));
}
