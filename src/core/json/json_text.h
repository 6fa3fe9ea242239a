#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

// The text form of a JSON value, the one way every reader turns a member into text: a string as
// it is; an integer in decimal; a double in its shortest round-trip form with ".0" for whole
// values; true/false; an object or array as compact JSON; null gives none.
[[nodiscard]] std::optional<QString> jsonTextForm(const nlohmann::ordered_json &value);

// The text form of `object[key]`; none when `object` is not an object or the member is absent or
// null.
[[nodiscard]] std::optional<QString> jsonMemberText(const nlohmann::ordered_json &object,
                                                    std::string_view key);

// The text form of `object[key]` parsed as a decimal number; none when absent, null or not a
// number.
[[nodiscard]] std::optional<double> jsonMemberDecimal(const nlohmann::ordered_json &object,
                                                      std::string_view key);

// A JSON string member as text: none when absent or null; JsonReadError when it is another kind.
// `required` members that are absent or null fail as well. `what` names the record in the error.
[[nodiscard]] std::optional<QString> jsonStringMember(const nlohmann::ordered_json &object,
                                                      std::string_view key, bool required,
                                                      const QString &what);
