#pragma once

#include "core/platform/window_control.h"

#include <QPoint>
#include <QPointer>
#include <QWindow>

// WindowControl on a QWindow; drags with the system move, or by the mouse delta where the
// window manager offers none.
class QtWindowControl : public WindowControl
{
    Q_OBJECT
public:
    using WindowControl::WindowControl;

    // The window the channel acts on (the register's main window).
    void setWindow(QWindow *window);
    QWindow *window() const { return m_window; }

    void close() override;
    void minimize() override;
    void maximize() override;
    void startDragging() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWindow> m_window;
    bool m_manualDrag = false;
    QPoint m_grabOffset;
};
