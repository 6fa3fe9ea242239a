#include "features/pos/providers/theme_mode_notifier.h"

#include "core/state/app_scope.h"
#include "core/theme/theme_palette.h"

ThemeModeNotifier::ThemeModeNotifier(AppScope &scope) : StateNotifier(scope)
{
    // The palette lives in core, which cannot see this feature: the mode connects it where the
    // mode comes to life, so no scope holds a mode whose palette does not follow it. Both start
    // dark; the palette is made first and so outlives this connection.
    ThemePalette &palette = scope.get<ThemePalette>();
    connect(this, &Notifier::stateChanged, &palette,
            [this, &palette] { palette.setDark(isDark()); });
}

void ThemeModeNotifier::build()
{
    setState(ThemeMode::Dark);
}
