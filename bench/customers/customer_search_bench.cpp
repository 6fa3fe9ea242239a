// A keystroke in the member search to the list redrawn: the customers page in a 1280 x 800
// window, the development back office in-process on loopback. Each keystroke asks the server
// (the cached entries are dropped between iterations, outside the figure), and the time runs
// from the key event to the end of the first frame synchronised after the new rows arrived.
#include "../support/frame_watch.h"
#include "app/app_fonts.h"
#include "core/api/api_session_notifier.h"
#include "core/api/http_client_config.h"
#include "core/platform/fakes/fake_platform.h"
#include "core/state/app_scope.h"
#include "dev_backoffice/dev_backoffice.h"
#include "features/customer/providers/customer_provider.h"
#include "features/settings/customers/manage_customers_controller.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <benchmark/benchmark.h>
#include <memory>
#include <optional>

namespace
{

struct SearchWindow {
    devbo::DevBackoffice backoffice{devbo::Options{}};
    AppScope scope;
    FakePlatform fakes = installFakePlatform(scope);
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    ManageCustomersController *manage = nullptr;

    FrameWatch frames;

    SearchWindow()
    {
        backoffice.start();
        scope.provide<HttpClientConfig>(std::make_unique<HttpClientConfig>(
            HttpClientConfig{QString::fromStdString(backoffice.baseUrl()), {}}));
        scope.get<ApiSessionNotifier>().set(ApiSession(
            QString::fromStdString(backoffice.issueToken("owner@vidivo.test", "str_downtown")),
            QStringLiteral("usr_owner"), QStringLiteral("tnt_vidivo_demo"),
            QStringLiteral("cmp_vidivo_retail"), QStringLiteral("str_downtown")));
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        scope.attachTo(&engine);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Vidivo\n"
                          "Window { width: 1280; height: 800; color: AppTheme.background\n"
                          "  ManageCustomersScreen { anchors.fill: parent } }",
                          QUrl(QStringLiteral("qrc:/bench/CustomerSearch.qml")));
        window.reset(qobject_cast<QQuickWindow *>(component.create()));
        if (!window)
            qFatal("%s", qPrintable(component.errorString()));
        frames.watch(window.get());
        window->show();
        // Keys reach the search field only in the active window.
        window->requestActivate();
        spinUntil([this] { return window->isActive(); });
        manage = window->findChild<ManageCustomersController *>(
            QStringLiteral("manageCustomersController"));
        spinUntil([this] { return manage && !manage->customersLoading(); });
        if (QQuickItem *search =
                findItem(window->contentItem(), QStringLiteral("manageCustomersSearch")))
            search->forceActiveFocus();
        waitFrames(10);
    }

    // Depth first through the visual tree, the item itself before its children. findChild follows
    // QObject parents instead, which need not match the visual ones. Null when no item has the
    // name.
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

    // Tests the condition between short passes of the event loop, at least once even if it already
    // holds. False means that it did not hold within 5 s.
    template <typename Done> static bool spinUntil(Done done)
    {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > 5000)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        return true;
    }

    void waitFrames(int n)
    {
        const quint64 until = frames.swaps + quint64(n);
        spinUntil([&] { return frames.swaps >= until; });
    }

    // sendEvent delivers at once, so both events are handled on return and may live on the stack.
    void sendKey(Qt::Key key, const QString &text)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(window.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(window.get(), &release);
    }

    // Types `key` and waits for the frame that shows the rows of `expected`; ms, or -1. The
    // frame is the first one synchronised after the rows were published, which may come while
    // waiting for them.
    double typeAndWait(Qt::Key key, const QString &text, const QString &expected)
    {
        std::optional<quint64> rowsSync;
        const auto arrived = [&] {
            if (!rowsSync && manage->searchText() == expected && !manage->customersLoading())
                rowsSync = frames.syncs.load();
        };
        const QMetaObject::Connection watch =
            QObject::connect(manage, &ManageCustomersController::customersChanged, manage, arrived);
        const qint64 t0 = frames.clock.nsecsElapsed();
        sendKey(key, text);
        const bool shown = spinUntil([&] { return rowsSync.has_value(); }) &&
                           spinUntil([&] { return frames.shownSync > *rowsSync; });
        QObject::disconnect(watch);
        return shown ? double(frames.shownAtNs - t0) / 1e6 : -1;
    }
};

SearchWindow &searchWindow()
{
    // Created on the first call, when main already has its QApplication, and never deleted, so no
    // window is torn down after the application object is gone.
    static SearchWindow *w = new SearchWindow;
    return *w;
}

void BM_CustomerSearchKeystrokeToListDrawn(benchmark::State &state)
{
    SearchWindow &w = searchWindow();
    if (!w.manage || w.manage->customerRows().isEmpty()) {
        state.SkipWithError("the customers page is not ready");
        return;
    }
    auto &customers = w.scope.get<CustomersListNotifier>();
    // True while the field holds "a". The iterations alternate between typing it and deleting it,
    // so the search text never grows beyond one letter.
    bool typed = false;
    for (auto _ : state) {
        state.PauseTiming();
        // Every keystroke goes to the server: the cached entries are dropped and the current
        // one is loaded again before the key.
        customers.invalidate(QString());
        customers.invalidate(QStringLiteral("a"));
        SearchWindow::spinUntil([&] { return !w.manage->customersLoading(); });
        // Lets the frames of the reload pass, so that they do not run into the measured key.
        w.waitFrames(2);
        state.ResumeTiming();
        const double ms = typed
                              ? w.typeAndWait(Qt::Key_Backspace, {}, {})
                              : w.typeAndWait(Qt::Key_A, QStringLiteral("a"), QStringLiteral("a"));
        if (ms < 0) {
            state.SkipWithError("the list was not redrawn");
            return;
        }
        typed = !typed;
        state.SetIterationTime(ms / 1000.0);
    }
}
// The reported time is the one given to SetIterationTime, in seconds: 16.7 ms is passed as 0.0167.
// The 100 iterations are 50 letters and 50 deletions, which leaves the field empty.
BENCHMARK(BM_CustomerSearchKeystrokeToListDrawn)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Before the benchmarks run, because the first of them creates the window and lays out its
    // text.
    loadAppFonts();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
