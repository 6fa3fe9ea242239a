#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// The text form of a JSON value, the one rule every reader of server JSON uses: a string as it
// is, an integer in decimal, a double in its shortest round-trip form with ".0" for whole
// values, true/false, objects and arrays as compact JSON; null (or absent) gives none.
std::optional<QString> jsonTextForm(const nlohmann::ordered_json &value);
