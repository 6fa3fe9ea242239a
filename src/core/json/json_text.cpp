/*
 * Converts JSON values to text and reads object members through that one conversion.
 * jsonMemberText looks a member up and hands it to jsonTextForm, and jsonMemberDecimal parses the
 * text that comes back. jsonStringMember is the strict path: it accepts strings only and throws
 * JsonReadError on a wrong shape, where the other readers return none.
 */
#include "core/json/json_text.h"

#include "core/format/decimal_text.h"
#include "core/json/json_read_error.h"

std::optional<QString> jsonTextForm(const nlohmann::ordered_json &value)
{
    using Type = nlohmann::ordered_json::value_t;
    switch (value.type()) {
    case Type::string: {
        const auto &text = value.get_ref<const std::string &>();
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    }
    case Type::number_integer:
        return QString::number(value.get<std::int64_t>());
    case Type::number_unsigned:
        return QString::number(value.get<std::uint64_t>());
    case Type::number_float:
        return shortestDecimalText(value.get<double>());
    case Type::boolean:
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Type::object:
    case Type::array: {
        // The replace handler writes a substitute character for invalid UTF-8 inside nested
        // strings; the default handler would throw from dump() instead.
        const std::string text =
            value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    }
    case Type::null:
    case Type::binary:
    case Type::discarded:
        break;
    }
    return std::nullopt;
}

namespace
{
// The pointer refers into `object`, so it holds only while that object lives unchanged.
const nlohmann::ordered_json *member(const nlohmann::ordered_json &object, std::string_view key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}
} // namespace

std::optional<QString> jsonMemberText(const nlohmann::ordered_json &object, std::string_view key)
{
    const auto *value = member(object, key);
    return value ? jsonTextForm(*value) : std::nullopt;
}

std::optional<double> jsonMemberDecimal(const nlohmann::ordered_json &object, std::string_view key)
{
    // Going through text lets the string "12.5" and the number 12.5 give the same double, while
    // true becomes "true" and gives none.
    const auto text = jsonMemberText(object, key);
    return text ? parseDecimal(*text) : std::nullopt;
}

std::optional<QString> jsonStringMember(const nlohmann::ordered_json &object, std::string_view key,
                                        bool required, const QString &what)
{
    const auto keyText = QString::fromUtf8(key.data(), qsizetype(key.size()));
    if (!object.is_object())
        throw JsonReadError(what + QStringLiteral(": expected a JSON object"));
    const auto *value = member(object, key);
    // Null is handled before the kind check, so an optional null member gives none rather than the
    // "must be a string" error.
    if (!value || value->is_null()) {
        if (required)
            throw JsonReadError(what + QStringLiteral(": \"") + keyText +
                                QStringLiteral("\" is missing"));
        return std::nullopt;
    }
    if (!value->is_string())
        throw JsonReadError(what + QStringLiteral(": \"") + keyText +
                            QStringLiteral("\" must be a string"));
    // A string value has a text form in every case, so callers that pass `required` may
    // dereference the result.
    return jsonTextForm(*value);
}
