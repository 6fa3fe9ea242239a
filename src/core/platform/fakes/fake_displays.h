#pragma once

#include "core/platform/displays.h"

#include <QString>

// The screens a test sets; listing them fails with `failure` when it is set.
class FakeDisplays : public Displays
{
public:
    QList<DisplayInfo> list() const override
    {
        if (failure)
            throw DisplaysError(failure->toStdString());
        return displays;
    }

    // One 1920 x 1080 screen with a task bar at the bottom.
    static DisplayInfo fullHd(QPoint topLeft = {})
    {
        return {
            .size = QSize(1920, 1080), .visibleTopLeft = topLeft, .visibleSize = QSize(1920, 1040)};
    }

    QList<DisplayInfo> displays{fullHd()};
    std::optional<QString> failure;
};
