#pragma once

#include <QByteArray>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>

// Decoding of reply bodies. No input may crash or hang these: bodies come from the network.
namespace HttpBody
{

// Deepest nesting of arrays and objects accepted in a reply.
inline constexpr int kMaxDepth = 256;
// Largest reply body the client keeps in memory.
inline constexpr qint64 kMaxBytes = 64 * 1024 * 1024;

// A success reply: empty (or only blanks) gives null; anything that is not one JSON value
// within the depth limit gives none.
std::optional<nlohmann::ordered_json> decodeJson(const QByteArray &bytes);

// An error reply: its JSON value when it is one, otherwise the raw text as a JSON string, so a
// plain-text body stays visible to the mapping (which then finds no error object in it).
nlohmann::ordered_json decodeErrorBody(const QByteArray &bytes);

} // namespace HttpBody
