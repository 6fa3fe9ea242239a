// One request round trip through the HTTP client to the development back office over loopback
// TLS, on a kept-alive connection (the session headers and JSON decoding included).
#include "core/api/api_session_notifier.h"
#include "core/api/http_body.h"
#include "core/api/http_client.h"
#include "core/state/app_scope.h"
#include "dev_backoffice/dev_backoffice.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace
{

// Measures two costs apart from each other: a full authenticated GET over TLS, and the decoding of
// JSON text alone. The round trip starts its own back office, passes its address and CA file to
// the HTTP client through the scope, and stores an issued token in the session before the first
// request. The two decoding benchmarks build their text once, outside the timed loop, and use no
// network. main creates the Qt application object before any benchmark runs, because waiting for a
// request needs Qt's event processing.
void BM_RoundTripOverTls(benchmark::State &state)
{
    // Declared first so that it is destroyed last: the scope with its client goes, then the back
    // office, and only then is the directory removed.
    QTemporaryDir tlsDir;
    devbo::Options options;
    options.tlsDir = tlsDir.path().toStdString();
    devbo::DevBackoffice backoffice(options);
    backoffice.start();

    AppScope scope;
    scope.provide<HttpClientConfig>(std::make_unique<HttpClientConfig>(
        HttpClientConfig{QString::fromStdString(backoffice.baseUrl()),
                         QString::fromStdString(backoffice.caFile())}));
    auto &session = scope.get<ApiSessionNotifier>();
    session.set(ApiSession(QString::fromStdString(backoffice.issueToken("owner@vidivo.test")),
                           QStringLiteral("usr_owner"), QStringLiteral("tnt_vidivo_demo"),
                           QStringLiteral("cmp_vidivo_retail"), QStringLiteral("str_downtown")));
    auto &client = scope.get<HttpClient>();
    const QString path = QStringLiteral("/api/v1/pos/settings");
    // The first request pays for the TCP connection and the TLS handshake.
    QCoro::waitFor(client.get(path));

    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(QCoro::waitFor(client.get(path)));
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    // Sorted samples are read by index: with 200 of them, the median is element 100 and the 95th
    // percentile element 190. The loop has run at least once, so the vector is not empty.
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p95_us"] = micros[micros.size() * 95 / 100];
    backoffice.clearRequests();
}
BENCHMARK(BM_RoundTripOverTls)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Decoding a large catalogue reply: 10 000 products of 15 members each (about 3 MB).
void BM_DecodeCatalogueReply(benchmark::State &state)
{
    QByteArray text = "[";
    for (int i = 0; i < 10000; ++i) {
        // The first literal is wrapped in QByteArray because two char pointers cannot be added.
        // Entry 1 starts as ,{"id":"prd_1","sku":"SKU-1" and entry 0 has no comma.
        text += (i ? "," : "") + QByteArray(R"({"id":"prd_)") + QByteArray::number(i) +
                R"(","sku":"SKU-)" + QByteArray::number(i) +
                R"(","name":"Product name long enough","price":12.5,"cost":7.0,"stock":12,)"
                R"("category":"Coffee","image_url":"https://example.test/media/p.png",)"
                R"("active":true,"tax":0.1,"barcode":"4006381333931","unit":"pcs",)"
                R"("options":[{"name":"Size","values":["S","M","L"]}],"low_stock":3,"x":null})";
    }
    text += "]";
    for (auto _ : state)
        benchmark::DoNotOptimize(HttpBody::decodeJson(text));
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_DecodeCatalogueReply)->Unit(benchmark::kMillisecond);

// One object with 100 000 members stays linear.
void BM_DecodeWideObject(benchmark::State &state)
{
    QByteArray text = "{";
    // Gives "k0":0,"k1":1 and so on; the keys differ, so no member replaces another.
    for (int i = 0; i < 100000; ++i)
        text += (i ? ",\"k" : "\"k") + QByteArray::number(i) + "\":" + QByteArray::number(i);
    text += "}";
    for (auto _ : state)
        benchmark::DoNotOptimize(HttpBody::decodeJson(text));
}
BENCHMARK(BM_DecodeWideObject)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
