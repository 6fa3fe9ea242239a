/*
 * Maps a discount group to and from the server's JSON object, filling in "none" and 0 on reading
 * so that writing has a value for each key.
 */
#include "features/customer/models/customer_group.h"

#include "core/json/json_text.h"

CustomerGroup CustomerGroup::fromJson(const nlohmann::ordered_json &json)
{
    const QString what = QStringLiteral("Invalid customer group");
    Fields f;
    f.id = *jsonStringMember(json, "id", true, what);
    f.tenantId = *jsonStringMember(json, "tenant_id", true, what);
    f.name = *jsonStringMember(json, "name", true, what);
    // Kept as text, so a type this terminal does not know survives a round trip; discountKind
    // interprets it only when asked.
    f.discountType =
        jsonStringMember(json, "discount_type", false, what).value_or(QStringLiteral("none"));
    f.discountValue = jsonMemberDecimal(json, "discount_value").value_or(0.0);
    return CustomerGroup(std::move(f));
}

nlohmann::ordered_json CustomerGroup::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["id"] = m.id.toStdString();
    json["tenant_id"] = m.tenantId.toStdString();
    json["name"] = m.name.toStdString();
    json["discount_type"] = m.discountType.toStdString();
    json["discount_value"] = m.discountValue;
    return json;
}
