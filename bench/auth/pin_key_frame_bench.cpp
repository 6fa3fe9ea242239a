// A PIN key press to the dot drawn: on a real window showing the lock screen with an operator
// chosen, the frames and the time from a key event to the end of the first frame that was
// synchronised after the controller's change (the frame that shows the filled dot). The ripple
// background keeps the window animating, as on a real register.
#include "../support/frame_watch.h"
#include "app/app_fonts.h"
#include "core/api/http_client_config.h"
#include "core/platform/fakes/fake_platform.h"
#include "core/state/app_scope.h"
#include "features/auth/presentation/pin_lock_controller.h"
#include "features/auth/providers/cached_members_notifier.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

namespace
{

// The lock screen in a 1280 x 800 window, fed by a scope with fake platform services.
struct LockWindow {
    AppScope scope;
    FakePlatform fakes = installFakePlatform(scope);
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    PinLockController *lock = nullptr;
    QQuickItem *firstDot = nullptr;

    // Counted on the render thread: frames synchronised, and the sync number of the last frame
    // shown with the time it was shown.
    FrameWatch frames;

    LockWindow()
    {
        // Never contacted: no PIN is completed.
        scope.provide<HttpClientConfig>(std::make_unique<HttpClientConfig>(
            HttpClientConfig{QStringLiteral("https://127.0.0.1:9"), {}}));
        QList<Member> members;
        for (const char *name : {"Olivia Owner", "Adrian Admin", "Casey Cashier", "Sam Single"}) {
            members.append(Member({.userId = QStringLiteral("usr_") + QLatin1String(name),
                                   .displayName = QString::fromLatin1(name),
                                   .role = QStringLiteral("member"),
                                   .status = QStringLiteral("active")}));
        }
        scope.get<CachedMembersNotifier>().set(members);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        scope.attachTo(&engine);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Vidivo\n"
                          "Window { width: 1280; height: 800; color: AppTheme.background\n"
                          "  PinLockScreen { anchors.fill: parent } }",
                          QUrl(QStringLiteral("qrc:/bench/PinLock.qml")));
        window.reset(qobject_cast<QQuickWindow *>(component.create()));
        if (!window)
            qFatal("%s", qPrintable(component.errorString()));
        frames.watch(window.get());
        window->show();
        lock = window->findChild<PinLockController *>(QStringLiteral("pinLockController"));
        lock->selectOperator(0);
        waitFrames(30);
        firstDot = findItem(window->contentItem(), QStringLiteral("pinDot_0"));
    }

    static QQuickItem *findItem(QQuickItem *item, const QString &name)
    {
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = findItem(child, name))
                return found;
        }
        return nullptr;
    }

    void waitFrames(int n)
    {
        const quint64 until = frames.swaps + quint64(n);
        QElapsedTimer t;
        t.start();
        while (frames.swaps < until && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    void sendKey(Qt::Key key, const QString &text)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(window.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(window.get(), &release);
    }

    struct Latency {
        int framesShown;   // frames shown from the key to the dot (one may already be drawing)
        int framesStarted; // frames begun after the key up to the dot (1 = the next frame)
        double ms;
    };

    // Presses `digit` and waits for the frame that carries the change.
    Latency pressAndWait(int digit)
    {
        const quint64 swapsBefore = frames.swaps;
        const qint64 t0 = frames.clock.nsecsElapsed();
        sendKey(Qt::Key(Qt::Key_0 + digit), QString::number(digit));
        // The GUI thread is blocked while a frame synchronises, so every sync from here on
        // carries the new dot.
        const quint64 syncAtKey = frames.syncs;
        QElapsedTimer guard;
        guard.start();
        while (frames.shownSync <= syncAtKey && guard.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        return {int(frames.swaps - swapsBefore), int(frames.shownSync - syncAtKey),
                double(frames.shownAtNs - t0) / 1e6};
    }
};

LockWindow &lockWindow()
{
    static LockWindow *w = new LockWindow;
    return *w;
}

void BM_PinKeyToDotDrawn(benchmark::State &state)
{
    LockWindow &w = lockWindow();
    if (!w.lock || !w.lock->hasSelection() || !w.firstDot) {
        state.SkipWithError("lock screen not ready");
        return;
    }
    // Once, outside the figures: the frame after a key really shows the dot filled.
    w.sendKey(Qt::Key_Escape, {});
    w.pressAndWait(1);
    const QImage shot = w.window->grabWindow();
    const QPointF centre = w.firstDot->mapToScene(QPointF(8, 8));
    const QColor drawn =
        shot.pixelColor((centre * w.window->effectiveDevicePixelRatio()).toPoint());
    if (qAbs(drawn.red() - 0x63) > 8 || qAbs(drawn.green() - 0x66) > 8 ||
        qAbs(drawn.blue() - 0xF1) > 8) {
        state.SkipWithError("the first dot is not drawn filled");
        return;
    }
    w.sendKey(Qt::Key_Escape, {});

    double frames = 0;
    double started = 0;
    int maxStarted = 0;
    int digit = 0;
    for (auto _ : state) {
        // Never complete the PIN: start over before the last digit.
        if (w.lock->enteredLength() >= w.lock->pinLength() - 1)
            w.sendKey(Qt::Key_Escape, {});
        const LockWindow::Latency l = w.pressAndWait(digit);
        digit = (digit + 1) % 10;
        frames += l.framesShown;
        started += l.framesStarted;
        maxStarted = std::max(maxStarted, l.framesStarted);
        state.SetIterationTime(l.ms / 1000.0);
    }
    state.counters["frames_shown"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    state.counters["frames_started"] =
        benchmark::Counter(started, benchmark::Counter::kAvgIterations);
    state.counters["max_frames_started"] = maxStarted;
}
BENCHMARK(BM_PinKeyToDotDrawn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    loadAppFonts();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
