/*
 * Pure functions that map a width to a class, a class and an optional choice to a sidebar state
 * and width, and a path to its position.
 */
#include "core/widgets/responsive_rules.h"

WidthClass widthClassFor(double availableWidth)
{
    // Tested from the widest down: 1024 is Wide, 1023.5 falls through to Medium.
    if (availableWidth >= 1024)
        return WidthClass::Wide;
    if (availableWidth >= 640)
        return WidthClass::Medium;
    return WidthClass::Narrow;
}

bool isSidebarCollapsed(std::optional<bool> collapseChoice, WidthClass widthClass)
{
    return collapseChoice.value_or(widthClass == WidthClass::Medium);
}

int sidebarWidthFor(WidthClass widthClass, bool collapsed)
{
    if (widthClass == WidthClass::Narrow)
        return 0;
    return collapsed ? 72 : 240;
}

int indexOfPath(const QList<SidebarItem> &items, const QString &path, int fallback)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].path == path)
            return int(i);
    }
    return fallback;
}
