#pragma once

#include "core/platform/preference_store.h"

#include <QSettings>
#include <memory>

// PreferenceStore on QSettings (the registry on Windows, an ini file elsewhere).
class SettingsPreferenceStore : public PreferenceStore
{
public:
    SettingsPreferenceStore();
    // For tests of the real store: settings in the given ini file.
    explicit SettingsPreferenceStore(const QString &iniFile);

    std::optional<qint64> getInt(const QString &key) const override;
    std::optional<bool> getBool(const QString &key) const override;
    std::optional<QString> getString(const QString &key) const override;
    void setInt(const QString &key, qint64 value) override;
    void setBool(const QString &key, bool value) override;
    void setString(const QString &key, const QString &value) override;
    void remove(const QString &key) override;

private:
    std::unique_ptr<QSettings> m_settings;
};
