#pragma once

#include <QObject>

class AppScope;
class Displays;
class ProcessLauncher;
class QWindow;

// Starts the customer display (this program again, with "--customer-display") and places its
// window: on the second screen when there is one, else as an 800 x 600 window.
class CustomerDisplayWindow : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *kArgument = "--customer-display";

    explicit CustomerDisplayWindow(AppScope &scope);

    // Starts the display process on its own; a failure is logged.
    void launch();
    // Fewer than two screens: 800 x 600 titled "Customer Display"; otherwise the second screen's
    // visible area, then maximised. A failure is logged and the window stays where it is.
    void configurePosition(QWindow *window);

private:
    Displays &m_displays;
    ProcessLauncher &m_processes;
};
