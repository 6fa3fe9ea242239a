#pragma once

#include "core/theme/theme_data.h"

#include <QColor>
#include <QFont>
#include <QString>

// The two colour themes of the register and the typography both share.
class AppTheme
{
public:
    static ThemeData lightTheme();
    static ThemeData darkTheme();

    static QString fontFamily() { return QStringLiteral("Inter"); }
    static QString iconFontFamily() { return QStringLiteral("Material Icons"); }

    static QFont largeTitleFont();  // 22 px bold
    static QFont mediumTitleFont(); // 16 px semi-bold
    static QFont smallTitleFont();  // 14 px semi-bold
    static QFont bodyFont();        // 14 px
    static QFont secondaryFont();   // 13 px, drawn in the muted colour

    // Colours that are the same in both themes.
    static QColor onlineColor() { return QColor(0x22, 0xC5, 0x5E); }
    static QColor offlineColor() { return QColor(0xF5, 0x9E, 0x0B); }
    static QColor destructiveColor() { return QColor(0xEF, 0x44, 0x44); }
    // Success notices: a green dark enough for white text.
    static QColor successColor() { return QColor(0x15, 0x80, 0x3D); }
    // Notices that something was not recognised: amber, darker than the stock badges' fill.
    static QColor warningColor() { return QColor(0xD9, 0x77, 0x06); }

    static constexpr int cardRadius = 12;
    static constexpr int outlineWidth = 1;
};
