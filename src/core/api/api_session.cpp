/*
 * Builds session values and derives one with another company and store from an existing one.
 */
#include "core/api/api_session.h"

ApiSession::ApiSession(QString accessToken, QString userId, QString tenantId,
                       std::optional<QString> companyId, std::optional<QString> storeId)
    : m_accessToken(std::move(accessToken)), m_userId(std::move(userId)),
      m_tenantId(std::move(tenantId)), m_companyId(std::move(companyId)),
      m_storeId(std::move(storeId))
{
}

// Both arguments replace what is held: std::nullopt clears the company or store instead of keeping
// the old one.
ApiSession ApiSession::copyWith(std::optional<QString> companyId,
                                std::optional<QString> storeId) const
{
    return ApiSession(m_accessToken, m_userId, m_tenantId, std::move(companyId),
                      std::move(storeId));
}
