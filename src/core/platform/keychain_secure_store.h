/*
 * Addresses each entry by the service name fixed at construction plus the key, so changing the
 * default name hides entries stored earlier.
 */
#pragma once

#include "core/platform/secure_store.h"

// SecureStore on QtKeychain.
class KeychainSecureStore : public SecureStore
{
public:
    explicit KeychainSecureStore(QString service = QStringLiteral("Vidivo POS"));

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

private:
    QString m_service;
};
