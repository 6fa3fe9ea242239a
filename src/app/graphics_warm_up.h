#pragma once

#include <QObject>
#include <thread>

// Loads the OpenGL driver on a second thread while the first page's QML loads.
//
// The first Qt Quick window loads and probes the driver on the GUI thread (tens of milliseconds
// with a software rasteriser) before any of its items exist. A throwaway context made here first
// lets that probe, and the render thread's own context later, find the driver already loaded.
// Only the context this thread makes is touched, which OpenGL allows on any thread; nothing is
// done when Qt Quick renders with another graphics API (Direct3D on Windows, the software
// renderer).
class GraphicsWarmUp : public QObject
{
public:
    explicit GraphicsWarmUp(QObject *parent = nullptr);
    // Waits for the warm-up thread, which has long ended by then.
    ~GraphicsWarmUp() override;

private:
    std::thread m_thread;
};
