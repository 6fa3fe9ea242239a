// The product grid with 50 000 products against a bare Qt Quick window, each in its own process,
// alternated in one run so both see the same machine state:
//   - memory: resident set after the window has settled (the register screen signed in, its
//     catalogue loaded), against a window with one Text;
//   - scrolling: the grid moved by a fixed step on every frame, against the bare window animating
//     one small rectangle; the time between frames, median, 99th percentile and worst.
//
//   bench_grid [rounds] [seconds]   run the comparison (default 3 rounds, 5 s of scrolling each)
//   bench_grid --child bare|grid    one window; prints "rss <kB>", then
//                                   "frames <count> <median ms> <p99 ms> <max ms>"
//
// Run it on the display the register would use; scripts/bench starts Xvfb with a window manager
// when there is none (software OpenGL, as in a remote session).

#include "../support/large_catalogue.h"
#include "../support/sample_stats.h"
#include "app/startup.h"
#include "core/state/app_scope.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{

constexpr int kSettleMs = 3000;
constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr qreal kScrollStep = 37; // px per frame: a brisk flick

const char *kBareQml = R"(
    import QtQuick
    Window {
        width: 1280; height: 800
        visible: true
        color: "#17181F"
        property bool moving: false
        Text { text: "Vidivo POS"; color: "white"; anchors.centerIn: parent }
        Rectangle {
            width: 24; height: 24; color: "#6366F1"
            y: 100
            NumberAnimation on x { running: moving; from: 0; to: 600; duration: 3000; loops: Animation.Infinite }
        }
    })";

const char *kGridQml = R"(
    import QtQuick
    import QtQuick.Controls.Material
    import Vidivo
    ApplicationWindow {
        width: 1280; height: 800
        visible: true
        PosScreen { anchors.fill: parent }
    })";

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

