// The transactions history with 1 000 sales: from the reply's bytes to the frame that shows the
// list (JSON read, the orders built, the history published, the list and the first sale's details
// laid out and drawn), and one scroll step of the list to its drawn frame. Goals: at most 100 ms
// for the first, a step within a 60 Hz frame (16.7 ms) for the second.
#include "app/app_fonts.h"
#include "core/api/http_client_config.h"
#include "core/platform/fakes/fake_platform.h"
#include "core/state/app_scope.h"
#include "features/orders/models/history_order.h"
#include "features/orders/providers/order_history_notifier.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace
{

using json = nlohmann::ordered_json;

// The history notifier with the list set from outside, as a finished load sets it.
class PublishedHistory : public OrderHistoryNotifier
{
public:
    using OrderHistoryNotifier::OrderHistoryNotifier;
    // The list is taken by value and moved on, so a freshly built history reaches setState without
    // another copy.
    void publish(QList<Order> orders) { setState(std::move(orders)); }
};

// 1 000 sales as the server lists them: two or three lines each, some with options and customers.
QByteArray historyReply()
{
    // The ordered json type keeps each object's keys in insertion order, so the dumped text has
    // the same field order on every run.
    json list = json::array();
    for (int i = 0; i < 1000; ++i) {
        json items = json::array();
        // Even sales get two lines and odd ones three, 2 500 in all. The product number is l + i %
        // 40, so sale 39 holds products 39, 40 and 41, the highest used.
        for (int l = 0; l < 2 + i % 2; ++l) {
            items.push_back({{"product_id", "prd_" + std::to_string(l + i % 40)},
                             {"name", "Product " + std::to_string(l + i % 40)},
                             {"quantity", 1 + l},
                             {"price", 4.5 + l},
                             {"selected_size", l == 0 ? json("M") : json(nullptr)},
                             {"selected_color", nullptr}});
        }
        list.push_back({{"id", "ord_" + std::to_string(i)},
                        {"receipt_id", "ORD-" + std::to_string(600000 + i)},
                        {"items", items},
                        {"customer_name", i % 3 == 0 ? json("Ann Lee") : json(nullptr)},
                        {"discount_type", "none"},
                        {"discount_value", 0},
                        {"order_type", "takeaway"},
                        {"payment_method", "card"},
                        {"status", "completed"},
                        {"created_at", "2026-01-15T10:00:00.000Z"}});
    }
    return QByteArray::fromStdString(list.dump());
}

// Members are destroyed in reverse order: the window goes before the engine that created its
// items, and the scope that the engine is attached to goes last. history and list are plain
// pointers, to objects held by the scope and the window.
struct HistoryWindow {
    AppScope scope;
    // Initialised from scope, so it has to stay declared after it.
    FakePlatform fakes = installFakePlatform(scope);
    PublishedHistory *history = nullptr;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem *list = nullptr;

    HistoryWindow()
    {
        scope.provide<HttpClientConfig>(std::make_unique<HttpClientConfig>(
            HttpClientConfig{QStringLiteral("https://127.0.0.1:9"), {}}));
        // Registered under the base type, so a lookup of OrderHistoryNotifier gets this subclass,
        // while the returned pointer keeps publish reachable. It is provided before the screen is
        // created, so the screen meets this notifier from the start.
        history = scope.provide<OrderHistoryNotifier>(std::make_unique<PublishedHistory>(scope));
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        scope.attachTo(&engine);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Vidivo\n"
                          "Window { width: 1280; height: 800; color: AppTheme.background\n"
                          "  OrdersScreen { anchors.fill: parent } }",
                          QUrl(QStringLiteral("qrc:/bench/Orders.qml")));
        // create returns null when the QML fails to load, and the process then stops with the
        // component's error text.
        window.reset(qobject_cast<QQuickWindow *>(component.create()));
        if (!window)
            qFatal("%s", qPrintable(component.errorString()));
        window->show();
        list = find(window->contentItem(), QStringLiteral("ordersList"));
        // Draws the screen once during set-up, so the cost of its first frame stays out of the
        // measured passes.
        frame();
    }

    // Depth-first search through the visual children, starting with the item itself. Null means
    // that no item carries the name.
    static QQuickItem *find(QQuickItem *item, const QString &name)
    {
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = find(child, name))
                return found;
        }
        return nullptr;
    }

    // Lays out, synchronises and draws one frame.
    void frame()
    {
        // Queued events run first, so work posted by a state change is done before the picture is
        // taken. grabWindow renders synchronously and reads the pixels back, so that copy is part
        // of each measured time.
        QCoreApplication::processEvents();
        (void)window->grabWindow();
    }
};

// Sorts its own copy, leaving the caller's samples in order. The index is rounded down: with 30
// values, 0.5 gives index 15 and 0.95 gives 28 (from 28.5). The cap keeps q = 1 on the last
// element. The vector must hold at least one value.
double quantile(std::vector<double> values, double q)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(double(values.size()) * q))];
}

void BM_HistoryOf1000ReadAndShown(benchmark::State &state)
{
    HistoryWindow w;
    const QByteArray reply = historyReply();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    std::vector<double> micros;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const json body = json::parse(reply.constBegin(), reply.constEnd());
        w.history->publish(ordersFromHistoryBody(body, now));
        w.frame();
        // Taken before PauseTiming, so the counters leave out the clearing below just as the
        // benchmark's own time does.
        micros.push_back(double(t.nsecsElapsed()) / 1000);
        state.PauseTiming();
        // Empties the list and draws that state untimed, so the next pass again goes from no sales
        // to 1 000 instead of replacing one full list with another.
        w.history->publish({});
        w.frame();
        state.ResumeTiming();
    }
    state.counters["median_ms"] = quantile(micros, 0.5) / 1000;
    state.counters["p95_ms"] = quantile(micros, 0.95) / 1000;
}
BENCHMARK(BM_HistoryOf1000ReadAndShown)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_HistoryScrollStep(benchmark::State &state)
{
    HistoryWindow w;
    w.history->publish(
        ordersFromHistoryBody(json::parse(historyReply().toStdString()), QDateTime()));
    w.frame();
    const double step = 120; // about two cards, a fast wheel flick per frame
    std::vector<double> micros;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const double y = w.list->property("contentY").toDouble() + step;
        // The largest contentY that still fills the view. It is read again on each step because a
        // list view may revise its estimated content height as cards are created.
        const double end = w.list->property("contentHeight").toDouble() - w.list->height();
        // Past the end the list jumps back to the top: with a height of 60 000 and a view of 700,
        // end is 59 300, so a step from 59 200 to 59 320 becomes 0.
        w.list->setProperty("contentY", y > end ? 0.0 : y);
        w.frame();
        micros.push_back(double(t.nsecsElapsed()) / 1000);
    }
    state.counters["median_ms"] = quantile(micros, 0.5) / 1000;
    state.counters["p95_ms"] = quantile(micros, 0.95) / 1000;
}
BENCHMARK(BM_HistoryScrollStep)->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, which chooses its platform plugin while it is constructed. It
    // replaces a value set in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    loadAppFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
