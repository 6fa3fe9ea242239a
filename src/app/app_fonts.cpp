#include "app/app_fonts.h"

#include <QDebug>
#include <QFontDatabase>

bool loadAppFonts()
{
    // The font database reads the system fonts on first use, and a family and style read later
    // replace the ones already registered. Reading them now lets the embedded copies win.
    QFontDatabase::families();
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

// QFontDatabase is thread-safe, so the registration may run beside the GUI thread.
AppFontLoader::AppFontLoader(QObject *parent)
    : QObject(parent), m_thread([this] { m_loaded = loadAppFonts(); })
{
}

AppFontLoader::~AppFontLoader()
{
    wait();
}

bool AppFontLoader::wait()
{
    if (m_thread.joinable())
        m_thread.join();
    return m_loaded;
}
