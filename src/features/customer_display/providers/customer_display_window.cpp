/*
 * Starts a second copy of the running program as the customer display, and places that display's
 * window according to the list of screens. Both methods catch whatever is thrown and only log it,
 * so a missing screen or a failed start does not stop the caller.
 */
#include "features/customer_display/providers/customer_display_window.h"

#include "core/platform/displays.h"
#include "core/platform/process_launcher.h"
#include "core/state/app_scope.h"
#include "core/state/error_text.h"
#include "features/customer_display/models/customer_display_view.h"

#include <QCoreApplication>
#include <QDebug>
#include <QWindow>

CustomerDisplayWindow::CustomerDisplayWindow(AppScope &scope)
    : m_displays(scope.get<Displays>()), m_processes(scope.get<ProcessLauncher>())
{
}

void CustomerDisplayWindow::launch()
{
    try {
        m_processes.startDetached(QCoreApplication::applicationFilePath(),
                                  {QString::fromLatin1(kArgument)});
    } catch (...) {
        qDebug().noquote() << "Failed to launch customer display process: " +
                                  errorText(std::current_exception());
    }
}

void CustomerDisplayWindow::configurePosition(QWindow *window)
{
    try {
        // Thrown only to reach the handler below, so a null window is logged like any other
        // failure.
        if (!window)
            throw std::runtime_error("The display window is not open");
        const customerdisplay::DisplayPlacement placement =
            customerdisplay::displayPlacement(m_displays.list());
        if (!placement.onSecondScreen) {
            window->resize(800, 600);
            window->setTitle(QStringLiteral("Customer Display"));
            return;
        }
        // The geometry goes first because it puts the window on the second screen; maximising then
        // fills that screen.
        window->setGeometry(placement.bounds);
        window->setWindowStates(Qt::WindowMaximized);
    } catch (...) {
        qDebug().noquote() << "Failed to position customer display window: " +
                                  errorText(std::current_exception());
    }
}
