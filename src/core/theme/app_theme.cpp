/*
 * Builds the light and dark colour sets and the text fonts from constants; a call returns a fresh
 * value and no state is kept.
 */
#include "core/theme/app_theme.h"

namespace
{
// A name Qt cannot parse gives an invalid QColor, not an exception.
QColor hex(const char *name)
{
    return QColor(QLatin1String(name));
}

QFont interFont(int pixelSize, QFont::Weight weight)
{
    QFont font(AppTheme::fontFamily());
    // Pixels rather than points keep the text size independent of the screen's logical DPI.
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}
} // namespace

ThemeData AppTheme::lightTheme()
{
    ThemeData t;
    t.primary = hex("#6366F1");
    t.onPrimary = Qt::white;
    t.secondary = hex("#3B82F6");
    t.error = hex("#B00020");
    t.onError = Qt::white;
    t.background = hex("#F8FAFC");
    t.surface = Qt::white;
    t.outline = hex("#E2E8F0");
    t.text = hex("#0F172A");
    t.mutedText = hex("#64748B");
    t.windowButtonBackground = hex("#F1F5F9");
    t.windowButtonIcon = hex("#64748B");
    return t;
}

// Primary and secondary equal those of the light theme, so a fade leaves them alone; onPrimary and
// onError go from white to black and pass through grey.
ThemeData AppTheme::darkTheme()
{
    ThemeData t;
    t.primary = hex("#6366F1");
    t.onPrimary = Qt::black;
    t.secondary = hex("#3B82F6");
    t.error = hex("#CF6679");
    t.onError = Qt::black;
    t.background = hex("#17181F");
    t.surface = hex("#1F2029");
    t.outline = hex("#2E2F3A");
    t.text = hex("#F8FAFC");
    t.mutedText = hex("#94A3B8");
    t.windowButtonBackground = hex("#1E293B");
    t.windowButtonIcon = hex("#CBD5E1");
    return t;
}

QFont AppTheme::largeTitleFont()
{
    return interFont(22, QFont::Bold);
}

QFont AppTheme::mediumTitleFont()
{
    return interFont(16, QFont::DemiBold);
}

QFont AppTheme::smallTitleFont()
{
    return interFont(14, QFont::DemiBold);
}

QFont AppTheme::bodyFont()
{
    return interFont(14, QFont::Normal);
}

QFont AppTheme::secondaryFont()
{
    return interFont(13, QFont::Normal);
}
