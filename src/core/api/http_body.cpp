#include "core/api/http_body.h"

#include <QString>

namespace HttpBody {
namespace {

bool isBlank(const QByteArray &bytes)
{
    for (char c : bytes) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return false;
    }
    return true;
}

// The parser itself is iterative, but copying and destroying a value recurse per level, so
// deep nesting is refused before parsing.
bool nestingWithinLimit(const QByteArray &bytes)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : bytes) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth)
                return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

} // namespace

std::optional<nlohmann::ordered_json> decodeJson(const QByteArray &bytes)
{
    if (isBlank(bytes))
        return nlohmann::ordered_json();
    if (bytes.size() > kMaxBytes || !nestingWithinLimit(bytes))
        return std::nullopt;
    auto value = nlohmann::ordered_json::parse(bytes.cbegin(), bytes.cend(), nullptr,
                                               /*allow_exceptions=*/false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

nlohmann::ordered_json decodeErrorBody(const QByteArray &bytes)
{
    if (auto value = decodeJson(bytes))
        return std::move(*value);
    // Keep the text for diagnostics; invalid UTF-8 is replaced so the value can be written.
    return QString::fromUtf8(bytes.left(64 * 1024)).toStdString();
}

} // namespace HttpBody
