/*
 * Builds a store from a server entry, throwing at the first required member that is absent or not
 * text; extra members are ignored and empty strings pass.
 */
#include "core/api/store_scope.h"

namespace
{

QString requiredString(const nlohmann::ordered_json &json, const char *key)
{
    const auto member = json.find(key);
    if (member == json.end() || !member->is_string())
        throw StoreScopeFormatError(std::string("Store entry has no text member \"") + key + '"');
    return QString::fromStdString(member->get_ref<const std::string &>());
}

} // namespace

StoreScope StoreScope::fromJson(const nlohmann::ordered_json &json)
{
    if (!json.is_object())
        throw StoreScopeFormatError("Store entry is not an object");
    StoreScope scope{requiredString(json, "id"), requiredString(json, "company_id"),
                     requiredString(json, "name")};
    // Called for its check alone; the returned text is dropped.
    requiredString(json, "code");
    return scope;
}
