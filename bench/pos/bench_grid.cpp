// The product grid with 50 000 products against a bare Qt Quick window, each in its own process,
// alternated in one run so both see the same machine state:
//   - memory: resident set after the window has settled (the register screen signed in, its
//     catalogue loaded), against a window with one Text;
//   - scrolling: the grid moved by a fixed step on every frame, against the bare window animating
//     one small rectangle; the time between frames, median, 99th percentile and worst;
//   - start: process launch to the first frame swapped (the grid's cards drawn, the catalogue
//     read from the local cache first), against the bare window's;
//   - a search keystroke: a key event sent to the window to the end of the swap of the next
//     frame (filter, model update, cards laid out and drawn), typing "linen t" and deleting it;
//   - memory with 1 000 products, signed in, without the keystrokes and the scrolling.
//
//   bench_grid [rounds] [seconds]   run the comparison (default 3 rounds, 5 s of scrolling each)
//   bench_grid --child bare|grid|grid1000
//                                   one window; prints "first" at its first frame, "rss <kB>",
//                                   "pss <kB>", then (grid) "keys <median ms> <max ms> <count>"
//                                   and (bare, grid) "frames <count> <median ms> <p99 ms> <max ms>"
//
// Run it on the display the register would use; scripts/bench starts Xvfb with a window manager
// when there is none (software OpenGL, as in a remote session).

#include "../support/bench_report.h"
#include "../support/large_catalogue.h"
#include "../support/sample_stats.h"
#include "app/startup.h"
#include "core/state/app_scope.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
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

// A "<field>: <kB> kB" line of a /proc file of this process.
long procKb(const char *file, const QByteArray &field)
{
    QFile status(QString::fromLatin1(file));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

long residentKb()
{
    return procKb("/proc/self/status", "VmRSS:");
}

// The proportional set: shared pages counted by the share of each process using them, the
// figure that adds up over the processes of a multi-process program.
long proportionalKb()
{
    return procKb("/proc/self/smaps_rollup", "Pss:");
}

// The keys typed into the search field: the text grows to "linen t" and is deleted again.
struct TypedKey {
    Qt::Key key;
    QString text;
};
QList<TypedKey> searchKeys()
{
    QList<TypedKey> keys;
    const QString typed = QStringLiteral("linen t");
    for (int round = 0; round < 2; ++round) {
        for (const QChar c : typed)
            keys.append({c == u' ' ? Qt::Key_Space : Qt::Key(Qt::Key_A + (c.unicode() - u'a')),
                         QString(c)});
        for (qsizetype i = 0; i < typed.size(); ++i)
            keys.append({Qt::Key_Backspace, QString()});
    }
    return keys;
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
    const QByteArray kind = argv[2];
    const bool grid = kind.startsWith("grid");
    const bool memoryOnly = kind == "grid1000";
    const int seconds = std::max(1, qEnvironmentVariableIntValue("BENCH_GRID_SECONDS"));

    std::unique_ptr<large_catalogue::LargeCatalogueScope> catalogue;
    QQmlApplicationEngine engine;
    if (grid) {
        configureApplication(app, AppRole::Register);
        catalogue =
            std::make_unique<large_catalogue::LargeCatalogueScope>(memoryOnly ? 1000 : 50000);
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
    // Printed on the render thread as the frame is swapped, as bench_startup does.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [] {
            std::printf("first\n");
            std::fflush(stdout);
        },
        static_cast<Qt::ConnectionType>(Qt::DirectConnection | Qt::SingleShotConnection));

    // Keystrokes: the render thread stamps the swap of the first frame synchronised after each
    // key (a frame already synchronised when the key came, a cursor blink, does not count).
    QElapsedTimer clock;
    clock.start();
    std::atomic<qint64> keySentNs{-1};
    std::atomic<qint64> keyFrameNs{-1};
    std::atomic<bool> keySynced{false};
    QObject::connect(
        window, &QQuickWindow::afterSynchronizing, window,
        [&] {
            if (keySentNs.load() >= 0)
                keySynced = true;
        },
        Qt::DirectConnection);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&] {
            if (keySynced.load() && keyFrameNs.load() < 0)
                keyFrameNs = clock.nsecsElapsed();
        },
        Qt::DirectConnection);
    const QList<TypedKey> keys = searchKeys();
    std::vector<double> keyMs;
    QTimer keyTimer;
    keyTimer.setInterval(100); // each key from a window at rest
    std::function<void()> afterKeys;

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

    auto startScrolling = [&] {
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
    };
    QObject::connect(&keyTimer, &QTimer::timeout, window, [&] {
        if (keySentNs.load() >= 0) {
            if (keyFrameNs.load() < 0)
                return; // no frame yet: wait for it
            keyMs.push_back(double(keyFrameNs.load() - keySentNs.load()) / 1e6);
        }
        if (keyMs.size() == size_t(keys.size())) {
            keyTimer.stop();
            std::printf("keys %.2f %.2f %zu\n", quantile(keyMs, 0.5),
                        *std::max_element(keyMs.begin(), keyMs.end()), keyMs.size());
            std::fflush(stdout);
            afterKeys();
            return;
        }
        const TypedKey &k = keys[qsizetype(keyMs.size())];
        QKeyEvent press(QEvent::KeyPress, k.key, Qt::NoModifier, k.text);
        QKeyEvent release(QEvent::KeyRelease, k.key, Qt::NoModifier, k.text);
        keyFrameNs = -1;
        keySynced = false;
        keySentNs = clock.nsecsElapsed();
        QCoreApplication::sendEvent(window, &press);
        QCoreApplication::sendEvent(window, &release);
    });

    QTimer::singleShot(kSettleMs, window, [&] {
        std::printf("rss %ld\npss %ld\n", residentKb(), proportionalKb());
        std::fflush(stdout);
        if (memoryOnly) {
            QCoreApplication::exit(0);
            return;
        }
        if (grid) {
            view = findItem(window->contentItem(), QStringLiteral("productGridView"));
            if (!view || view->property("count").toInt() < 1000)
                qFatal("the grid did not show the catalogue");
            QQuickItem *search = findItem(window->contentItem(), QStringLiteral("searchField"));
            if (!search)
                qFatal("no search field");
            window->requestActivate();
            search->forceActiveFocus();
            afterKeys = [&, search] {
                if (search->property("text").toString() != QString())
                    qFatal("the search field was not emptied");
                startScrolling();
            };
            keyTimer.start();
        } else {
            window->setProperty("moving", true);
            startScrolling();
        }
    });
    return app.exec();
}

