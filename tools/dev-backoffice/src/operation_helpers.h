#pragma once

#include "api_types.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

// Small request and JSON helpers shared by the store's endpoint files.
namespace devbo::ops
{

// "/api/v1/pos/orders" as {"api", "v1", "pos", "orders"}.
[[nodiscard]] std::vector<std::string> segmentsOf(const std::string &path);
// Matches "api/v1/..." segments against a pattern where "*" takes one non-empty id.
[[nodiscard]] bool matches(const std::vector<std::string> &seg,
                           std::initializer_list<const char *> pattern, std::string &id);

[[nodiscard]] std::string trimmed(const std::string &s);
[[nodiscard]] std::string lower(std::string s);
[[nodiscard]] std::string digitsOf(const std::string &s);

[[nodiscard]] ApiReply invalid(const std::string &message); // 422 VALIDATION_ERROR
[[nodiscard]] ApiReply notFound(const std::string &what);   // 404 "<what> was not found."
// The request's body as a JSON object; otherwise nothing, and `error` is the 400 reply.
[[nodiscard]] std::optional<Json> objectBody(const ApiRequest &r, ApiReply &error,
                                             bool emptyIsObject = false);

// The member's text, "" when it is missing or not a text.
[[nodiscard]] std::string text(const Json &o, const char *key);
[[nodiscard]] bool isStringMember(const Json &o, const char *key);
[[nodiscard]] bool textOrNull(const Json &o, const char *key); // missing counts as null
// A decimal from a JSON number or a numeric text.
[[nodiscard]] std::optional<double> decimal(const Json &v);
[[nodiscard]] double cents(double v);
// Nulls an empty or blank text, trims the rest.
[[nodiscard]] Json cleanText(const Json &v);
[[nodiscard]] std::string idText(const Json &id); // a text id as is, a numeric one as digits
// 3.0 as 3, 3.5 as 3.5: counts read as the register shows them.
[[nodiscard]] Json wholeOrDecimal(double v);
[[nodiscard]] Json withoutKeys(Json o, std::initializer_list<const char *> keys);
// -1, 0 or 1 comparing dotted versions number by number ("1.0.10" after "1.0.9").
[[nodiscard]] int compareVersions(const std::string &a, const std::string &b);

} // namespace devbo::ops
