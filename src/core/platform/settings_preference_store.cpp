/*
 * Keeps preferences in QSettings under a common prefix, either in the user's native settings or in
 * a given ini file. An ini file gives scalars back as text, so getInt() and getBool() parse that
 * text too: a stored 5 may return as "5". Each setter and remove() syncs at once.
 */
#include "core/platform/settings_preference_store.h"

#include <QMetaType>

namespace
{
// Keys are prefixed so that they stay together in the registry.
QString storedKey(const QString &key)
{
    return QStringLiteral("preferences/") + key;
}
} // namespace

SettingsPreferenceStore::SettingsPreferenceStore()
    : m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             QStringLiteral("Vidivo"),
                                             QStringLiteral("Vidivo POS")))
{
}

SettingsPreferenceStore::SettingsPreferenceStore(const QString &iniFile)
    : m_settings(std::make_unique<QSettings>(iniFile, QSettings::IniFormat))
{
}

std::optional<qint64> SettingsPreferenceStore::getInt(const QString &key) const
{
    const QVariant v = m_settings->value(storedKey(key));
    if (!v.isValid())
        return std::nullopt;
    if (v.typeId() == QMetaType::Bool)
        return std::nullopt;
    bool ok = false;
    // Going through text accepts a stored number as well as " 42 "; "4.5", "abc" or a value beyond
    // 64 bits clears `ok` and gives none.
    const qint64 value = v.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<bool> SettingsPreferenceStore::getBool(const QString &key) const
{
    const QVariant v = m_settings->value(storedKey(key));
    if (!v.isValid())
        return std::nullopt;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString text = v.toString();
    // The match is exact, so "True" or "1" gives none.
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

std::optional<QString> SettingsPreferenceStore::getString(const QString &key) const
{
    const QVariant v = m_settings->value(storedKey(key));
    // An unquoted comma in an ini value makes QSettings read a string list, which gives none here.
    if (!v.isValid() || v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

void SettingsPreferenceStore::setInt(const QString &key, qint64 value)
{
    m_settings->setValue(storedKey(key), value);
    // Written out now instead of at QSettings' own later moment, so the change survives a crash
    // soon after.
    m_settings->sync();
}

void SettingsPreferenceStore::setBool(const QString &key, bool value)
{
    m_settings->setValue(storedKey(key), value);
    m_settings->sync();
}

void SettingsPreferenceStore::setString(const QString &key, const QString &value)
{
    m_settings->setValue(storedKey(key), value);
    m_settings->sync();
}

void SettingsPreferenceStore::remove(const QString &key)
{
    // QSettings also removes keys nested below this one: removing "a" takes "a/b" with it.
    m_settings->remove(storedKey(key));
    m_settings->sync();
}
