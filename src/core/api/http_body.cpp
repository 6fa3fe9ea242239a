#include "core/api/http_body.h"

#include <QString>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace HttpBody
{
namespace
{

bool isBlank(const QByteArray &bytes)
{
    for (char c : bytes) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return false;
    }
    return true;
}

using Json = nlohmann::ordered_json;

// Builds the value while parsing. Unlike the library's own builder it appends object members
// without a linear search per member (which made wide objects quadratic), and it refuses nesting
// deeper than kMaxDepth (copying and destroying a value recurse per level).
class ReplyBuilder
{
public:
    Json root;

    bool null() { return add(Json()); }
    bool boolean(bool v) { return add(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return add(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return add(Json(v)); }
    bool number_float(Json::number_float_t v, const std::string &) { return add(Json(v)); }
    bool string(std::string &v) { return add(Json(std::move(v))); }
    bool binary(Json::binary_t &v) { return add(Json::binary(std::move(v))); }
    bool start_object(std::size_t) { return open(Json::object()); }
    bool key(std::string &k)
    {
        m_key = std::move(k);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &)
    {
        return false;
    }

private:
    // Members seen in one open object; the set is built only once the object grows wide.
    struct Open {
        Json *value;
        std::unique_ptr<std::unordered_set<std::string>> keys;
    };
    static constexpr std::size_t kLinearMembers = 16;

    bool open(Json container)
    {
        if (m_stack.size() >= std::size_t(kMaxDepth))
            return false;
        Json *slot = place(std::move(container));
        m_stack.push_back(Open{slot, nullptr});
        return true;
    }
    bool close()
    {
        m_stack.pop_back();
        return true;
    }
    bool add(Json value)
    {
        place(std::move(value));
        return true;
    }

    // Puts a value where the parser is; returns where it now lives. Pointers on the stack stay
    // valid: only the innermost open container grows.
    Json *place(Json value)
    {
        if (m_stack.empty()) {
            root = std::move(value);
            return &root;
        }
        Open &top = m_stack.back();
        if (top.value->is_array()) {
            auto &array = top.value->get_ref<Json::array_t &>();
            array.push_back(std::move(value));
            return &array.back();
        }
        auto &object = top.value->get_ref<Json::object_t &>();
        bool duplicate = false;
        if (top.keys) {
            duplicate = !top.keys->insert(m_key).second;
        } else {
            duplicate = object.find(m_key) != object.end();
            if (!duplicate && object.size() >= kLinearMembers) {
                top.keys = std::make_unique<std::unordered_set<std::string>>();
                for (const auto &member : object)
                    top.keys->insert(member.first);
                top.keys->insert(m_key);
            }
        }
        if (duplicate) {
            // As the library does: the first position, the last value.
            Json &slot = object[m_key];
            slot = std::move(value);
            return &slot;
        }
        object.Json::object_t::Container::emplace_back(std::move(m_key), std::move(value));
        return &object.back().second;
    }

    std::vector<Open> m_stack;
    std::string m_key;
};

} // namespace

std::optional<nlohmann::ordered_json> decodeJson(const QByteArray &bytes)
{
    if (isBlank(bytes))
        return nlohmann::ordered_json();
    if (bytes.size() > kMaxBytes)
        return std::nullopt;
    ReplyBuilder builder;
    if (!Json::sax_parse(bytes.cbegin(), bytes.cend(), &builder,
                         nlohmann::json::input_format_t::json,
                         /*strict=*/true))
        return std::nullopt;
    return std::move(builder.root);
}

nlohmann::ordered_json decodeErrorBody(const QByteArray &bytes)
{
    if (auto value = decodeJson(bytes))
        return std::move(*value);
    // Keep the text for diagnostics; invalid UTF-8 is replaced so the value can be written.
    return QString::fromUtf8(bytes.left(64 * 1024)).toStdString();
}

} // namespace HttpBody
