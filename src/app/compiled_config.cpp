#include "app/startup.h"

HttpClientConfig compiledHttpClientConfig()
{
    return HttpClientConfig{QStringLiteral(VUVEROR_BASE_URL), QStringLiteral(POS_EXTRA_CA_FILE)};
}
