// Requests per second the development back office serves, and keep-alive round trips over TLS.
#include "dev_backoffice/dev_backoffice.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <httplib.h>
#include <memory>
#include <mutex>
#include <vector>

namespace
{

// Measures two back offices through blocking httplib clients: a plain one for throughput and a TLS
// one for latency. Each server starts on first use and is then shared, so a later benchmark meets
// it in the state the earlier ones left. Every benchmark call opens its own client and sends the
// token, tenant and store from headersFor. Inside the timed loops a missing reply or an unexpected
// status ends the run with an error, so failures do not pass as fast requests.
struct Fixture {
    std::unique_ptr<devbo::DevBackoffice> server;
    std::string token;
};

// A static local is initialised once even when several benchmark threads arrive together: one
// thread starts the server and the others wait for it.
Fixture &plain()
{
    static Fixture f = [] {
        Fixture x;
        x.server = std::make_unique<devbo::DevBackoffice>();
        x.server->start();
        x.token = x.server->issueToken("owner@vidivo.test");
        return x;
    }();
    return f;
}

Fixture &tls()
{
    static Fixture f = [] {
        Fixture x;
        devbo::Options o;
        // A fixed path under the temporary directory, not removed here, so later runs use the same
        // directory.
        o.tlsDir =
            (std::filesystem::temp_directory_path() / "vidivo-backoffice-bench-tls").string();
        x.server = std::make_unique<devbo::DevBackoffice>(o);
        x.server->start();
        x.token = x.server->issueToken("owner@vidivo.test");
        return x;
    }();
    return f;
}

httplib::Headers headersFor(const Fixture &f)
{
    return {{"Authorization", "Bearer " + f.token},
            {"X-Tenant-Id", "tnt_vidivo_demo"},
            {"X-Store-Id", "str_downtown"}};
}

// Authenticated GET of the POS settings (a small JSON reply) on one keep-alive connection per
// client thread; items/s is the server's throughput.
void BM_SimpleRequests(benchmark::State &state)
{
    Fixture &f = plain();
    // The function runs once per thread, so one of them does the clearing. The threads wait for
    // each other at the start of the loop, which puts this before the first timed request.
    if (state.thread_index() == 0) {
        f.server->clearRequests();
    }
    httplib::Client client(f.server->baseUrl());
    client.set_keep_alive(true);
    const auto headers = headersFor(f);
    for (auto _ : state) {
        auto res = client.Get("/api/v1/pos/settings", headers);
        // The null test must come first: without a reply there is no status to read.
        if (!res || res->status != 200) {
            state.SkipWithError("request failed");
            break;
        }
        benchmark::DoNotOptimize(res->body.data());
    }
    // Each thread reports its own count and the library adds them up: 8 threads with 1000 requests
    // each in one second give 8000 items/s.
    state.SetItemsProcessed(state.iterations());
}
// Real time is needed because a client mostly waits on its socket; a rate based on its CPU time
// would come out far too high.
BENCHMARK(BM_SimpleRequests)->Threads(1)->Threads(4)->Threads(8)->UseRealTime()->MinTime(2.0);

// One keep-alive TLS connection; reports the median round trip.
void BM_TlsRoundTrip(benchmark::State &state)
{
    Fixture &f = tls();
    httplib::Client client(f.server->baseUrl());
    client.set_ca_cert_path(f.server->caFile().c_str());
    client.enable_server_certificate_verification(true);
    client.set_keep_alive(true);
    const auto headers = headersFor(f);
    // The result is not checked here; if the connection fails, the first request in the loop
    // reports it.
    client.Get("/api/v1/pos/settings", headers); // handshake outside the measurement
    std::vector<double> micros;
    // Samples are stored after the end time is read, so a reallocation could not distort the
    // median, but it would add to the library's own timing.
    micros.reserve(100000);
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        auto res = client.Get("/api/v1/pos/settings", headers);
        const auto end = std::chrono::steady_clock::now();
        if (!res || res->status != 200) {
            state.SkipWithError("request failed");
            break;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
    }
    // Empty when the very first request failed. nth_element puts only the middle value in place,
    // which is enough for a median: with 5 samples that is index 2.
    if (!micros.empty()) {
        std::nth_element(micros.begin(), micros.begin() + micros.size() / 2, micros.end());
        state.counters["median_us"] = micros[micros.size() / 2];
    }
}
BENCHMARK(BM_TlsRoundTrip)->UseRealTime()->MinTime(2.0);

// The catalogue page the register loads (60 products, about 30 KB of JSON).
void BM_CataloguePage(benchmark::State &state)
{
    Fixture &f = plain();
    httplib::Client client(f.server->baseUrl());
    client.set_keep_alive(true);
    const auto headers = headersFor(f);
    for (auto _ : state) {
        // The limit is above the 60 products, so one request brings them all.
        auto res = client.Get("/api/v1/ims/catalog/products?limit=100", headers);
        if (!res || res->status != 200) {
            state.SkipWithError("request failed");
            break;
        }
        benchmark::DoNotOptimize(res->body.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CataloguePage)->UseRealTime()->MinTime(1.0);

// Promotion evaluation of a 40-line cart against the seeded rules (what every cart change costs).
void BM_EvaluatePromotions(benchmark::State &state)
{
    Fixture &f = plain();
    httplib::Client client(f.server->baseUrl());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true); // the body goes out as its own write
    std::string body = R"({"items":[)";
    for (int i = 0; i < 40; ++i) {
        body += std::string(i ? "," : "") + R"({"product_id":"prd_0)" + std::to_string(10 + i) +
                R"(","category":")" + (i % 2 ? "Coffee" : "Bakery") +
                R"(","price":"3.5","quantity":2})";
    }
    // The total matches the lines: 40 lines of 2 pieces at 3.5 make 280.0. Change it together with
    // the loop.
    body += R"(],"order_total":"280.0"})";
    const auto headers = headersFor(f);
    for (auto _ : state) {
        auto res =
            client.Post("/api/v1/pos/promotions/evaluate", headers, body, "application/json");
        if (!res || res->status != 200) {
            state.SkipWithError("request failed");
            break;
        }
        benchmark::DoNotOptimize(res->body.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvaluatePromotions)->UseRealTime()->MinTime(1.0);

// Posting sales (each a new receipt id) on top of the seeded history.
void BM_PostSale(benchmark::State &state)
{
    Fixture &f = plain();
    httplib::Client client(f.server->baseUrl());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    const auto headers = headersFor(f);
    // The library calls this function again with more iterations, and a local counter would start
    // over at BENCH-1. It is a plain long, so it suits only a single-threaded benchmark.
    static long n = 0; // receipt ids stay unique across the runs of this benchmark
    for (auto _ : state) {
        const std::string body =
            R"({"receipt_id":"BENCH-)" + std::to_string(++n) +
            R"(","discount_type":"none","discount_value":0,"discount_amount":0,"tax_rate":0.1,)"
            R"("tax_amount":0.28,"subtotal":2.8,"total":3.08,"order_type":"takeaway",)"
            R"("payment_method":"cash","items":[{"product_id":"prd_017","sku":"COF-ESP-001",)"
            R"("name":"Espresso","price":"2.8000","quantity":1}]})";
        auto res = client.Post("/api/v1/pos/orders", headers, body, "application/json");
        // A stored sale is answered with 201, not 200; any other reply is reported with the
        // server's own text.
        if (!res || res->status != 201) {
            state.SkipWithError(res ? res->body.c_str() : "request failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PostSale)->UseRealTime()->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
