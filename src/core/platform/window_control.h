#pragma once

#include <QObject>

// The `window_control` channel to the native window host of the frameless window.
class WindowControl : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The channel's name as the screens know it.
    static constexpr const char *channelName = "window_control";

    Q_INVOKABLE virtual void close() = 0;
    Q_INVOKABLE virtual void minimize() = 0;
    // Maximises, or restores a maximised window.
    Q_INVOKABLE virtual void maximize() = 0;
    // Moves the window with the pressed mouse until the button is released.
    Q_INVOKABLE virtual void startDragging() = 0;
};
