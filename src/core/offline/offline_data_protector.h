#pragma once

#include "core/offline/shared_attempt.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <optional>

class AppScope;

// Seals and opens the order texts of the offline queue under the device key, which it creates
// on first need and keeps in the secure store.
class OfflineDataProtector
{
public:
    // The secure-store entry holding the base64url device key.
    static QString keyName() { return QStringLiteral("qdfoat.ysv.ezavlqg.gat077.e0"); }
    static QString invalidKeyMessage()
    {
        return QStringLiteral("The device-bound offline encryption key is invalid.");
    }

    explicit OfflineDataProtector(AppScope &scope);
    ~OfflineDataProtector();

    static bool isProtected(const QString &text);
    // Seals `text` with a fresh nonce.
    QCoro::Task<QString> protect(QString text);
    // Opens a sealed text; any other text comes back unchanged.
    QCoro::Task<QString> unprotect(QString text);
    // Looks up (or creates) the device key now; fails as unprotect() would without one.
    QCoro::Task<> loadKey();

private:
    QCoro::Task<QByteArray> key();
    QCoro::Task<QByteArray> lookUpKey();

    AppScope &m_scope;
    std::optional<QByteArray> m_key;
    SharedAttempt<QByteArray> m_keyLookup;
};
