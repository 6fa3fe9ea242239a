// Cart change on the register → the cart update read on a display's socket, over the loopback
// WebSocket of the display server (budget: 5 ms).
#include "core/api/http_client_config.h"
#include "core/platform/fakes/fake_platform.h"
#include "core/state/app_scope.h"
#include "features/customer_display/providers/customer_display_server.h"
#include "features/customer_display/providers/customer_display_sync_binding.h"
#include "features/pos/providers/active_tab_notifier.h"
#include "features/pos/providers/order_tabs_notifier.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWebSocket>
#include <benchmark/benchmark.h>

namespace
{

Product benchProduct(int i)
{
    return Product({.id = QStringLiteral("product-%1").arg(i),
                    .name = QStringLiteral("Product number %1").arg(i),
                    .price = 1.25 + i * 0.37,
                    .stock = 1000000});
}

// Runs the event loop until `done` holds (false after 5 s).
template <typename Done> bool spinUntil(Done done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 5000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

// `lines` lines in the cart; each iteration adds one unit to the first line and waits until the
// display has the new cart.
void BM_CartChangeToDisplaySocket(benchmark::State &state)
{
    AppScope scope;
    installFakePlatform(scope);
    // As at the register, each cart change also asks the server for promotions; here nobody
    // answers (a refused connection), so only the request's own cost is in the figure.
    scope.provide<HttpClientConfig>(std::make_unique<HttpClientConfig>(
        HttpClientConfig{QStringLiteral("https://127.0.0.1:9"), {}}));
    scope.provide<CustomerDisplayServerConfig>(
        std::make_unique<CustomerDisplayServerConfig>(CustomerDisplayServerConfig{.port = 0}));
    CustomerDisplayServer &server = scope.get<CustomerDisplayServer>();
    if (!server.start()) {
        state.SkipWithError("the display server did not start");
        return;
    }
    auto &tabs = scope.get<OrderTabsNotifier>();
    for (int i = 0; i < state.range(0); ++i)
        tabs.addItem(benchProduct(i));
    scope.get<CustomerDisplaySyncBinding>();

    QWebSocket display;
    qint64 received = 0;
    qint64 lastSize = 0;
    QObject::connect(&display, &QWebSocket::textMessageReceived, &display,
                     [&](const QString &text) {
                         ++received;
                         lastSize = text.size();
                     });
    display.open(QUrl(QStringLiteral("ws://localhost:%1").arg(server.port())));
    if (!spinUntil([&] { return server.clientCount() == 1; })) {
        state.SkipWithError("the display did not connect");
        return;
    }
    spinUntil([&] { return received > 0; }); // the cart sent when the feed started

    const Product first = benchProduct(0);
    for (auto _ : state) {
        const qint64 before = received;
        tabs.addItem(first);
        if (!spinUntil([&] { return received > before; })) {
            state.SkipWithError("no message arrived");
            return;
        }
    }
    state.counters["message_bytes"] = double(lastSize);
}
BENCHMARK(BM_CartChangeToDisplaySocket)
    ->Arg(1)
    ->Arg(20)
    ->Arg(200)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The failed promotion requests log a line each.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
