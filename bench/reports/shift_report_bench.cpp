// The shift report from reply to pixels. BM_ShiftReportBuild: a reply body decoded, read into a
// ShiftReport and composed into every text the page shows. BM_ShiftReportRefreshToFrame: on a
// 1280 x 800 window showing the report page, the refresh button's work to the end of the first
// frame that shows the reloaded report — the whole round trip to the in-process back office
// included, so the part after the reply arrives is below it.
#include "app/app_fonts.h"
#include "core/api/api_session_notifier.h"
#include "core/api/http_client_config.h"
#include "core/platform/fakes/fake_platform.h"
#include "core/state/app_scope.h"
#include "dev_backoffice/dev_backoffice.h"
#include "features/reports/models/shift_report.h"
#include "features/reports/models/shift_report_view.h"
#include "features/reports/presentation/shift_report_controller.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <atomic>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{

const char *kBody = R"({"id":"rpt_shf_dtn_0001","shift_id":"shf_dtn_0001","store_id":"str_downtown",
"status":"closed","total_orders":5,"total_revenue":131.24,"total_refunds":1,
"total_refund_amount":21.89,"cash_total":63.37,"card_total":43.78,"qr_total":4.29,
"other_total":19.8,"opening_balance":150.0,"closing_balance":250.0,"actual_balance":245.5,
"discrepancy":-4.5,"generated_at":"2026-03-07T07:45:00Z"})";

void BM_ShiftReportBuild(benchmark::State &state)
{
    const std::string body = kBody;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto _ : state) {
        const auto json = nlohmann::ordered_json::parse(body);
        ShiftReportView view = shiftreport::view(shiftReportFromJson(json, now));
        benchmark::DoNotOptimize(view);
    }
}
BENCHMARK(BM_ShiftReportBuild)->Unit(benchmark::kMicrosecond);

// The report page in a window, signed in to Downtown of an in-process back office.
struct ReportWindow {
    devbo::DevBackoffice backoffice{devbo::Options{}};
    AppScope scope;
    FakePlatform fakes = installFakePlatform(scope);
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    ShiftReportController *report = nullptr;
    std::atomic<quint64> syncs{0};
    std::atomic<quint64> shownSync{0};

    ReportWindow()
    {
        backoffice.start();
        scope.provide<HttpClientConfig>(std::make_unique<HttpClientConfig>(
            HttpClientConfig{QString::fromStdString(backoffice.baseUrl()), {}}));
        scope.get<ApiSessionNotifier>().set(ApiSession(
            QString::fromStdString(backoffice.issueToken("cashier@vidivo.test", "str_downtown")),
            QStringLiteral("usr_cashier"), QStringLiteral("tnt_vidivo_demo"),
            QStringLiteral("cmp_vidivo_retail"), QStringLiteral("str_downtown")));
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        scope.attachTo(&engine);
        QQmlComponent component(&engine);
        component.setData(
            "import QtQuick\nimport Vidivo\n"
            "Window { width: 1280; height: 800; color: AppTheme.background\n"
            "  ShiftReportScreen { anchors.fill: parent; shiftId: \"shf_dtn_0001\" } }",
            QUrl(QStringLiteral("qrc:/bench/ShiftReport.qml")));
        window.reset(qobject_cast<QQuickWindow *>(component.create()));
        if (!window)
            qFatal("%s", qPrintable(component.errorString()));
        QObject::connect(
            window.get(), &QQuickWindow::beforeSynchronizing, window.get(), [this] { ++syncs; },
            Qt::DirectConnection);
        QObject::connect(
            window.get(), &QQuickWindow::frameSwapped, window.get(),
            [this] { shownSync = syncs.load(); }, Qt::DirectConnection);
        window->show();
        report =
            window->findChild<ShiftReportController *>(QStringLiteral("shiftReportController"));
        waitShown();
    }

    // Until the report is shown and a frame synchronised after that has been shown.
    bool waitShown()
    {
        QElapsedTimer guard;
        guard.start();
        while (report->status() != ShiftReportController::Status::Shown && guard.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        // Every sync from here on carries the shown report.
        const quint64 syncAtShown = syncs;
        window->requestUpdate();
        while (shownSync <= syncAtShown && guard.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        return guard.elapsed() < 5000;
    }
};

void BM_ShiftReportRefreshToFrame(benchmark::State &state)
{
    static ReportWindow *w = new ReportWindow;
    if (!w->report || w->report->status() != ShiftReportController::Status::Shown) {
        state.SkipWithError("report page not ready");
        return;
    }
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        w->report->refresh();
        if (!w->waitShown()) {
            state.SkipWithError("report not shown again");
            return;
        }
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_ShiftReportRefreshToFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    loadAppFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