struct Sample {
    double firstFrameMs = -1;
    long rssKb = -1, pssKb = -1;
    int frames = -1;
    double medianMs = -1, p99Ms = -1, maxMs = -1;
    double keyMedianMs = -1, keyMaxMs = -1;
};

Sample measure(const QString &self, const char *kind, int seconds)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BENCH_GRID_SECONDS"), QString::number(seconds));
    child.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    child.start(self, {QStringLiteral("--child"), QString::fromLatin1(kind)});
    Sample s;
    QByteArray out;
    const qint64 limitMs = 90000 + qint64(seconds) * 1000;
    while (child.state() != QProcess::NotRunning || child.bytesAvailable()) {
        child.waitForReadyRead(20);
        out += child.readAll();
        if (s.firstFrameMs < 0 && (out.startsWith("first\n") || out.contains("\nfirst\n")))
            s.firstFrameMs = double(timer.nsecsElapsed()) / 1e6;
        if (timer.elapsed() > limitMs) {
            child.kill();
            child.waitForFinished();
            break;
        }
    }
    for (const QByteArray &line : out.split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.value(0) == "rss" && f.size() == 2) {
            s.rssKb = f[1].toLong();
        } else if (f.value(0) == "pss" && f.size() == 2) {
            s.pssKb = f[1].toLong();
        } else if (f.value(0) == "keys" && f.size() == 4) {
            s.keyMedianMs = f[1].toDouble();
            s.keyMaxMs = f[2].toDouble();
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
        gridMax, bareFps, gridFps, bareFirst, gridFirst, gridPss, keyMedian, keyMax, smallRss;
    for (int i = 0; i < rounds; ++i) {
        const Sample bare = measure(self, "bare", seconds);
        const Sample gridSample = measure(self, "grid", seconds);
        const Sample small = measure(self, "grid1000", seconds);
        for (const Sample *s : {&bare, &gridSample}) {
            if (s->rssKb < 0 || s->frames < 0 || s->firstFrameMs < 0) {
                std::fprintf(stderr, "a child did not report\n");
                return 1;
            }
        }
        if (gridSample.keyMedianMs < 0 || small.rssKb < 0) {
            std::fprintf(stderr, "a child did not report\n");
            return 1;
        }
        bareFirst.push_back(bare.firstFrameMs);
        gridFirst.push_back(gridSample.firstFrameMs);
        gridPss.push_back(double(gridSample.pssKb));
        keyMedian.push_back(gridSample.keyMedianMs);
        keyMax.push_back(gridSample.keyMaxMs);
        smallRss.push_back(double(small.rssKb));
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
    std::printf("  launch to first frame: bare window %.1f ms, register grid %.1f ms\n",
                median(bareFirst), median(gridFirst));
    std::printf("  search keystroke to its frame: median %.2f ms, worst %.2f ms (%lld keys a "
                "round)\n",
                median(keyMedian), median(keyMax), static_cast<long long>(searchKeys().size()));
    std::printf("  register grid proportional memory %.1f MiB\n", median(gridPss) / 1024);
    std::printf("  resident memory signed in with 1 000 products: %.1f MiB, ratio %.2f "
                "(budget 1.50)\n",
                median(smallRss) / 1024, median(smallRss) / median(bareRss));

    reportFigure("grid.bare_rss_mib", median(bareRss) / 1024, "MiB");
    reportFigure("grid.rss_mib", median(gridRss) / 1024, "MiB");
    reportFigure("grid.pss_mib", median(gridPss) / 1024, "MiB");
    reportFigure("grid.rss_ratio", median(gridRss) / median(bareRss), "x");
    reportFigure("grid.worst_frame_ratio", median(gridMax) / median(bareMax), "x");
    reportFigure("grid.bare_first_frame_ms", median(bareFirst), "ms");
    reportFigure("grid.first_frame_ms", median(gridFirst), "ms");
    reportFigure("grid.keystroke_ms", median(keyMedian), "ms");
    reportFigure("grid.keystroke_worst_ms", median(keyMax), "ms");
    reportFigure("grid1000.rss_mib", median(smallRss) / 1024, "MiB");
    reportFigure("grid1000.rss_ratio", median(smallRss) / median(bareRss), "x");
    return 0;
}
