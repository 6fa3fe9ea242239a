#include "app/app_fonts.h"

#include <QDebug>
#include <QFontDatabase>

bool loadAppFonts()
{
    bool all = true;
    for (const char *file : {"Inter-Regular.otf", "Inter-Medium.otf", "Inter-SemiBold.otf",
                             "Inter-Bold.otf", "MaterialIcons-Regular.ttf"}) {
        const QString path = QStringLiteral(":/fonts/") + QLatin1String(file);
        if (QFontDatabase::addApplicationFont(path) < 0) {
            qWarning().noquote() << "Failed to load font:" << path;
            all = false;
        }
    }
    return all;
}
