#pragma once

#include <QCoreApplication>
#include <coroutine>

// Resumes `waiter` from the application's event loop, after the current work. For an object
// that is being destroyed and must not leave a caller waiting for ever: by the time the caller
// runs on, the object (and whoever owned it) is gone and the caller's guards say so.
inline void resumeLater(std::coroutine_handle<> waiter)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
}
