/*
 * Builds the JSON bodies for sign-in and store checks, and turns the server's replies into typed
 * values. The readers differ in how they take a malformed reply: credentials, store lists and
 * member lists throw AuthReplyError, while a permission answer falls back to false and a PIN
 * length to nullopt. Types are tested before values are read, since the JSON library throws on a
 * mismatched get. The free functions at the end pair stores with their permission answers and
 * recognise the error codes that ask for a sign-in code.
 */
#include "features/auth/providers/auth_replies.h"

#include "core/json/json_text.h"

using nlohmann::ordered_json;

namespace auth
{

QString normalizedEmail(const QString &email)
{
    return email.trimmed().toLower();
}

QString displayNameFromEmail(const QString &normalizedEmail)
{
    const qsizetype at = normalizedEmail.indexOf(QLatin1Char('@'));
    return at < 0 ? normalizedEmail : normalizedEmail.left(at);
}

QString deviceLabel(const QString &operatingSystem)
{
    return operatingSystem + QStringLiteral(" desktop");
}

ordered_json loginRequestBody(const QString &normalizedEmail, const QString &password,
                              const QString &mfaCode, const DeviceIdentity &device,
                              bool takeOverExistingSession)
{
    ordered_json body = {{"email", normalizedEmail.toStdString()},
                         {"password", password.toStdString()}};
    // A blank code leaves the member out instead of sending an empty one; " 123456 " is sent as
    // "123456". The password is sent untrimmed.
    const QString code = mfaCode.trimmed();
    if (!code.isEmpty())
        body["mfa_code"] = code.toStdString();
    body["device_id"] = device.deviceId.toStdString();
    body["device_label"] = device.deviceLabel.toStdString();
    body["client_type"] = kClientType;
    body["take_over_existing_session"] = takeOverExistingSession;
    return body;
}

ordered_json pinLoginRequestBody(const QString &tenantId, const QString &userId, const QString &pin,
                                 const DeviceIdentity &device)
{
    return {{"tenant_id", tenantId.toStdString()},
            {"user_id", userId.toStdString()},
            {"pin", pin.toStdString()},
            {"device_id", device.deviceId.toStdString()},
            {"device_label", device.deviceLabel.toStdString()},
            {"client_type", kClientType}};
}

ordered_json storeCheckBody(const StoreScope &store)
{
    return {{"permission", "pos.read"},
            {"module_key", "pos"},
            {"company_id", store.companyId.toStdString()},
            {"store_id", store.id.toStdString()}};
}

namespace
{
// A missing, null or non-text member throws; an empty string passes. The message names the key but
// not the value, so no token ends up in it.
QString textMember(const ordered_json &reply, const char *key)
{
    const auto it = reply.find(key);
    if (it == reply.end() || !it->is_string())
        throw AuthReplyError(std::string("sign-in reply has no text member ") + key);
    return QString::fromStdString(it->get_ref<const std::string &>());
}
} // namespace

LoginReply readLoginReply(const ordered_json &reply)
{
    if (!reply.is_object())
        throw AuthReplyError("sign-in reply is not an object");
    return {textMember(reply, "access_token"), textMember(reply, "user_id"),
            textMember(reply, "tenant_id")};
}

// Keeps the reply's order. Entries that are no object or not active are skipped, but an active one
// that cannot be parsed fails the whole list. An empty array gives an empty list.
QList<StoreScope> readActiveStores(const ordered_json &reply)
{
    if (!reply.is_array())
        throw AuthReplyError("store list is not a list");
    QList<StoreScope> stores;
    for (const ordered_json &entry : reply) {
        if (!entry.is_object())
            continue;
        const auto status = entry.find("status");
        // The match is exact, so "Active" is skipped. The type test has to precede get_ref, which
        // throws on a non-string.
        if (status == entry.end() || !status->is_string() ||
            status->get_ref<const std::string &>() != "active")
            continue;
        try {
            stores.append(StoreScope::fromJson(entry));
        } catch (const StoreScopeFormatError &e) {
            throw AuthReplyError(e.what());
        }
    }
    return stores;
}

// Denies unless the answer is a JSON true: a missing member, 1 or "true" all give false.
bool isAllowedReply(const ordered_json &reply)
{
    if (!reply.is_object())
        return false;
    const auto allowed = reply.find("allowed");
    return allowed != reply.end() && allowed->is_boolean() && allowed->get<bool>();
}

namespace
{
// Non-text items are dropped singly: ["a", 3, "b"] gives a and b. No list gives no permissions.
QStringList permissionTexts(const ordered_json &entry)
{
    QStringList texts;
    const auto list = entry.find("permissions");
    if (list == entry.end() || !list->is_array())
        return texts;
    for (const ordered_json &permission : *list) {
        if (permission.is_string())
            texts.append(*jsonTextForm(permission));
    }
    return texts;
}

bool holdsTrue(const ordered_json &entry, const char *key)
{
    const auto value = entry.find(key);
    return value != entry.end() && value->is_boolean() && value->get<bool>();
}
} // namespace

// "pos.discount" is looked up as one flat key, not as a path. Either spelling being true sets the
// flag, even if the other is false.
Member readMember(const ordered_json &entry)
{
    return Member(
        {.userId = jsonMemberText(entry, "user_id"),
         .email = jsonMemberText(entry, "email"),
         .displayName = jsonMemberText(entry, "display_name"),
         .role = jsonMemberText(entry, "role"),
         .status = jsonMemberText(entry, "status"),
         .permissions = permissionTexts(entry),
         .discountFlag = holdsTrue(entry, "pos.discount") || holdsTrue(entry, "pos_discount")});
}

// A null reply gives nullopt, which callers can tell from an empty array's empty list. Unlike in
// readActiveStores(), one entry that is no object rejects the whole reply.
std::optional<QList<Member>> readMembers(const ordered_json &reply)
{
    if (reply.is_null())
        return std::nullopt;
    if (!reply.is_array())
        throw AuthReplyError("member list is not a list");
    QList<Member> members;
    members.reserve(qsizetype(reply.size()));
    for (const ordered_json &entry : reply) {
        if (!entry.is_object())
            throw AuthReplyError("member entry is not an object");
        members.append(readMember(entry));
    }
    return members;
}

std::optional<int> readPinLength(const ordered_json &reply)
{
    if (!reply.is_object())
        return std::nullopt;
    const auto length = reply.find("pin_length");
    // Text such as "6" and floats such as 6.0 are refused here. On nullopt updatePinLengthPolicy()
    // keeps the current length and returns false.
    if (length == reply.end() || !length->is_number_integer())
        return std::nullopt;
    // Only the lengths the policy offers: 0 would submit an empty PIN at every key, a huge one
    // would draw that many dots.
    if (*length == 4 || *length == 6)
        return length->get<int>();
    return std::nullopt;
}

} // namespace auth

// Pairs by position, so answers must be in the order of the stores. A store without an answer is
// dropped: three stores with [true, false] keep just the first.
QList<StoreScope> filterAllowedStoreScopes(const QList<StoreScope> &stores,
                                           const QList<bool> &allowed)
{
    QList<StoreScope> kept;
    const qsizetype count = std::min(stores.size(), allowed.size());
    for (qsizetype i = 0; i < count; ++i) {
        if (allowed[i])
            kept.append(stores[i]);
    }
    return kept;
}

bool isMfaChallengeCode(const QString &code)
{
    return code == QLatin1String("MFA_REQUIRED") || code == QLatin1String("MFA_CODE_INVALID") ||
           code == QLatin1String("MFA_CODE_REPLAYED");
}
