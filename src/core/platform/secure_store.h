#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>
#include <stdexcept>

// A failed read or write of the secure store; the text never holds the stored value.
class SecureStoreError : public std::runtime_error
{
public:
    explicit SecureStoreError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// Per-user protected key/value texts (Credential Manager on Windows, Secret Service on Linux).
// Every call throws SecureStoreError when the store fails.
class SecureStore
{
public:
    virtual ~SecureStore() = default;

    // None when nothing is stored under `key`.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    virtual QCoro::Task<> remove(QString key) = 0;
};
