/*
 * Exercises the platform services against the running system: a settings file, the network state,
 * real windows, random numbers, time and paths. The tests share no state, and each builds the
 * service it needs. Asynchronous results are awaited with runTask or polled with waitUntil, while
 * the drag test feeds its own mouse events straight to the window. The path checks expect Linux.
 */
#include "core/platform/network_connectivity_monitor.h"
#include "core/platform/qt_window_control.h"
#include "core/platform/settings_preference_store.h"
#include "core/platform/standard_app_paths.h"
#include "core/platform/system_clock.h"
#include "core/platform/system_secure_random.h"
#include "support/test_support.h"

#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

TEST(SettingsPreferenceStore, KeepsEachKindAcrossInstances)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("prefs.ini"));
    {
        // The inner scope destroys this store before another opens the same file, so the values
        // read below have to outlive the instance that wrote them.
        SettingsPreferenceStore store(file);
        store.setInt(QStringLiteral("receipt_thermal_port"), 9100);
        store.setBool(QStringLiteral("receipt_auto_print"), true);
        store.setString(QStringLiteral("receipt_tagline"), QStringLiteral("Danke, à bientôt"));
        store.setString(QStringLiteral("doomed"), QStringLiteral("x"));
        store.remove(QStringLiteral("doomed"));
    }
    SettingsPreferenceStore store(file);
    EXPECT_EQ(store.getInt(QStringLiteral("receipt_thermal_port")), 9100);
    EXPECT_EQ(store.getBool(QStringLiteral("receipt_auto_print")), true);
    EXPECT_EQ(store.getString(QStringLiteral("receipt_tagline")),
              QStringLiteral("Danke, à bientôt"));
    EXPECT_EQ(store.getString(QStringLiteral("doomed")), std::nullopt);
    EXPECT_EQ(store.getInt(QStringLiteral("missing")), std::nullopt);
    EXPECT_EQ(store.getInt(QStringLiteral("receipt_tagline")), std::nullopt)
        << "text is not an integer";
    EXPECT_EQ(store.getBool(QStringLiteral("receipt_tagline")), std::nullopt)
        << "text is not a boolean";
}

TEST(NetworkConnectivityMonitor, ReportsSoonAfterItIsFirstListenedTo)
{
    NetworkConnectivityMonitor monitor;
    QList<QList<ConnectionKind>> reports;
    // Connected before listen(), so the first report cannot be missed.
    QObject::connect(&monitor, &ConnectivityMonitor::changed, &monitor,
                     [&](const QList<ConnectionKind> &kinds) { reports.append(kinds); });
    monitor.listen();
    EXPECT_TRUE(reports.isEmpty()) << "the first report arrives after listen() returns";
    // An assertion that stops the test, because first() below must not be called on an empty list.
    ASSERT_TRUE(waitUntil([&] { return !reports.isEmpty(); }, std::chrono::seconds(5)));
    EXPECT_FALSE(reports.first().isEmpty());
    monitor.listen(); // a second listen adds no second watcher
    // Gives a second watcher time to deliver its own report; a count still at 1 shows that none
    // did.
    QTest::qWait(50);
    EXPECT_EQ(reports.size(), 1);
}

TEST(NetworkConnectivityMonitor, InterfaceFallbackNeverReportsAnEmptyList)
{
    const auto kinds = NetworkConnectivityMonitor::kindsFromInterfaces();
    ASSERT_FALSE(kinds.isEmpty());
    // None excludes the other kinds: if it is in the list, it must be the only entry.
    if (kinds.contains(ConnectionKind::None)) {
        EXPECT_EQ(kinds.size(), 1);
    }
}

TEST(QtWindowControl, DragsByTheMouseDeltaWithoutASystemMove)
{
    QWindow window;
    window.setFlags(Qt::Window | Qt::FramelessWindowHint);
    window.setGeometry(100, 100, 300, 200);
    window.show();
    QtWindowControl control;
    control.setWindow(&window);

    const QPoint start = window.position();
    // Puts the cursor at (10, 10) inside the window before the drag begins. The move below ends at
    // (60, 40) from the same corner, a delta of (50, 30), and the window must shift by just that.
    QCursor::setPos(start + QPoint(10, 10));
    control.startDragging(); // the offscreen platform has no system move
    const QPointF local(10, 10);
    // A move event has no button of its own, so the left button appears only among the held ones.
    // The local position stays fixed and the global one carries the movement.
    QMouseEvent move(QEvent::MouseMove, local, local, QPointF(start + QPoint(60, 40)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &move);
    EXPECT_EQ(window.position(), start + QPoint(50, 30));

    QMouseEvent release(QEvent::MouseButtonRelease, local, local, QPointF(start + QPoint(60, 40)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &release);
    // Still reports the left button as held, so a window that stays put shows that the release
    // ended the drag.
    QMouseEvent later(QEvent::MouseMove, local, local, QPointF(start + QPoint(200, 200)),
                      Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &later);
    EXPECT_EQ(window.position(), start + QPoint(50, 30)) << "the drag ends with the release";
}

TEST(QtWindowControl, CloseAndMinimizeActOnTheWindow)
{
    QWindow window;
    window.show();
    QtWindowControl control;
    control.setWindow(&window);
    control.minimize();
    // Window states are flags, so the mask tests the minimized bit whatever else is set.
    EXPECT_EQ(window.windowStates() & Qt::WindowMinimized, Qt::WindowMinimized);
    control.close();
    EXPECT_FALSE(window.isVisible());
}

TEST(SystemServices, RandomClockAndPaths)
{
    SystemSecureRandom random;
    const QByteArray a = random.bytes(32), b = random.bytes(32);
    EXPECT_EQ(a.size(), 32);
    // Two independent draws of 32 bytes agree with a chance of 1 in 2^256, so equal arrays would
    // mean repeated output.
    EXPECT_NE(a, b);
    // Both ranges are half-open: 1.0 and 7 themselves must not occur.
    for (int i = 0; i < 1000; ++i) {
        const double d = random.nextDouble();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
        ASSERT_LT(random.bounded(7), 7u);
    }

    SystemClock clock;
    QElapsedTimer elapsed;
    elapsed.start();
    runTask(clock.sleepFor(std::chrono::milliseconds(30)));
    // The 5 ms of slack allow for a timer that fires a little early.
    EXPECT_GE(elapsed.elapsed(), 25);
    int fired = 0;
    auto timer = clock.startTimer(std::chrono::milliseconds(5), true, [&] { ++fired; });
    // Three firings show that the timer repeats; a single shot would stop at 1 and let the wait
    // run out.
    ASSERT_TRUE(waitUntil([&] { return fired >= 3; }));
    timer.reset();
    const int stopped = fired;
    // 30 ms would hold about six more ticks of 5 ms, so an unchanged count shows that reset()
    // stopped the timer.
    QTest::qWait(30);
    EXPECT_EQ(fired, stopped);

    StandardAppPaths paths;
    EXPECT_EQ(paths.operatingSystem(), QStringLiteral("linux"));
    EXPECT_FALSE(paths.hostName().isEmpty());
    EXPECT_TRUE(QDir(paths.databaseDir()).exists());
}
