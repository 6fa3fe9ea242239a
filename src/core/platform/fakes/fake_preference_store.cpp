/*
 * Reads a value only when its stored kind matches the getter; a missing key gives an invalid
 * QVariant and so nullopt.
 */
#include "core/platform/fakes/fake_preference_store.h"

std::optional<qint64> FakePreferenceStore::getInt(const QString &key) const
{
    const QVariant v = values.value(key);
    // setInt() stores LongLong, while a test writing a plain int straight into `values` stores
    // Int.
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return v.toLongLong();
    return std::nullopt;
}

std::optional<bool> FakePreferenceStore::getBool(const QString &key) const
{
    const QVariant v = values.value(key);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    return std::nullopt;
}

std::optional<QString> FakePreferenceStore::getString(const QString &key) const
{
    const QVariant v = values.value(key);
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    return std::nullopt;
}
