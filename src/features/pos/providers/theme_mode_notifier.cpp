#include "features/pos/providers/theme_mode_notifier.h"

void ThemeModeNotifier::build()
{
    setState(ThemeMode::Dark);
}
