/*
 * Keeps preferences in a map that tests may fill or inspect directly. The setters store typed
 * values, and the getters check that type.
 */
#pragma once

#include "core/platform/preference_store.h"

#include <QVariantMap>

// An in-memory preference store keeping each value's kind.
class FakePreferenceStore : public PreferenceStore
{
public:
    std::optional<qint64> getInt(const QString &key) const override;
    std::optional<bool> getBool(const QString &key) const override;
    std::optional<QString> getString(const QString &key) const override;
    void setInt(const QString &key, qint64 value) override { values.insert(key, value); }
    void setBool(const QString &key, bool value) override { values.insert(key, value); }
    // Replaces any earlier value and its kind: after setInt(), a setString() on the same key makes
    // getInt() return nullopt.
    void setString(const QString &key, const QString &value) override { values.insert(key, value); }
    void remove(const QString &key) override { values.remove(key); }

    QVariantMap values;
};
