/*
 * Keeps the request paths of sign-in, stores, members, settings and PIN in one place, as constants
 * shared by the files that include them.
 */
#pragma once

#include <QString>

// The server paths the sign-in provider talks to.
namespace auth::endpoints
{

// The paths carry no host; inline gives the whole program a single QString for each.
inline const QString kLoginPath = QStringLiteral("/api/v1/auth/login");
inline const QString kLogoutPath = QStringLiteral("/api/v1/auth/logout");
inline const QString kStoresPath = QStringLiteral("/api/v1/stores");
inline const QString kCheckPath = QStringLiteral("/api/v1/authorization/check");
inline const QString kMembersPath = QStringLiteral("/api/v1/tenants/memberships");
inline const QString kSettingsPath = QStringLiteral("/api/v1/pos/settings");
inline const QString kPinLoginPath = QStringLiteral("/api/v1/auth/pin/login");
inline const QString kPinSetPath = QStringLiteral("/api/v1/auth/pin/set");

} // namespace auth::endpoints
