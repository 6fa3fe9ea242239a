/*
 * Holds one sign-in as a value: C++ code reads the token and the optional scope, while QML sees
 * the ids as plain text and has no property for the token. With no setters, a change of store
 * means building a new value through copyWith.
 */
#pragma once

#include <QObject>
#include <QString>
#include <optional>

// The credentials and scope of the signed-in operator, added to every request. Immutable.
class ApiSession
{
    Q_GADGET
    Q_PROPERTY(QString userId READ userId CONSTANT)
    Q_PROPERTY(QString tenantId READ tenantId CONSTANT)
    Q_PROPERTY(QString companyId READ companyIdText CONSTANT)
    Q_PROPERTY(QString storeId READ storeIdText CONSTANT)
public:
    ApiSession() = default;
    ApiSession(QString accessToken, QString userId, QString tenantId,
               std::optional<QString> companyId = std::nullopt,
               std::optional<QString> storeId = std::nullopt);

    const QString &accessToken() const { return m_accessToken; }
    const QString &userId() const { return m_userId; }
    const QString &tenantId() const { return m_tenantId; }
    const std::optional<QString> &companyId() const { return m_companyId; }
    const std::optional<QString> &storeId() const { return m_storeId; }

    // The same token, user and tenant with company and store replaced.
    [[nodiscard]] ApiSession copyWith(std::optional<QString> companyId,
                                      std::optional<QString> storeId) const;

    // Compares all five fields, so two sessions with the same token but different stores are
    // unequal.
    friend bool operator==(const ApiSession &, const ApiSession &) = default;

private:
    // QML gets an empty string when no company is set; only companyId() tells that apart from an
    // empty id.
    QString companyIdText() const { return m_companyId.value_or(QString()); }
    QString storeIdText() const { return m_storeId.value_or(QString()); }

    QString m_accessToken;
    QString m_userId;
    QString m_tenantId;
    std::optional<QString> m_companyId;
    std::optional<QString> m_storeId;
};
