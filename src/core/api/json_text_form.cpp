#include "core/api/json_text_form.h"

std::optional<QString> jsonTextForm(const nlohmann::ordered_json &value)
{
    if (value.is_null() || value.is_discarded())
        return std::nullopt;
    if (value.is_string())
        return QString::fromStdString(value.get_ref<const std::string &>());
    // nlohmann already writes numbers in the wanted form (2.0, 12.5, 1e+100); invalid UTF-8
    // inside nested strings is replaced rather than thrown on.
    return QString::fromStdString(
        value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}
