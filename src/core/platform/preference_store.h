#pragma once

#include <QString>
#include <optional>

// Persistent key/value settings of the terminal (integers, booleans, texts).
class PreferenceStore
{
public:
    virtual ~PreferenceStore() = default;

    // None when the key is absent or holds another kind of value.
    virtual std::optional<qint64> getInt(const QString &key) const = 0;
    virtual std::optional<bool> getBool(const QString &key) const = 0;
    virtual std::optional<QString> getString(const QString &key) const = 0;

    virtual void setInt(const QString &key, qint64 value) = 0;
    virtual void setBool(const QString &key, bool value) = 0;
    virtual void setString(const QString &key, const QString &value) = 0;
    virtual void remove(const QString &key) = 0;
};
