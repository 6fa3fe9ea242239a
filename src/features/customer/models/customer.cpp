/*
 * Converts a customer between its fields and the server's JSON object. Reading insists on the
 * required texts, and writing keeps the key of an absent value and gives it null.
 */
#include "features/customer/models/customer.h"

#include "core/json/json_text.h"

namespace
{
nlohmann::ordered_json optionalText(const std::optional<QString> &value)
{
    return value ? nlohmann::ordered_json(value->toStdString()) : nlohmann::ordered_json(nullptr);
}
} // namespace

Customer Customer::fromJson(const nlohmann::ordered_json &json)
{
    const QString what = QStringLiteral("Invalid customer");
    Fields f;
    // The true flag makes a missing member throw instead of giving nothing, so the result can be
    // dereferenced at once.
    f.id = *jsonStringMember(json, "id", true, what);
    f.tenantId = *jsonStringMember(json, "tenant_id", true, what);
    f.groupId = jsonStringMember(json, "group_id", false, what);
    f.name = *jsonStringMember(json, "name", true, what);
    f.phone = jsonStringMember(json, "phone", false, what);
    f.email = jsonStringMember(json, "email", false, what);
    f.memberCode = jsonStringMember(json, "member_code", false, what);
    f.notes = jsonStringMember(json, "notes", false, what);
    return Customer(std::move(f));
}

nlohmann::ordered_json Customer::toJson() const
{
    // An ordered_json object keeps insertion order, so the order of these assignments is the order
    // of the keys in the output.
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["id"] = m.id.toStdString();
    json["tenant_id"] = m.tenantId.toStdString();
    json["group_id"] = optionalText(m.groupId);
    json["name"] = m.name.toStdString();
    json["phone"] = optionalText(m.phone);
    json["email"] = optionalText(m.email);
    json["member_code"] = optionalText(m.memberCode);
    json["notes"] = optionalText(m.notes);
    return json;
}
