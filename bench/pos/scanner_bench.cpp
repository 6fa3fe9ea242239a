// A scanner's burst on the register: 13 characters and Enter typed into a focused text field
// inside the scanner listener (as into the SKU field), on a real window with the system clock.
// The figure is the time from the Enter key-down event to the `scanned` signal.
#include "app/app_fonts.h"
#include "core/platform/clock.h"
#include "core/platform/fakes/fake_preference_store.h"
#include "core/platform/system_clock.h"
#include "core/state/app_scope.h"
#include "features/pos/presentation/widgets/barcode_scanner_listener.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{

// The lambda connected in the constructor captures this, so the object must stay at one address
// while the listener lives.
struct ScanWindow {
    AppScope scope;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    BarcodeScannerListener *listener = nullptr;
    QQuickItem *field = nullptr;
    QElapsedTimer clock;
    // -1 means no scan since the last reset. The clock's readings are not negative, so the two
    // cannot be confused.
    qint64 scannedAtNs = -1;
    QString lastCode;

    ScanWindow()
    {
        scope.provide<Clock>(std::make_unique<SystemClock>());
        scope.provide<PreferenceStore>(std::make_unique<FakePreferenceStore>());
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        scope.attachTo(&engine);
        QQmlComponent component(&engine);
        component.setData(
            "import QtQuick\nimport QtQuick.Controls.Material\nimport Vidivo\n"
            "Window { width: 800; height: 600\n"
            "  BarcodeScannerListener { objectName: 'listener'; anchors.fill: parent\n"
            "    TextField { objectName: 'field'; width: 300; focus: true } } }",
            QUrl(QStringLiteral("qrc:/bench/Scan.qml")));
        window.reset(qobject_cast<QQuickWindow *>(component.create()));
        if (!window)
            qFatal("%s", qPrintable(component.errorString()));
        window->show();
        listener = window->findChild<BarcodeScannerListener *>(QStringLiteral("listener"));
        field = window->findChild<QQuickItem *>(QStringLiteral("field"));
        field->forceActiveFocus();
        clock.start();
        QObject::connect(listener, &BarcodeScannerListener::scanned, listener,
                         [this](const QString &code) {
                             scannedAtNs = clock.nsecsElapsed();
                             lastCode = code;
                         });
        // Lets the window's show and focus events arrive before the first key: up to 20 rounds of
        // at most 10 ms each.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    // sendEvent delivers the key before it returns, bypassing the event queue, so queue delays do
    // not enter the figures.
    void send(QEvent::Type type, Qt::Key key, const QString &text)
    {
        QKeyEvent event(type, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(window.get(), &event);
    }
};

void BM_ScannerBurstEnterToScanned(benchmark::State &state)
{
    // The benchmark library may call this function several times while it settles the iteration
    // count, and all calls share one window. It is left on the heap because a static object would
    // be destroyed after main's QApplication.
    static ScanWindow *w = new ScanWindow;
    if (!w->listener || !w->field || !w->field->hasActiveFocus()) {
        state.SkipWithError("the field inside the listener has no focus");
        return;
    }
    const QString code = QStringLiteral("4006381333931");
    double burstNs = 0;
    for (auto _ : state) {
        // Each pass starts with an empty field and no recorded scan, so neither the text nor the
        // time of an earlier pass can carry over.
        w->field->setProperty("text", QString());
        w->scannedAtNs = -1;
        const qint64 start = w->clock.nsecsElapsed();
        for (const QChar c : code) {
            // Holds for digits only: '4' is 4 above '0' and gives Key_4.
            const auto key = Qt::Key(Qt::Key_0 + (c.unicode() - u'0'));
            w->send(QEvent::KeyPress, key, QString(c));
            w->send(QEvent::KeyRelease, key, QString(c));
        }
        const qint64 enterAt = w->clock.nsecsElapsed();
        w->send(QEvent::KeyPress, Qt::Key_Return, QStringLiteral("\r"));
        // The signal must have fired within the Enter press itself, as no events are processed in
        // between. A missing or different code ends the benchmark with an error instead of a time.
        if (w->scannedAtNs < 0 || w->lastCode != code) {
            state.SkipWithError("no scan");
            return;
        }
        w->send(QEvent::KeyRelease, Qt::Key_Return, QStringLiteral("\r"));
        // The library expects seconds: 50 000 ns are passed as 0.00005 and shown as 50 µs.
        state.SetIterationTime(double(w->scannedAtNs - enterAt) / 1e9);
        burstNs += double(enterAt - start);
    }
    // kAvgIterations divides the sum by the number of passes: 2 000 000 ns over 10 passes becomes
    // 2 000 µs, then 200 µs a burst.
    state.counters["burst_13_keys_us"] =
        benchmark::Counter(burstNs / 1e3, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ScannerBurstEnterToScanned)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    loadAppFonts();
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows, so whatever is left is reported and stops the
    // run.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
