#pragma once

#include <QMetaObject>
#include <QObject>
#include <utility>

// Runs `work` right after the current work, on the event loop of `context`'s thread; dropped
// when `context` is gone by then.
template <typename Fn> void runSoon(QObject *context, Fn &&work)
{
    QMetaObject::invokeMethod(context, std::forward<Fn>(work), Qt::QueuedConnection);
}