QQuickItem *findItem(QObject *root, const QString &name)
{
    if (root->objectName() == name)
        return qobject_cast<QQuickItem *>(root);
    if (auto *item = qobject_cast<QQuickItem *>(root)) {
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = findItem(child, name))
                return found;
        }
    }
    for (QObject *child : root->children()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

int runChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool grid = QByteArray(argv[2]) == "grid";
    const int seconds = std::max(1, qEnvironmentVariableIntValue("BENCH_GRID_SECONDS"));

    std::unique_ptr<large_catalogue::LargeCatalogueScope> catalogue;
    QQmlApplicationEngine engine;
    if (grid) {
        configureApplication(app, AppRole::Register);
        catalogue = std::make_unique<large_catalogue::LargeCatalogueScope>(50000);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        catalogue->scope.attachTo(&engine);
        engine.loadData(kGridQml);
    } else {
        engine.loadData(kBareQml);
    }
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window)
        qFatal("no window");
    window->resize(kWidth, kHeight);

    std::vector<double> intervals;
    QElapsedTimer sinceLast;
    bool measuring = false;
    QQuickItem *view = nullptr;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (!measuring)
            return;
        if (sinceLast.isValid())
            intervals.push_back(double(sinceLast.nsecsElapsed()) / 1e6);
        sinceLast.start();
        if (view) {
            const qreal end = view->property("contentHeight").toReal() - view->height();
            qreal next = view->property("contentY").toReal() + kScrollStep;
            if (next > end)
                next = 0;
            view->setProperty("contentY", next);
        }
    });

    QTimer::singleShot(kSettleMs, window, [&] {
        std::printf("rss %ld\n", residentKb());
        std::fflush(stdout);
        if (grid) {
            view = findItem(window->contentItem(), QStringLiteral("productGridView"));
            if (!view || view->property("count").toInt() < 1000)
                qFatal("the grid did not show the catalogue");
        } else {
            window->setProperty("moving", true);
        }
        measuring = true;
        window->update();
        QTimer::singleShot(seconds * 1000, window, [&] {
            measuring = false;
            const double worst =
                intervals.empty() ? -1 : *std::max_element(intervals.begin(), intervals.end());
            std::printf("frames %zu %.2f %.2f %.2f\n", intervals.size(), quantile(intervals, 0.5),
                        quantile(intervals, 0.99), worst);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    });
    return app.exec();
}

struct Sample {
    long rssKb = -1;
    int frames = -1;
    double medianMs = -1, p99Ms = -1, maxMs = -1;
};

Sample measure(const QString &self, const char *kind, int seconds)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BENCH_GRID_SECONDS"), QString::number(seconds));
    child.setProcessEnvironment(env);
    child.start(self, {QStringLiteral("--child"), QString::fromLatin1(kind)});
    if (!child.waitForFinished(90000 + seconds * 1000)) {
        child.kill();
        child.waitForFinished();
    }
    Sample s;
    for (const QByteArray &line : child.readAll().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.value(0) == "rss" && f.size() == 2) {
            s.rssKb = f[1].toLong();
        } else if (f.value(0) == "frames" && f.size() == 5) {
            s.frames = f[1].toInt();
            s.medianMs = f[2].toDouble();
            s.p99Ms = f[3].toDouble();
            s.maxMs = f[4].toDouble();
        }
    }
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && QByteArray(argv[1]) == "--child")
        return runChild(argc, argv);

    QCoreApplication app(argc, argv);
    const int rounds = argc >= 2 ? std::max(1, QByteArray(argv[1]).toInt()) : 3;
    const int seconds = argc >= 3 ? std::max(1, QByteArray(argv[2]).toInt()) : 5;
    const QString self = QCoreApplication::applicationFilePath();

    std::vector<double> bareRss, gridRss, bareMedian, bareP99, bareMax, gridMedian, gridP99,
        gridMax, bareFps, gridFps;
    for (int i = 0; i < rounds; ++i) {
        const Sample bare = measure(self, "bare", seconds);
        const Sample gridSample = measure(self, "grid", seconds);
        for (const Sample *s : {&bare, &gridSample}) {
            if (s->rssKb < 0 || s->frames < 0) {
                std::fprintf(stderr, "a child did not report\n");
                return 1;
            }
        }
        bareRss.push_back(double(bare.rssKb));
        gridRss.push_back(double(gridSample.rssKb));
        bareMedian.push_back(bare.medianMs);
        bareP99.push_back(bare.p99Ms);
        bareMax.push_back(bare.maxMs);
        gridMedian.push_back(gridSample.medianMs);
        gridP99.push_back(gridSample.p99Ms);
        gridMax.push_back(gridSample.maxMs);
        bareFps.push_back(bare.frames / double(seconds));
        gridFps.push_back(gridSample.frames / double(seconds));
    }
    std::printf("product grid with 50 000 products, %dx%d, median of %d rounds, platform %s:\n",
                kWidth, kHeight, rounds,
                qgetenv("QT_QPA_PLATFORM").isEmpty() ? "default"
                                                     : qgetenv("QT_QPA_PLATFORM").constData());
    std::printf("  resident memory: bare window %.1f MiB, register grid %.1f MiB, ratio %.2f "
                "(budget 2.00)\n",
                median(bareRss) / 1024, median(gridRss) / 1024, median(gridRss) / median(bareRss));
    std::printf("  frame interval, bare window animating:   median %.2f ms, p99 %.2f ms, worst "
                "%.2f ms (%.0f frames/s)\n",
                median(bareMedian), median(bareP99), median(bareMax), median(bareFps));
    std::printf(
        "  frame interval, grid scrolling %3.0f px/frame: median %.2f ms, p99 %.2f ms, worst "
        "%.2f ms (%.0f frames/s)\n",
        kScrollStep, median(gridMedian), median(gridP99), median(gridMax), median(gridFps));
    std::printf("  worst grid frame / worst bare frame: %.2f (budget 2.00)\n",
                median(gridMax) / median(bareMax));
    return 0;
}
