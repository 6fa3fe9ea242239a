/*
 * Creates and drops one OpenGL context on a worker thread, which the destructor joins.
 */
#include "app/graphics_warm_up.h"

#include <QQuickWindow>
#include <QSGRendererInterface>
#if QT_CONFIG(opengl)
#include <QOpenGLContext>
#endif

GraphicsWarmUp::GraphicsWarmUp(QObject *parent) : QObject(parent)
{
#if QT_CONFIG(opengl)
    if (QQuickWindow::graphicsApi() != QSGRendererInterface::OpenGL)
        return;
    m_thread = std::thread([] {
        QOpenGLContext context;
        context.create();
    });
#endif
}

GraphicsWarmUp::~GraphicsWarmUp()
{
    // Destroying a joinable std::thread would terminate the process; without OpenGL no thread was
    // started.
    if (m_thread.joinable())
        m_thread.join();
}
