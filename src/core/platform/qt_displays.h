#pragma once

#include "core/platform/displays.h"

// The screens as the windowing system reports them (QGuiApplication::screens()).
class QtDisplays : public Displays
{
public:
    QList<DisplayInfo> list() const override;
};
