/*
 * Applies window operations to one QWindow held by a guarded pointer, so they do nothing before a
 * window is set or after it is destroyed. Dragging is handed to the window system first; if that
 * is refused, startDragging() records the grab point and eventFilter() moves the window on mouse
 * events.
 */
#include "core/platform/qt_window_control.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>

void QtWindowControl::setWindow(QWindow *window)
{
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
}

void QtWindowControl::close()
{
    if (m_window)
        m_window->close();
}

void QtWindowControl::minimize()
{
    if (m_window)
        m_window->showMinimized();
}

void QtWindowControl::maximize()
{
    if (!m_window)
        return;
    if (m_window->visibility() == QWindow::Maximized)
        m_window->showNormal();
    else
        m_window->showMaximized();
}

void QtWindowControl::startDragging()
{
    if (!m_window)
        return;
    if (m_window->startSystemMove())
        return;
    // No system move (no window manager): follow the mouse until the button is released.
    m_manualDrag = true;
    // Cursor at (500, 300) and window at (400, 250) give (100, 50); a move to (520, 310) then puts
    // the window at (420, 260).
    m_grabOffset = QCursor::pos() - m_window->position();
}

bool QtWindowControl::eventFilter(QObject *watched, QEvent *event)
{
    if (m_manualDrag && watched == m_window) {
        switch (event->type()) {
        case QEvent::MouseMove: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // A move without the button held ends a drag whose release never arrived here.
            if (mouse->buttons() & Qt::LeftButton)
                m_window->setPosition(mouse->globalPosition().toPoint() - m_grabOffset);
            else
                m_manualDrag = false;
            break;
        }
        case QEvent::MouseButtonRelease:
            m_manualDrag = false;
            break;
        default:
            break;
        }
    }
    return WindowControl::eventFilter(watched, event);
}
