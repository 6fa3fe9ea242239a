// The settings page opened by a click: on a real 1280 x 800 window, the time from the mouse
// click on a navigation button to the end of the first frame synchronised after the page was
// made (the frame that shows it). The page is made from its file the way the shell makes its
// pages; it is dropped again between clicks. The first open (types read for the first time)
// is reported on its own as `first_open_ms`.
#include "../support/frame_watch.h"
#include "app/app_fonts.h"
#include "core/api/api_session_notifier.h"
#include "core/api/http_client_config.h"
#include "core/platform/fakes/fake_platform.h"
#include "core/state/app_scope.h"
#include "features/auth/providers/auth_replies.h"
#include "features/auth/providers/cached_members_notifier.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{

constexpr const char *kHost = R"(
import QtQuick
import QtQuick.Controls.Material
import Vidivo

ApplicationWindow {
    width: 1280
    height: 800
    Material.theme: AppTheme.dark ? Material.Dark : Material.Light
    Material.accent: AppTheme.primary
    color: AppTheme.background
    font: AppTheme.bodyFont

    Rectangle {
        objectName: "openSettings"
        width: 120
        height: 48
        color: AppTheme.primary
        TapHandler {
            onTapped: page.source = "qrc:/qt/qml/Vidivo/features/settings/presentation/SettingsScreen.qml"
        }
    }
    Loader {
        id: page

        objectName: "pageLoader"
        x: 120
        width: parent.width - 120
        height: parent.height
    }
}
)";

struct SettingsWindow {
    AppScope scope;
    FakePlatform fakes = installFakePlatform(scope);
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem *button = nullptr;
    QObject *loader = nullptr;

    FrameWatch frames;

    SettingsWindow()
    {
        // Never contacted: nothing on the page asks the server when it opens.
        scope.provide<HttpClientConfig>(std::make_unique<HttpClientConfig>(
            HttpClientConfig{QStringLiteral("https://127.0.0.1:9"), {}}));
        // An owner: every section a manager sees.
        scope.get<CachedMembersNotifier>().set({auth::readMember(nlohmann::ordered_json{
            {"user_id", "usr_owner"}, {"role", "owner"}, {"status", "active"}})});
        scope.get<ApiSessionNotifier>().set(
            ApiSession(QStringLiteral("token"), QStringLiteral("usr_owner"), QStringLiteral("tnt"),
                       QStringLiteral("cmp"), QStringLiteral("str")));
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        scope.attachTo(&engine);
        QQmlComponent component(&engine);
        component.setData(kHost, QUrl(QStringLiteral("qrc:/bench/SettingsOpen.qml")));
        window.reset(qobject_cast<QQuickWindow *>(component.create()));
        if (!window)
            qFatal("%s", qPrintable(component.errorString()));
        frames.watch(window.get());
        window->show();
        button = window->findChild<QQuickItem *>(QStringLiteral("openSettings"));
        loader = window->findChild<QObject *>(QStringLiteral("pageLoader"));
        waitFrames(10);
    }

    void waitFrames(int n)
    {
        const quint64 until = frames.swaps + quint64(n);
        QElapsedTimer t;
        t.start();
        while (frames.swaps < until && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    void close()
    {
        loader->setProperty("source", QUrl());
        waitFrames(3);
    }

    // Clicks the button and waits for the frame that shows the page; milliseconds.
    double openAndWait()
    {
        const QPointF at = button->mapToScene(QPointF(20, 20));
        const qint64 t0 = frames.clock.nsecsElapsed();
        QMouseEvent press(QEvent::MouseButtonPress, at, at, window->mapToGlobal(at.toPoint()),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, at, window->mapToGlobal(at.toPoint()),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &release);
        // The page is made while the click is handled; every sync from here on carries it.
        const quint64 syncAtClick = frames.syncs;
        if (!loader->property("item").value<QObject *>())
            qFatal("the settings page was not made");
        QElapsedTimer guard;
        guard.start();
        while (frames.shownSync <= syncAtClick && guard.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        return double(frames.shownAtNs - t0) / 1e6;
    }
};

SettingsWindow &settingsWindow()
{
    static SettingsWindow *w = new SettingsWindow;
    return *w;
}

void BM_SettingsClickToFirstFrame(benchmark::State &state)
{
    SettingsWindow &w = settingsWindow();
    if (!w.button || !w.loader) {
        state.SkipWithError("window not ready");
        return;
    }
    const double first = w.openAndWait();
    w.close();
    double worst = 0;
    for (auto _ : state) {
        const double ms = w.openAndWait();
        worst = std::max(worst, ms);
        state.SetIterationTime(ms / 1000.0);
        state.PauseTiming();
        w.close();
        state.ResumeTiming();
    }
    state.counters["first_open_ms"] = first;
    state.counters["max_ms"] = worst;
}
BENCHMARK(BM_SettingsClickToFirstFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30)
    ->Repetitions(3)
    ->ReportAggregatesOnly(false);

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
