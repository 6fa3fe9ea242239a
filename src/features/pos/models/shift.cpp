/*
 * Reads a server shift into a Shift, keeping the id, opening balance and opening time. Other
 * members are only checked, so a malformed one makes the whole read throw JsonReadError.
 */
#include "features/pos/models/shift.h"

#include "core/format/decimal_text.h"
#include "core/json/json_read_error.h"
#include "core/json/json_text.h"
#include "features/orders/models/history_order.h"

using Json = nlohmann::ordered_json;

namespace
{

const QString kShiftWhat = QStringLiteral("A shift");

QDateTime isoMember(const Json &object, std::string_view key, bool required)
{
    const std::optional<QString> text = jsonStringMember(object, key, required, kShiftWhat);
    // An absent optional time gives an invalid QDateTime; one that is present must still parse,
    // even when not required.
    if (!text)
        return {};
    const std::optional<QDateTime> at = parseServerDateTime(*text);
    if (!at)
        throw JsonReadError(kShiftWhat + QStringLiteral(": \"") + QString::fromLatin1(key) +
                            QStringLiteral("\" is not an ISO-8601 date-time"));
    return *at;
}

// A number or a text holding one; absent and null pass.
void checkOptionalAmount(const Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null() || it->is_number())
        return;
    // Accepts amounts sent as text: "12.50" passes like 12.5, while "abc" or true falls through to
    // the throw.
    if (it->is_string() && parseDecimal(QString::fromStdString(it->get<std::string>())))
        return;
    throw JsonReadError(kShiftWhat + QStringLiteral(": \"") + QString::fromLatin1(key) +
                        QStringLiteral("\" is not an amount"));
}

} // namespace

Shift shiftFromJson(const Json &object)
{
    const QString id = *jsonStringMember(object, "id", true, kShiftWhat);
    (void)jsonStringMember(object, "status", true, kShiftWhat);
    const QDateTime openedAt = isoMember(object, "opened_at", true);
    checkOptionalAmount(object, "closing_balance");
    checkOptionalAmount(object, "actual_balance");
    (void)jsonStringMember(object, "notes", false, kShiftWhat);
    (void)isoMember(object, "closed_at", false);
    // An opening balance that gives no decimal counts as 0, so it does not stop the shift from
    // being read.
    return Shift(id, jsonMemberDecimal(object, "opening_balance").value_or(0), openedAt);
}
