#include "core/state/drain_event_loop.h"

#include <QApplication>
#include <gtest/gtest.h>

// Every test runs inside a QApplication, so event loops, QML and widgets are available.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("Vidivo Tests"));
    app.setApplicationName(QStringLiteral("vidivo-tests"));
    const int result = RUN_ALL_TESTS();
    // Work that the last test's teardown cancelled ends from the event loop: let it end before
    // the application, and the events still queued, go.
    drainEventLoop();
    return result;
}
