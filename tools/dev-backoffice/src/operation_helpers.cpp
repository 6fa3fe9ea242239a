/*
 * Small stateless helpers for handling requests: splitting and matching paths, reading loosely
 * typed JSON members, and building common error replies. A path is cut into segments first and
 * then compared with patterns that can capture an id. The JSON readers report missing or mistyped
 * values through their results instead of throwing, which leaves the choice of reply to the
 * caller.
 */
#include "operation_helpers.h"

#include "promotion_rules.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace devbo::ops
{

std::vector<std::string> segmentsOf(const std::string &path)
{
    std::vector<std::string> out;
    // Starts after the leading slash. "/a/b" gives a and b, "/a/" gives a and an empty segment,
    // and an empty path gives no segments.
    std::size_t pos = 1;
    while (pos <= path.size()) {
        const auto slash = path.find('/', pos);
        out.push_back(
            path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos));
        if (slash == std::string::npos) {
            break;
        }
        pos = slash + 1;
    }
    return out;
}

// A "*" matches any one non-empty segment and captures it. The id is written only on a full match,
// so patterns can be tried in turn with the same variable. It becomes empty for a pattern without
// "*", and holds the last capture if there are several.
bool matches(const std::vector<std::string> &seg, std::initializer_list<const char *> pattern,
             std::string &id)
{
    if (seg.size() != pattern.size()) {
        return false;
    }
    std::size_t i = 0;
    std::string captured;
    for (const char *p : pattern) {
        if (std::string(p) == "*") {
            if (seg[i].empty()) {
                return false;
            }
            captured = seg[i];
        } else if (seg[i] != p) {
            return false;
        }
        ++i;
    }
    id = captured;
    return true;
}

std::string trimmed(const std::string &s)
{
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) {
        return {};
    }
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

std::string lower(std::string s)
{
    for (char &c : s) {
        // The cast matters for bytes above 0x7F, since passing a negative value to std::tolower is
        // undefined.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

std::string digitsOf(const std::string &s)
{
    std::string out;
    for (char c : s) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            out += c;
        }
    }
    return out;
}

ApiReply invalid(const std::string &message)
{
    return ApiReply::error(422, "VALIDATION_ERROR", message);
}

ApiReply notFound(const std::string &what)
{
    return ApiReply::error(404, "NOT_FOUND", what + " was not found.");
}

std::optional<Json> objectBody(const ApiRequest &r, ApiReply &error, bool emptyIsObject)
{
    if (emptyIsObject && trimmed(r.body).empty()) {
        return Json::object();
    }
    // With exceptions turned off, malformed text comes back as a discarded value, so it shares the
    // 400 reply with valid JSON that is not an object.
    Json body = Json::parse(r.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
        error = ApiReply::error(400, "INVALID_JSON", "The request body must be a JSON object.");
        return std::nullopt;
    }
    return body;
}

std::string text(const Json &o, const char *key)
{
    auto it = o.find(key);
    // A missing member, a non-string and an empty string all give an empty result. Use
    // isStringMember() where the difference matters.
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool isStringMember(const Json &o, const char *key)
{
    auto it = o.find(key);
    return it != o.end() && it->is_string();
}

bool textOrNull(const Json &o, const char *key)
{
    auto it = o.find(key);
    return it == o.end() || it->is_null() || it->is_string();
}

std::optional<double> decimal(const Json &v)
{
    if (v.is_number()) {
        return v.get<double>();
    }
    if (!v.is_string()) {
        return std::nullopt;
    }
    const std::string s = trimmed(v.get<std::string>());
    char *end = nullptr;
    const double d = std::strtod(s.c_str(), &end);
    // Text left after the number rejects "12abc", and the finite check rejects "inf", "nan" and
    // "1e999". The empty check is needed because strtod would leave end at the terminator and
    // yield 0.
    if (s.empty() || *end != '\0' || !std::isfinite(d)) {
        return std::nullopt;
    }
    return d;
}

double cents(double v)
{
    return PromotionRules::roundCents(v);
}

Json cleanText(const Json &v)
{
    if (!v.is_string()) {
        return nullptr;
    }
    const std::string t = trimmed(v.get<std::string>());
    return t.empty() ? Json(nullptr) : Json(t);
}

std::string idText(const Json &id)
{
    // A string is returned without the quotes dump() would add. A numeric 17 becomes "17".
    return id.is_string() ? id.get<std::string>() : id.dump();
}

Json wholeOrDecimal(double v)
{
    // Sends 5.0 as 5 and leaves 5.5 alone. The size limit keeps the cast within the range of long
    // long.
    return v == std::floor(v) && std::abs(v) < 1e15 ? Json(static_cast<long long>(v)) : Json(v);
}

// Works on its own copy, so the stored record keeps the removed keys.
Json withoutKeys(Json o, std::initializer_list<const char *> keys)
{
    for (const char *k : keys) {
        o.erase(k);
    }
    return o;
}

// Compares dotted parts as numbers, so "1.10" is above "1.9". A part that one side lacks counts as
// 0, which makes "1.2" equal to "1.2.0".
int compareVersions(const std::string &a, const std::string &b)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        long x = 0, y = 0;
        while (i < a.size() && a[i] != '.') {
            x = x * 10 + (std::isdigit((unsigned char)a[i]) ? a[i] - '0' : 0);
            ++i;
        }
        while (j < b.size() && b[j] != '.') {
            y = y * 10 + (std::isdigit((unsigned char)b[j]) ? b[j] - '0' : 0);
            ++j;
        }
        if (x != y) {
            return x < y ? -1 : 1;
        }
        // Steps over the dot. An index may pass the end of the shorter text, which the size tests
        // above allow for.
        ++i;
        ++j;
    }
    return 0;
}

} // namespace devbo::ops
