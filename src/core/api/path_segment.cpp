/*
 * Refuses ids that would change the shape of a URL path: "a/b" and "%2e" fail, while "a..b"
 * passes, since dots count only as the whole id.
 */
#include "core/api/path_segment.h"

namespace api
{
bool isPathSegment(const QString &id)
{
    if (id.isEmpty() || id == QLatin1String(".") || id == QLatin1String(".."))
        return false;
    for (const QChar c : id) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('?') ||
            c == QLatin1Char('#') || c == QLatin1Char('%') || c.unicode() < 0x20)
            return false;
    }
    return true;
}
} // namespace api
