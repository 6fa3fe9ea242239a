/*
 * Lets QML reach WindowControl through a factory that asks scopedSingleton for the object by
 * engine instead of constructing one itself.
 */
#pragma once

#include "core/platform/window_control.h"
#include "core/state/qml_singleton.h"

#include <QQmlEngine>

// The `window_control` channel, as the QML singleton WindowControl.
struct WindowControlSingleton {
    Q_GADGET
    QML_FOREIGN(WindowControl)
    QML_NAMED_ELEMENT(WindowControl)
    QML_SINGLETON
public:
    static WindowControl *create(QQmlEngine *, QJSEngine *engine)
    {
        return scopedSingleton<WindowControl>(engine);
    }
};
