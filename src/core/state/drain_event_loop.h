#pragma once

#include <QCoreApplication>
#include <QEvent>

// Delivers the events still queued, including deferred deletions, a few rounds deep. Called
// after the scope is destroyed and before the application is: work that the teardown cancelled
// ends from the event loop (the coroutines waiting on it run to their end), and the events
// themselves would otherwise be deleted unseen with the application.
inline void drainEventLoop()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
