#pragma once

#include <QString>

namespace api
{
// Whether `id` can stand as one segment of a request path as it is (no separator, query,
// fragment, escape, control character or dot segment), so an id the server sent cannot point a
// request elsewhere.
[[nodiscard]] bool isPathSegment(const QString &id);
} // namespace api
