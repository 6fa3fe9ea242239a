#pragma once

#include "core/state/app_scope.h"

#include <QJSEngine>

// The scope's T for a QML singleton's create(): found through the engine, owned by C++ so the
// engine never deletes it.
template <typename T> T *scopedSingleton(QJSEngine *engine)
{
    AppScope *scope = AppScope::fromEngine(engine);
    if (!scope)
        qFatal("QML singleton requested from an engine without an AppScope");
    T *object = &scope->get<T>();
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return object;
}
