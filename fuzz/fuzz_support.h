// Helpers shared by the fuzz targets.
#pragma once

#include "core/api/http_body.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>

namespace fuzz
{

// A broken invariant is a crash for libFuzzer, which then keeps the input.
inline void check(bool condition, const char *text, const char *file, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, text);
    std::abort();
}

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The input as JSON, decoded as the API client decodes a reply; none when it is not JSON.
inline std::optional<nlohmann::ordered_json> json(const uint8_t *data, size_t size)
{
    return HttpBody::decodeJson(bytes(data, size));
}

// A fixed "now" so that a run is reproducible.
inline QDateTime now()
{
    return QDateTime(QDate(2026, 3, 14), QTime(15, 9, 26), QTimeZone::utc());
}

// Same value, counting NaN equal to NaN.
inline bool sameNumber(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace fuzz

#define require(...) ::fuzz::check(bool(__VA_ARGS__), #__VA_ARGS__, __FILE__, __LINE__)
