#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QQuickWindow>
#include <QtGlobal>
#include <atomic>

// What a window's render thread did, for benches that time an input to the frame that shows it:
// scene-graph syncs, frames swapped, and the sync and time of the last frame shown.
struct FrameWatch {
    std::atomic<quint64> syncs{0};
    std::atomic<quint64> shownSync{0};
    std::atomic<quint64> swaps{0};
    std::atomic<qint64> shownAtNs{0};
    QElapsedTimer clock; // shownAtNs and the benches' start times are on this clock

    void watch(QQuickWindow *window)
    {
        clock.start();
        QObject::connect(
            window, &QQuickWindow::beforeSynchronizing, window, [this] { ++syncs; },
            Qt::DirectConnection);
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [this] {
                // The time before the sync it belongs to: whoever sees the new sync reads this
                // frame's time, not the previous one's.
                shownAtNs = clock.nsecsElapsed();
                shownSync = syncs.load();
                ++swaps;
            },
            Qt::DirectConnection);
    }
};
