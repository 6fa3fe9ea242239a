#pragma once

#include "core/state/notifier.h"

#include <QObject>

enum class ThemeMode { Light, Dark };

// themeModeProvider: light or dark; every start is dark, nothing is kept on disk. The login and
// settings screens replace the state. The scope's ThemePalette follows it from its creation.
// moc is shown the QObject base (it cannot see through the template), so the QML compiler knows
// this singleton is a QObject and compiles the bindings that read it.
#ifdef Q_MOC_RUN
class ThemeModeNotifier : public Notifier
#else
class ThemeModeNotifier : public StateNotifier<ThemeMode>
#endif
{
    Q_OBJECT
    Q_PROPERTY(bool dark READ isDark WRITE setDark NOTIFY stateChanged)
public:
    explicit ThemeModeNotifier(AppScope &scope);

    bool isDark() const { return state() == ThemeMode::Dark; }
    void setDark(bool dark) { setMode(dark ? ThemeMode::Dark : ThemeMode::Light); }
    void setMode(ThemeMode mode) { setState(mode); }
    Q_INVOKABLE void toggle() { setDark(!isDark()); }

protected:
    void build() override;
};
