#pragma once

#include "core/api/store_scope.h"
#include "features/auth/models/member.h"

#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

// A sign-in reply without the members sign-in needs (the operator sees a fixed message).
class AuthReplyError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The credentials of a sign-in reply.
struct LoginReply {
    QString accessToken;
    QString userId;
    QString tenantId;
};

// What the terminal says about itself when it signs in.
struct DeviceIdentity {
    QString deviceId;    // the computer's host name
    QString deviceLabel; // "<os> desktop"
};

// The pure steps of e-mail sign-in: request bodies and reply readers.
namespace auth
{

inline constexpr const char *kClientType = "pos_desktop";

// Surrounding blanks removed, lower case.
[[nodiscard]] QString normalizedEmail(const QString &email);
// The text before the first "@", or the whole text without one.
[[nodiscard]] QString displayNameFromEmail(const QString &normalizedEmail);
// "<os> desktop", e.g. "windows desktop".
[[nodiscard]] QString deviceLabel(const QString &operatingSystem);

// The sign-in body; mfa_code (trimmed) only when the trimmed code is not empty. The password is
// sent exactly as typed.
[[nodiscard]] nlohmann::ordered_json
loginRequestBody(const QString &normalizedEmail, const QString &password, const QString &mfaCode,
                 const DeviceIdentity &device, bool takeOverExistingSession);
// The PIN sign-in body.
[[nodiscard]] nlohmann::ordered_json pinLoginRequestBody(const QString &tenantId,
                                                         const QString &userId, const QString &pin,
                                                         const DeviceIdentity &device);
// The pos.read check for one store.
[[nodiscard]] nlohmann::ordered_json storeCheckBody(const StoreScope &store);

// access_token, user_id and tenant_id must all be texts; throws AuthReplyError otherwise.
[[nodiscard]] LoginReply readLoginReply(const nlohmann::ordered_json &reply);
// The active stores of a store list, in server order; elements that are not objects are
// skipped. Throws AuthReplyError when the reply is not a list or an active store lacks its texts.
[[nodiscard]] QList<StoreScope> readActiveStores(const nlohmann::ordered_json &reply);
// A store check allows only with `allowed` exactly true.
[[nodiscard]] bool isAllowedReply(const nlohmann::ordered_json &reply);
// One member entry (an object): user_id, email, display_name, role and status in their text
// form (a number as its digits), absent when missing or null; the text entries of a
// "permissions" list; and whether "pos.discount" or "pos_discount" holds the boolean true.
[[nodiscard]] Member readMember(const nlohmann::ordered_json &entry);
// The member list of a memberships reply; none for an empty reply. Throws AuthReplyError when it
// is not a list of objects.
[[nodiscard]] std::optional<QList<Member>> readMembers(const nlohmann::ordered_json &reply);
// pin_length when the reply is an object holding it as the integer 4 or 6 (the lengths the
// policy offers); any other value counts as absent.
[[nodiscard]] std::optional<int> readPinLength(const nlohmann::ordered_json &reply);

} // namespace auth

// The stores whose flag at the same index is true, in order.
[[nodiscard]] QList<StoreScope> filterAllowedStoreScopes(const QList<StoreScope> &stores,
                                                         const QList<bool> &allowed);

// Whether a refusal asks for an authenticator or recovery code.
[[nodiscard]] bool isMfaChallengeCode(const QString &code);
