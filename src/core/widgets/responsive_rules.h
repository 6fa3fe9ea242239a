#pragma once

#include "core/widgets/sidebar_item.h"

#include <QList>
#include <QString>
#include <optional>

// Rules of the shell's layout, kept apart from the QML that draws it.

enum class WidthClass { Narrow, Medium, Wide };

// Wide from 1024 px, medium from 640 px, narrow below.
WidthClass widthClassFor(double availableWidth);

// The user's choice once made; until then collapsed exactly on medium windows.
bool isSidebarCollapsed(std::optional<bool> collapseChoice, WidthClass widthClass);

// 0 on narrow windows (no sidebar), otherwise 72 collapsed or 240 expanded.
int sidebarWidthFor(WidthClass widthClass, bool collapsed);

// The index of the item whose path is `path`; when none matches, `fallback`.
int indexOfPath(const QList<SidebarItem> &items, const QString &path, int fallback);
