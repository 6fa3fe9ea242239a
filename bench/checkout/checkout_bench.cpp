// Payment confirmed → sale completed: the payment dialog's confirmation for a card sale of three
// lines, posted through the HTTP client to the development back office over loopback TLS, then
// the bookkeeping (stock, history, the sold tab) up to the completed-sale signal. The dialog's
// drawing is not part of it. The history and catalogue reloads a sale starts run unmeasured
// between iterations. Goal: at most 50 ms.
#include "core/api/api_session_notifier.h"
#include "core/api/http_client.h"
#include "core/offline/is_online_notifier.h"
#include "core/platform/fakes/fake_connectivity_monitor.h"
#include "core/platform/fakes/fake_platform.h"
#include "core/state/app_scope.h"
#include "dev_backoffice/dev_backoffice.h"
#include "features/orders/providers/order_history_notifier.h"
#include "features/pos/presentation/widgets/checkout_controller.h"
#include "features/pos/providers/active_order_notifier.h"
#include "features/pos/providers/order_tabs_notifier.h"
#include "features/pos/providers/products_notifier.h"

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace
{

void spinFor(std::chrono::milliseconds span)
{
    QEventLoop loop;
    QTimer::singleShot(span, &loop, &QEventLoop::quit);
    loop.exec();
}

bool spinUntil(const std::function<bool()> &done)
{
    for (int i = 0; i < 500 && !done(); ++i)
        spinFor(std::chrono::milliseconds(10));
    return done();
}

void BM_PaymentConfirmedToSaleCompleted(benchmark::State &state)
{
    QTemporaryDir tlsDir;
    devbo::Options options;
    options.tlsDir = tlsDir.path().toStdString();
    devbo::DevBackoffice backoffice(options);
    backoffice.start();

    AppScope scope;
    FakePlatform fakes = installFakePlatform(scope);
    scope.provide<HttpClientConfig>(std::make_unique<HttpClientConfig>(
        HttpClientConfig{QString::fromStdString(backoffice.baseUrl()),
                         QString::fromStdString(backoffice.caFile())}));
    scope.get<ApiSessionNotifier>().set(ApiSession(
        QString::fromStdString(backoffice.issueToken("cashier@vidivo.test", "str_downtown")),
        QStringLiteral("usr_cashier"), QStringLiteral("tnt_vidivo_demo"),
        QStringLiteral("cmp_vidivo_retail"), QStringLiteral("str_downtown")));
    (void)scope.get<IsOnlineNotifier>();
    fakes.connectivity->report({ConnectionKind::Ethernet});
    auto &products = scope.get<ProductsNotifier>();
    auto &tabs = scope.get<OrderTabsNotifier>();
    (void)scope.get<OrderHistoryNotifier>();
    if (!spinUntil([&] { return products.state().size() > 10; })) {
        state.SkipWithError("the catalogue did not load");
        return;
    }
    const Product bread = products.state().at(0);
    const Product other = products.state().at(1);
    CheckoutController controller;
    controller.attach(scope);
    int sold = 0;
    QObject::connect(&controller, &CheckoutController::saleCompleted, [&sold] { ++sold; });

    std::vector<double> micros;
    for (auto _ : state) {
        state.PauseTiming();
        tabs.addTab();
        tabs.addItem(bread);
        tabs.addItem(bread);
        tabs.addItem(other);
        controller.beginWith(scope.get<ActiveOrderNotifier>().state(), tabs.selectedTabId());
        controller.selectMethod(QStringLiteral("card"));
        const int before = sold;
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        QCoro::waitFor(controller.processPayment());
        const auto end = std::chrono::steady_clock::now();

        state.PauseTiming();
        if (sold != before + 1) {
            state.SkipWithError("the sale did not complete");
            break;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        // The history and catalogue reloads the sale started finish before the next sale (a
        // cashier needs longer than this between two payments); overlapping them with the next
        // post measures the back office's lock and the loaded machine instead.
        spinFor(std::chrono::milliseconds(300));
        state.ResumeTiming();
    }
    if (micros.empty())
        return;
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p95_us"] = micros[micros.size() * 95 / 100];
    state.counters["max_us"] = micros.back();
}
BENCHMARK(BM_PaymentConfirmedToSaleCompleted)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
