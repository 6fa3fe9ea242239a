#pragma once

#include "core/api/store_scope.h"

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

// The operator details shown after a PIN sign-in.
struct MemberIdentity {
    std::optional<QString> email;
    QString displayName;
};

// The pure steps of e-mail sign-in: request bodies and reply readers.
namespace auth
{

inline constexpr const char *kClientType = "pos_desktop";

// Surrounding blanks removed, lower case.
QString normalizedEmail(const QString &email);
// The text before the first "@", or the whole text without one.
QString displayNameFromEmail(const QString &normalizedEmail);
// "<os> desktop", e.g. "windows desktop".
QString deviceLabel(const QString &operatingSystem);

// The sign-in body; mfa_code (trimmed) only when the trimmed code is not empty. The password is
// sent exactly as typed.
nlohmann::ordered_json loginRequestBody(const QString &normalizedEmail, const QString &password,
                                        const QString &mfaCode, const DeviceIdentity &device,
                                        bool takeOverExistingSession);
// The PIN sign-in body.
nlohmann::ordered_json pinLoginRequestBody(const QString &tenantId, const QString &userId,
                                           const QString &pin, const DeviceIdentity &device);
// The member entry with `userId`: its email (none without a match) and display_name
// ("Cashier" when absent).
MemberIdentity memberIdentity(const QList<nlohmann::ordered_json> &members, const QString &userId);
// Whether the first member entry with `userId` has the role "owner" or "admin" (none: no).
bool isManager(const QList<nlohmann::ordered_json> &members, const QString &userId);
// The pos.read check for one store.
nlohmann::ordered_json storeCheckBody(const StoreScope &store);

// access_token, user_id and tenant_id must all be texts; throws AuthReplyError otherwise.
LoginReply readLoginReply(const nlohmann::ordered_json &reply);
// The active stores of a store list, in server order; elements that are not objects are
// skipped. Throws AuthReplyError when the reply is not a list or an active store lacks its texts.
QList<StoreScope> readActiveStores(const nlohmann::ordered_json &reply);
// A store check allows only with `allowed` exactly true.
bool isAllowedReply(const nlohmann::ordered_json &reply);
// The member list of a memberships reply; none for an empty reply. Throws AuthReplyError when it
// is not a list of objects.
std::optional<QList<nlohmann::ordered_json>> readMembers(const nlohmann::ordered_json &reply);
// pin_length when the reply is an object holding it as the integer 4 or 6 (the lengths the
// policy offers); any other value counts as absent.
std::optional<int> readPinLength(const nlohmann::ordered_json &reply);

} // namespace auth

// The stores whose flag at the same index is true, in order.
QList<StoreScope> filterAllowedStoreScopes(const QList<StoreScope> &stores,
                                           const QList<bool> &allowed);

// Whether a refusal asks for an authenticator or recovery code.
bool isMfaChallengeCode(const QString &code);
