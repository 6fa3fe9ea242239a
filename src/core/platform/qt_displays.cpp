/*
 * Lists each screen's full size along with the part left free by taskbars and the like.
 */
#include "core/platform/qt_displays.h"

#include <QGuiApplication>
#include <QScreen>

QList<DisplayInfo> QtDisplays::list() const
{
    // The cast gives null when no application exists or it is a plain QCoreApplication.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        throw DisplaysError("No window system is running");
    QList<DisplayInfo> displays;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect available = screen->availableGeometry();
        displays.append({.size = screen->geometry().size(),
                         .visibleTopLeft = available.topLeft(),
                         .visibleSize = available.size()});
    }
    return displays;
}
